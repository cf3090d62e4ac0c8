#include "kicad/legacy/RecordText.h"

#include "output/QuotedText.h"
#include "pcad/Numbers.h"

namespace velmora::kicad::legacy {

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

void AppendSizeField(std::string& out, std::int32_t height, double divisor) {
  const double size = static_cast<double>(height) / divisor;
  AppendField(out, static_cast<std::int64_t>(pcad::RoundHalfEven(size)));
}

void AppendText(std::string& out, std::string_view text, char blank) {
  // Runs of plain characters are appended whole.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (BreaksLine(c) || c == ' ') {
      out.append(text.data() + start, i - start);
      out += blank;
      start = i + 1;
    }
  }
  out.append(text.data() + start, text.size() - start);
}

}  // namespace velmora::kicad::legacy
