#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace velmora::kicad {

// How the 8-bit texts of one P-CAD file become UTF-8 in the modern KiCad
// files. P-CAD files carry no code page, so "auto" looks at the whole file:
//  - UTF-8 when every byte sequence in it is valid UTF-8 (plain ASCII included);
//  - otherwise Windows-1251 when most of its bytes 0xC0-0xFF stand in runs of
//    three or more such bytes (Cyrillic words: every letter of a Cyrillic word
//    is such a byte, while Western European words carry accented letters one or
//    two at a time), and Windows-1252 in every other case.
// Any other name is an iconv code page name (CP1250, KOI8-R, ISO-8859-2, ...).
class TextEncoding {
 public:
  // Throws std::invalid_argument naming the encoding when iconv does not know it.
  static TextEncoding Choose(std::string_view requested, std::string_view fileBytes);
  // The rule of "auto" alone: "UTF-8", "CP1251" or "CP1252".
  static std::string_view Detect(std::string_view fileBytes);

  TextEncoding(const TextEncoding&);
  TextEncoding& operator=(const TextEncoding&);
  TextEncoding(TextEncoding&&) noexcept;
  TextEncoding& operator=(TextEncoding&&) noexcept;
  ~TextEncoding();

  // The iconv name in use ("UTF-8", "CP1251", ...).
  const std::string& Name() const { return mName; }

  // bytes as UTF-8. A byte (or sequence) that cannot be transcoded becomes
  // U+FFFD and sets *lossy, so the caller can warn once per file.
  std::string ToUtf8(std::string_view bytes, bool* lossy = nullptr) const;

 private:
  explicit TextEncoding(std::string name);
  struct Converter;

  std::string mName;
  bool mIsUtf8;
  std::unique_ptr<Converter> mConverter;  // one iconv state; not shared between threads
};

// True when text is valid UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace velmora::kicad
