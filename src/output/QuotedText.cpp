#include "output/QuotedText.h"

namespace velmora::output {

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c == '\r' || c == '\n' || c == '\0' ? ' ' : c;
    }
  }
  out += '"';
}

}  // namespace velmora::output
