#include "kicad/modern/SExpr.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace velmora::kicad {

SExprWriter& SExprWriter::Open(std::string_view token) {
  if (mDepth > 0) {
    mHasChildList |= std::uint64_t{1} << (mDepth - 1);
    mOut += '\n';
    mOut.append(static_cast<std::size_t>(mDepth), '\t');
  }
  if (mDepth >= 64) throw std::logic_error("SExprWriter: lists nested too deep");
  mOut += '(';
  mOut += token;
  ++mDepth;
  mHasChildList &= ~(std::uint64_t{1} << (mDepth - 1));
  return *this;
}

SExprWriter& SExprWriter::Close() {
  if (mDepth == 0) throw std::logic_error("SExprWriter: Close without Open");
  --mDepth;
  const std::uint64_t bit = std::uint64_t{1} << mDepth;
  if (mHasChildList & bit) {
    mOut += '\n';
    mOut.append(static_cast<std::size_t>(mDepth), '\t');
  }
  mHasChildList &= ~bit;
  mOut += ')';
  return *this;
}

void SExprWriter::Space() { mOut += ' '; }

SExprWriter& SExprWriter::Symbol(std::string_view token) {
  Space();
  mOut += token;
  return *this;
}

SExprWriter& SExprWriter::String(std::string_view utf8) {
  Space();
  AppendQuoted(mOut, utf8);
  return *this;
}

SExprWriter& SExprWriter::Number(double value, int maxDecimals) {
  Space();
  AppendNumber(mOut, value, maxDecimals);
  return *this;
}

SExprWriter& SExprWriter::Int(std::int64_t value) {
  Space();
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  mOut.append(buffer, end);
  return *this;
}

void SExprWriter::Finish() {
  if (mDepth != 0) throw std::logic_error("SExprWriter: unclosed list");
  mOut += '\n';
}

void AppendQuoted(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (static_cast<unsigned char>(c) >= 32 && c != 127) out += c;
        break;
    }
  }
  out += '"';
}

void AppendNumber(std::string& out, double value, int maxDecimals) {
  if (!std::isfinite(value)) value = 0;
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, maxDecimals);
  char* end = result.ptr;
  if (result.ec != std::errc()) {  // beyond any coordinate KiCad holds
    out += '0';
    return;
  }
  char* dot = nullptr;
  for (char* p = buffer; p != end; ++p) {
    if (*p == '.') dot = p;
  }
  if (dot) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  out += text == "-0" ? std::string_view("0") : text;
}

std::string FormatNumber(double value, int maxDecimals) {
  std::string s;
  AppendNumber(s, value, maxDecimals);
  return s;
}

}  // namespace velmora::kicad
