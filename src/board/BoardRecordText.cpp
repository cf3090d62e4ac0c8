/*
 * Appends to a caller's string; each field function writes its own leading blank, so fields follow
 * one another in call order.
 */
#include "board/BoardRecordText.h"

#include "output/QuotedText.h"
#include "pcad/Numbers.h"

namespace velmora::board {

namespace {

bool BreaksLine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

void AppendLineSafe(std::string& out, std::string_view text) {
  for (const char c : text) out += BreaksLine(c) ? ' ' : c;
}

void AppendQuotedField(std::string& out, std::string_view text) {
  out += ' ';
  output::AppendQuoted(out, text);
}

void AppendField(std::string& out, std::int64_t value) {
  out += ' ';
  pcad::AppendInt(out, value);
}

// Height 5 over divisor 2 is 2.5 and appends 2; height 7 is 3.5 and appends 4.
void AppendSizeField(std::string& out, std::int32_t height, double divisor) {
  const double size = static_cast<double>(height) / divisor;
  AppendField(out, static_cast<std::int64_t>(pcad::RoundHalfEven(size)));
}

}  // namespace velmora::board
