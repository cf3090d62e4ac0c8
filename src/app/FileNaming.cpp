/*
 * Turns the path of a chosen input into upper-cased display text and into the paths of its
 * outputs. UpperCasePath walks the bytes, decoding one UTF-8 character at a time, upper-casing it
 * and encoding it again; bytes that don't decode pass through unchanged. OutputPath cuts the path
 * at its last slash, sends only the base name through UpperCasePath and ReplaceExtension, and puts
 * the folder in front. The only state kept between calls is the locale, made on first use.
 */
#include "app/FileNaming.h"

#include <locale.h>

#include <clocale>
#include <cwctype>

#include "pcad/FileNames.h"

namespace velmora::app {

namespace {

// A UTF-8 character set for upper-casing letters beyond ASCII; null when the
// system has none, and then only ASCII letters change.
locale_t Utf8Locale() {
  // Made once, on the first call, and kept for the life of the process, so callers must not free
  // it.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

// Decodes one UTF-8 character at text[i]; 0 length for an invalid sequence,
// an overlong one included (C0 AF is no '/': a name must not gain a folder).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& code) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  std::size_t length = c < 0x80             ? 1
                       : (c & 0xE0) == 0xC0 ? 2
                       : (c & 0xF0) == 0xE0 ? 3
                       : (c & 0xF8) == 0xF0 ? 4
                                            : 0;
  // Checked before the loop below, which reads text[i + 1] up to text[i + length - 1].
  if (length == 0 || i + length > text.size()) return 0;
  code = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length: the smallest code that needs that many bytes. C0 AF decodes to 0x2F, below
  // the 0x80 of two bytes, and is refused.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length]) return 0;
  return length;
}

// Appends code as one to four bytes: U+00C9 gives C3 (0xC0 | 3) and 89 (0x80 | 9).
void EncodeUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string UpperCasePath(std::string_view path) {
  const locale_t locale = Utf8Locale();
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(path, i, code);
    if (length == 0) {  // not UTF-8: keep the byte
      out += path[i++];
      continue;
    }
    if (code < 0x80) {
      // ASCII is changed by arithmetic, so it needs no locale.
      out += (code >= 'a' && code <= 'z') ? static_cast<char>(code - 'a' + 'A')
                                          : static_cast<char>(code);
    } else if (locale) {
      EncodeUtf8(out, static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), locale)));
    } else {
      out.append(path.substr(i, length));
    }
    i += length;
  }
  return out;
}

// The result points into path and is valid only as long as the text behind it.
std::string_view Extension(std::string_view path) {
  const std::size_t start = pcad::ExtensionStart(path);
  return start == std::string_view::npos ? std::string_view() : path.substr(start);
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  std::string out(pcad::WithoutExtension(path));
  out.append(extension);
  return out;
}

// Only the base name is upper-cased; the folder keeps its case, since on a case-sensitive file
// system another spelling is another folder. For "/data/Boards/amp.pcb" baseStart is 13.
std::string OutputPath(std::string_view chosenPath, std::string_view extension,
                       std::string_view outputFolder) {
  const std::size_t slash = chosenPath.rfind('/');
  const std::size_t baseStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string out(outputFolder.empty() ? chosenPath.substr(0, baseStart) : outputFolder);
  // The emptiness test comes first because back() needs a non-empty string.
  if (!outputFolder.empty() && out.back() != '/') out += '/';
  out += ReplaceExtension(UpperCasePath(chosenPath.substr(baseStart)), extension);
  return out;
}

}  // namespace velmora::app
