#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Building blocks of KiCad legacy records. Fields after the first token of a
// line are appended with their separating blank.
namespace velmora::kicad::legacy {

// Ends a record line (CR LF).
inline void EndLine(std::string& out) { out += "\r\n"; }

// Appends text with every CR, LF and NUL written as a blank, so that no text
// from the input can split or end a record line.
void AppendLineSafe(std::string& out, std::string_view text);
// Appends " \"text\"": line-safe, with '"' written as \" and '\' as \\ (the
// escapes KiCad's legacy board reader understands).
void AppendQuotedField(std::string& out, std::string_view text);
// Appends a blank and value in decimal.
void AppendField(std::string& out, std::int64_t value);
// Appends a blank and a text size: height / divisor in floating point,
// rounded to the nearest integer with ties to even.
void AppendSizeField(std::string& out, std::int32_t height, double divisor);

// Appends text taken from the input so that it cannot split a schematic or
// library record: a carriage return, line feed or NUL is written as a blank.
// Each blank, those included, is written as the character blank (' ', or
// '_' / '~' for names that must stay one word).
void AppendText(std::string& out, std::string_view text, char blank = ' ');
// AppendText for a name that must stay one word: blanks become "_".
inline void AppendName(std::string& out, std::string_view text) { AppendText(out, text, '_'); }

}  // namespace velmora::kicad::legacy
