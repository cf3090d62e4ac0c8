#include "pcad/MessageText.h"

namespace velmora::pcad {

namespace {

// Length of the valid UTF-8 sequence at the start of text that is no control
// character, or 0.
std::size_t PrintableSequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(0);
  if (c >= 32 && c < 127) return 1;
  std::size_t length = 0;
  unsigned code = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    code = c & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates, values beyond Unicode and C1 controls.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF) || (code >= 0x80 && code <= 0x9F)) {
    return 0;
  }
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
    if (c == '_' && wordStart && i + 1 < documentText.size() &&
        (documentText[i + 1] == '-' || documentText[i + 1] == '+')) {
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace velmora::pcad
