/*
 * Holds the less frequent paths of the s-expression writer, along with number formatting and
 * string quoting. The writer's methods ask Room for space at the cursor, and Room calls Spill when
 * the buffer is short, which passes the text to mPut and starts the buffer again. Finish or
 * FinishPiece has to be the last call, since text still in the buffer is lost otherwise.
 */
#include "kicad/modern/SExpr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace velmora::kicad {

namespace {

// value rounded to decimals decimals as an integer count of 10^-decimals, when
// that count is certain: value * 10^decimals is computed with an error far
// below 2^-12 in this range, so a product that far from a half way point
// rounds as the exact value does.
bool RoundsSurely(double value, int decimals, std::int64_t* count) {
  static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (decimals < 0 || decimals > 9) return false;
  const double product = value * kScales[decimals];
  // Written as a negated "less than" so that NaN is refused too. With 6 decimals the limit is a
  // value of about 1.1 million.
  if (!(std::fabs(product) < 0x1p40)) return false;
  const double rounded = std::nearbyint(product);
  // 1.25 to one decimal gives 12.5, a half way point, and is left to the slower exact conversion;
  // 2.54 to two decimals gives the count 254.
  if (!(std::fabs(product - rounded) < 0.5 - 0x1p-12)) return false;
  *count = static_cast<std::int64_t>(rounded);
  return true;
}

}  // namespace

SExprWriter& SExprWriter::OpenSlow(std::string_view) {
  // The limit is 64 because mHasChildList keeps one bit for each open list.
  throw std::logic_error("SExprWriter: lists nested too deep");
}

SExprWriter& SExprWriter::StringSlow(std::string_view utf8) {
  // Worst case: every character escaped to two, plus the blank and both quotes.
  char* at = Room(2 * utf8.size() + 3);
  *at++ = ' ';
  mAt = WriteQuoted(at, utf8);
  return *this;
}

void SExprWriter::Spill(std::size_t n) {
  if (mAt != mBuffer.get()) {
    mHandedOn += static_cast<std::size_t>(mAt - mBuffer.get());
    // mPut must be done with the text when it returns, as the buffer is then overwritten or
    // replaced.
    mPut({mBuffer.get(), static_cast<std::size_t>(mAt - mBuffer.get())});
  }
  std::size_t size = static_cast<std::size_t>(mEnd - mBuffer.get());
  if (n > size) {
    while (size < n) size *= 2;
    // Nothing needs copying, since the old contents have been handed on. Pointers into the old
    // buffer are dead from here.
    mBuffer.reset(new char[size]);
  }
  mAt = mBuffer.get();
  mEnd = mAt + size;
}

void SExprWriter::CloseWithoutOpen() { throw std::logic_error("SExprWriter: Close without Open"); }

char* SExprWriter::WriteNumber(char* at, double value, int maxDecimals) {
  // NaN and the infinities have no plain decimal form and are written as 0.
  if (!std::isfinite(value)) value = 0;
  if (std::int64_t count = 0; RoundsSurely(value, maxDecimals, &count)) {
    return WriteDecimalAt(at, count, maxDecimals);
  }
  char buffer[kNumberRoom];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, maxDecimals);
  char* end = result.ptr;
  if (result.ec != std::errc()) {  // beyond any coordinate KiCad holds
    *at++ = '0';
    return at;
  }
  char* dot = nullptr;
  for (char* p = buffer; p != end; ++p) {
    if (*p == '.') dot = p;
  }
  // Zeros are dropped only after a point, so "100" written without decimals keeps its own.
  // "10000000.000000" becomes "10000000".
  if (dot) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  // -0.5 with no decimals rounds to "-0" and is written as "0".
  return Copy(at, text == "-0" ? std::string_view("0") : text);
}

void AppendDecimal(std::string& out, std::int64_t scaled, int decimals) {
  char buffer[SExprWriter::kDecimalRoom];
  char* const end = buffer + sizeof buffer;
  out.append(SExprWriter::WriteDecimal(end, scaled, decimals), end);
}

void SExprWriter::Finish() {
  if (mDepth != 0) throw std::logic_error("SExprWriter: unclosed list");
  *Room(1) = '\n';
  ++mAt;
  Spill(0);
}

void SExprWriter::FinishPiece() {
  // A piece starts at the depth of the list around it, so it must return to that depth rather than
  // to 0.
  if (mDepth != mBaseDepth) throw std::logic_error("SExprWriter: unclosed list");
  Spill(0);
}

SExprWriter& SExprWriter::Splice(std::string_view lists) {
  // Must come before the mark below: an empty piece adds no list, and the open list's ")" should
  // stay on its line.
  if (lists.empty()) return *this;
  // The piece writer kept this mark only for itself; without it here, Close would not put the
  // enclosing list's ")" on a new line.
  if (mDepth > 0) mHasChildList |= std::uint64_t{1} << (mDepth - 1);
  // A long text is handed on as it is, after the buffer, rather than copied
  // into it first: a file's own buffer takes no copy of it either.
  constexpr std::size_t kHandedOn = std::size_t{64} << 10;
  const auto size = static_cast<std::size_t>(mEnd - mBuffer.get());
  if (lists.size() < std::min(size / 2, kHandedOn)) {
    mAt = Copy(Room(lists.size()), lists);
    return *this;
  }
  // The buffered text precedes the lists, so it has to go out first.
  Spill(0);
  mHandedOn += lists.size();
  mPut(lists);
  return *this;
}

char* WriteQuoted(char* at, std::string_view utf8) {
  *at++ = '"';
  // Most strings need no escape: they are copied whole.
  std::size_t plain = 0;
  while (plain < utf8.size()) {
    const auto u = static_cast<unsigned char>(utf8[plain]);
    if (u < 32 || u == 127 || u == '"' || u == '\\') break;
    ++plain;
  }
  std::memcpy(at, utf8.data(), plain);
  at += plain;
  utf8.remove_prefix(plain);
  for (const char c : utf8) {
    switch (c) {
      case '"':
        *at++ = '\\';
        *at++ = '"';
        break;
      case '\\':
        *at++ = '\\';
        *at++ = '\\';
        break;
      case '\n':
        *at++ = '\\';
        *at++ = 'n';
        break;
      default:
        // The cast keeps the bytes of non-ASCII characters, which would be negative, and so
        // dropped, where char is signed.
        if (static_cast<unsigned char>(c) >= 32 && c != 127) *at++ = c;
        break;
    }
  }
  *at++ = '"';
  return at;
}

void AppendQuoted(std::string& out, std::string_view utf8) {
  const std::size_t start = out.size();
  // Grown to the worst case, then cut to what was written: a"b takes 8 characters at first and
  // ends with 6. utf8 must not point into out, which may move when it grows.
  out.resize(start + 2 * utf8.size() + 2);
  out.resize(static_cast<std::size_t>(WriteQuoted(out.data() + start, utf8) - out.data()));
}

void AppendNumber(std::string& out, double value, int maxDecimals) {
  char buffer[SExprWriter::kNumberRoom];
  out.append(buffer, SExprWriter::WriteNumber(buffer, value, maxDecimals));
}

std::string FormatNumber(double value, int maxDecimals) {
  std::string s;
  AppendNumber(s, value, maxDecimals);
  return s;
}

}  // namespace velmora::kicad
