/*
 * Makes text taken from the input fit to show in a message. NeedsPrintable and AppendPrintable
 * step through the text with the same PrintableSequence, so they agree on what gets escaped.
 * AsInFile stands apart: it undoes a change to the words and escapes nothing.
 */
#include "pcad/MessageText.h"

#include "pcad/Utf8.h"

namespace velmora::pcad {

namespace {

// Length of the valid UTF-8 sequence at the start of text that is no control
// character, or 0.
std::size_t PrintableSequence(std::string_view text) {
  // Needs a non-empty text; both callers stop before i reaches the size.
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 32 || c == 127) return 0;
  const std::size_t length = Utf8SequenceLength(text, 0);
  // C1 controls: U+0080 to U+009F, encoded as C2 80 to C2 9F.
  if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) return 0;
  return length;
}

}  // namespace

bool NeedsPrintable(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = PrintableSequence(text.substr(i));
    if (n == 0) return true;
    i += n;
  }
  return false;
}

void AppendPrintable(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = PrintableSequence(text.substr(i));
    if (n > 0) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    // Only one byte is taken, so the scan starts afresh at the next: C2 85 comes out as \xC2\x85.
    const auto c = static_cast<unsigned char>(text[i++]);
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
}

std::string Printable(std::string_view text) {
  if (!NeedsPrintable(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  AppendPrintable(out, text);
  return out;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  // The cut counts input bytes before escaping, so 80 control bytes become 320 characters, and a
  // sequence split by the cut shows its leading bytes as \xNN.
  AppendPrintable(out, text.substr(0, kMaxQuotedLength));
  if (text.size() > kMaxQuotedLength) out += "...";
  out += '"';
  return out;
}

std::string AsInFile(std::string_view documentText) {
  std::string out;
  out.reserve(documentText.size());
  for (std::size_t i = 0; i < documentText.size(); ++i) {
    const char c = documentText[i];
    const bool wordStart = i == 0 || static_cast<unsigned char>(documentText[i - 1]) <= 32;
    // a_-5 keeps its underscore, because no blank or control character stands before it.
    if (c == '_' && wordStart && i + 1 < documentText.size() &&
        (documentText[i + 1] == '-' || documentText[i + 1] == '+')) {
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace velmora::pcad
