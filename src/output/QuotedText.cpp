/*
 * Copies text into legacy records character by character, replacing or escaping whatever would
 * break a line or token.
 */
#include "output/QuotedText.h"

namespace velmora::output {

namespace {

bool BreaksLine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += BreaksLine(c) ? ' ' : c;
    }
  }
  out += '"';
}

void AppendLineSafe(std::string& out, std::string_view text) {
  for (const char c : text) out += BreaksLine(c) ? ' ' : c;
}

void AppendText(std::string& out, std::string_view text, char blank) {
  // Runs of plain characters are appended whole.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (BreaksLine(c) || c == ' ') {
      // Flushes the run before the blank; adjacent blanks give empty runs, so with '_' two blanks
      // between a and b become "a__b".
      out.append(text.data() + start, i - start);
      out += blank;
      start = i + 1;
    }
  }
  out.append(text.data() + start, text.size() - start);
}

}  // namespace velmora::output
