#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Fields of KiCad legacy records. Fields after the first token of a line are
// appended with their separating blank; texts from the input go through the
// escapes of output/QuotedText.h.
namespace velmora::kicad::legacy {

// Ends a record line (CR LF).
inline void EndLine(std::string& out) { out += "\r\n"; }
// Appends a whole record line of fixed text.
inline void AppendLine(std::string& out, std::string_view text) {
  out += text;
  EndLine(out);
}

// Appends " \"text\"": line-safe, with '"' written as \" and '\' as \\ (the
// escapes KiCad's legacy board reader understands).
void AppendQuotedField(std::string& out, std::string_view text);
// Appends a blank and value in decimal.
void AppendField(std::string& out, std::int64_t value);
// Appends a blank and a text size: height / divisor in floating point,
// rounded to the nearest integer with ties to even.
void AppendSizeField(std::string& out, std::int32_t height, double divisor);

}  // namespace velmora::kicad::legacy
