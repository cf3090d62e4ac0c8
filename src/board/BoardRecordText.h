#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pcad/RecordLine.h"

// Building blocks of KiCad legacy board and footprint records. Fields after
// the first token of a line are appended with their separating blank.
namespace velmora::board {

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
using pcad::EndLine;

}  // namespace velmora::board
