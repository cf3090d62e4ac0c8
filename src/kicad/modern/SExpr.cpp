#include "kicad/modern/SExpr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace velmora::kicad {

SExprWriter& SExprWriter::Open(std::string_view token) {
  if (mDepth >= 64) throw std::logic_error("SExprWriter: lists nested too deep");
  // A line feed, the indentation and the parenthesis in one append.
  static constexpr std::string_view kBreak =
      "\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
      "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  if (mFlatDepth != 0) {
    mOut += ' ';
  } else if (mDepth > 0) {
    mHasChildList |= std::uint64_t{1} << (mDepth - 1);
    mOut.append(kBreak.data(), static_cast<std::size_t>(mDepth) + 1);
  }
  mOut += '(';
  mOut += token;
  ++mDepth;
  mHasChildList &= ~(std::uint64_t{1} << (mDepth - 1));
  return *this;
}

SExprWriter& SExprWriter::OpenFlat(std::string_view token) {
  Open(token);
  if (mFlatDepth == 0) mFlatDepth = mDepth;
  return *this;
}

SExprWriter& SExprWriter::Close() {
  if (mDepth == 0) throw std::logic_error("SExprWriter: Close without Open");
  if (mDepth == mFlatDepth) mFlatDepth = 0;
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

SExprWriter& SExprWriter::Decimal(std::int64_t scaled, int decimals) {
  Space();
  AppendDecimal(mOut, scaled, decimals);
  return *this;
}

void AppendDecimal(std::string& out, std::int64_t scaled, int decimals) {
  static constexpr std::uint64_t kPowers[] = {1,
                                              10,
                                              100,
                                              1000,
                                              10000,
                                              100000,
                                              1000000,
                                              10000000,
                                              100000000,
                                              1000000000,
                                              10000000000ull,
                                              100000000000ull,
                                              1000000000000ull,
                                              10000000000000ull,
                                              100000000000000ull,
                                              1000000000000000ull,
                                              10000000000000000ull,
                                              100000000000000000ull,
                                              1000000000000000000ull};
  decimals = std::clamp(decimals, 0, 18);
  // Sign, integer part, '.', the decimals: at most 1 + 20 + 1 + 18 characters.
  char buffer[48];
  char* at = buffer;
  if (scaled < 0) *at++ = '-';
  const std::uint64_t magnitude =
      scaled < 0 ? ~static_cast<std::uint64_t>(scaled) + 1 : static_cast<std::uint64_t>(scaled);
  const std::uint64_t divisor = kPowers[decimals];
  at = std::to_chars(at, buffer + sizeof buffer, magnitude / divisor).ptr;
  std::uint64_t fraction = magnitude % divisor;
  if (fraction != 0) {
    int n = decimals;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --n;
    }
    *at++ = '.';
    for (int i = n - 1; i >= 0; --i) {
      at[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    at += n;
  }
  out.append(buffer, static_cast<std::size_t>(at - buffer));
}

void SExprWriter::Finish() {
  if (mDepth != 0) throw std::logic_error("SExprWriter: unclosed list");
  mOut += '\n';
}

void AppendQuoted(std::string& out, std::string_view utf8) {
  out += '"';
  // Most strings need no escape: they are copied whole.
  std::size_t plain = 0;
  while (plain < utf8.size()) {
    const auto u = static_cast<unsigned char>(utf8[plain]);
    if (u < 32 || u == 127 || u == '"' || u == '\\') break;
    ++plain;
  }
  out.append(utf8.data(), plain);
  utf8.remove_prefix(plain);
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
