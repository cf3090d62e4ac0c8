/*
 * Produces a minimal JSON project text whose only variable part is the file name, escaped to stay
 * one valid string.
 */
#include "kicad/modern/ProjectFile.h"

namespace velmora::kicad {

namespace {

// fileName as a JSON string body: '"', '\' and control bytes escaped.
std::string JsonEscaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string ProjectFileText(std::string_view fileName) {
  return "{\n  \"meta\": {\n    \"filename\": \"" + JsonEscaped(fileName) +
         "\",\n    \"version\": 1\n  }\n}\n";
}

}  // namespace velmora::kicad
