/*
 * Picks the 8-bit encoding of a file's texts and converts them to UTF-8 with iconv. Choose settles
 * the encoding name, through Detect when none is given, and the constructor opens one iconv
 * descriptor for it, which copies open anew and moves hand over. ToUtf8 then takes one of three
 * paths: plain ASCII is returned as it is, UTF-8 is checked sequence by sequence, and the rest
 * goes through the descriptor under its mutex.
 */
#include "kicad/modern/TextEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "pcad/Utf8.h"

namespace velmora::kicad {

struct TextEncoding::Converter {
  explicit Converter(const std::string& from) : cd(::iconv_open("UTF-8", from.c_str())) {
    // iconv_open reports failure as -1, not null. Throwing here skips the destructor, so a failed
    // descriptor is never closed.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      throw std::invalid_argument("unknown text encoding \"" + from + "\"");
    }
  }
  ~Converter() { ::iconv_close(cd); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  iconv_t cd;
  std::mutex mutex;  // an iconv descriptor carries state between calls
};

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = pcad::Utf8SequenceLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string_view TextEncoding::Detect(std::string_view fileBytes) {
  if (IsValidUtf8(fileBytes)) return "UTF-8";
  std::size_t letters = 0;     // bytes 0xC0-0xFF
  std::size_t inLongRuns = 0;  // of those, the ones in runs of 3 or more
  std::size_t run = 0;
  // Adds the run just ended to the totals. Runs of 3, 2 and 1 give letters 6 and inLongRuns 3, and
  // 3 * 2 >= 6 still picks CP1251; runs of 2 and 1 alone give CP1252.
  const auto endRun = [&] {
    letters += run;
    if (run >= 3) inLongRuns += run;
    run = 0;
  };
  for (const char c : fileBytes) {
    if (static_cast<unsigned char>(c) >= 0xC0) {
      ++run;
    } else {
      endRun();
    }
  }
  // A run that reaches the last byte has no byte after it to end it.
  endRun();
  return letters > 0 && inLongRuns * 2 >= letters ? "CP1251" : "CP1252";
}

TextEncoding TextEncoding::Choose(std::string_view requested, std::string_view fileBytes) {
  if (requested.empty() || requested == "auto") return TextEncoding(std::string(Detect(fileBytes)));
  return TextEncoding(std::string(requested));
}

TextEncoding::TextEncoding(std::string name) : mName(std::move(name)) {
  mIsUtf8 = mName == "UTF-8" || mName == "utf-8" || mName == "UTF8" || mName == "utf8";
  mConverter = std::make_unique<Converter>(mName);
}

TextEncoding::TextEncoding(const TextEncoding& other) : TextEncoding(other.mName) {}
TextEncoding& TextEncoding::operator=(const TextEncoding& other) {
  // The copy is built in full before it is moved in, so a throwing constructor leaves this object
  // as it was.
  if (this != &other) *this = TextEncoding(other.mName);
  return *this;
}
TextEncoding::TextEncoding(TextEncoding&&) noexcept = default;
TextEncoding& TextEncoding::operator=(TextEncoding&&) noexcept = default;
TextEncoding::~TextEncoding() = default;

std::string TextEncoding::ToUtf8(std::string_view bytes, bool* lossy) const {
  std::string out;
  bool ascii = true;
  for (const char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(bytes);
  if (mIsUtf8) {
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
      const std::size_t n = pcad::Utf8SequenceLength(bytes, i);
      if (n == 0) {
        out += "\xEF\xBF\xBD";
        if (lossy) *lossy = true;
        ++i;
      } else {
        out.append(bytes.substr(i, n));
        i += n;
      }
    }
    return out;
  }
  std::lock_guard lock(mConverter->mutex);
  ::iconv(mConverter->cd, nullptr, nullptr, nullptr, nullptr);
  out.resize(bytes.size() * 4 + 8);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* dest = out.data();
  std::size_t destLeft = out.size();
  while (inLeft > 0) {
    // Success means all input is used up. On failure iconv has moved in and dest past what it did
    // convert, so only the offending byte is replaced and the loop resumes behind it.
    if (::iconv(mConverter->cd, &in, &inLeft, &dest, &destLeft) != static_cast<std::size_t>(-1)) {
      break;
    }
    if (errno == E2BIG) break;  // cannot happen: four bytes out per byte in
    // An unconvertible or incomplete sequence: one replacement character.
    if (destLeft >= 3) {
      std::memcpy(dest, "\xEF\xBF\xBD", 3);
      dest += 3;
      destLeft -= 3;
    }
    ++in;
    --inLeft;
    if (lossy) *lossy = true;
  }
  out.resize(out.size() - destLeft);
  return out;
}

}  // namespace velmora::kicad
