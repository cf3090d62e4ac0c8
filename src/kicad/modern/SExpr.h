#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace velmora::kicad {

// s as a KiCad quoted string: '"' and '\' escaped, a line feed as \n, other
// control characters dropped (KiCad's reader cannot hold them).
void AppendQuoted(std::string& out, std::string_view utf8);

// value with at most maxDecimals decimals, rounded, trailing zeros dropped,
// never an exponent, "-0" written "0".
void AppendNumber(std::string& out, double value, int maxDecimals);
std::string FormatNumber(double value, int maxDecimals);
// scaled / 10^decimals exactly (decimals at most 18), trailing zeros dropped.
void AppendDecimal(std::string& out, std::int64_t scaled, int decimals);

namespace sexpr_detail {

// Characters that a quoted string holds as they are.
struct PlainTable {
  bool at[256];
  constexpr PlainTable() : at() {
    for (int c = 0; c < 256; ++c) at[c] = c >= 32 && c != 127 && c != '"' && c != '\\';
  }
};
inline constexpr PlainTable kPlain{};

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of value, written backwards ending at at.
inline char* WriteDigits(char* at, std::uint64_t value) {
  while (value >= 100) {
    const std::uint64_t pair = value % 100;
    value /= 100;
    at -= 2;
    at[0] = kDigitPairs[2 * pair];
    at[1] = kDigitPairs[2 * pair + 1];
  }
  if (value >= 10) {
    at -= 2;
    at[0] = kDigitPairs[2 * value];
    at[1] = kDigitPairs[2 * value + 1];
  } else {
    *--at = static_cast<char>('0' + value);
  }
  return at;
}

// The n lowest decimal digits of value, leading zeros kept, written backwards.
inline char* WriteDigitsWide(char* at, std::uint64_t value, int n) {
  for (; n >= 2; n -= 2) {
    const std::uint64_t pair = value % 100;
    value /= 100;
    at -= 2;
    at[0] = kDigitPairs[2 * pair];
    at[1] = kDigitPairs[2 * pair + 1];
  }
  if (n == 1) *--at = static_cast<char>('0' + value % 10);
  return at;
}

}  // namespace sexpr_detail

// Builds KiCad's s-expression text into a string, laid out as KiCad lays out
// its own files: each list on its own line, indented by tabs, and a list that
// holds lists closed on a line of its own. Strings are escaped; numbers are
// written without exponent and with '.' in every locale.
//
// The writers call these millions of times for a large board, so the common
// paths are inline and each item goes into the text in one append.
class SExprWriter {
 public:
  explicit SExprWriter(std::string& out) : mOut(out) {}

  // "(token"; a nested list starts on a new, indented line.
  SExprWriter& Open(std::string_view token) {
    if (mDepth >= 64 || token.size() > kTokenRoom) return OpenSlow(token);
    // The line feed, the indentation, the parenthesis and the token in one append.
    char buffer[kTokenRoom + 72];
    char* at = buffer;
    if (mFlatDepth != 0) {
      *at++ = ' ';
    } else if (mDepth > 0) {
      mHasChildList |= std::uint64_t{1} << (mDepth - 1);
      *at++ = '\n';
      for (int i = 0; i < mDepth; ++i) *at++ = '\t';
    }
    *at++ = '(';
    at = Copy(at, token);
    mOut.append(buffer, static_cast<std::size_t>(at - buffer));
    ++mDepth;
    mHasChildList &= ~(std::uint64_t{1} << (mDepth - 1));
    return *this;
  }
  // "(token" whose nested lists all stay on its line (as KiCad writes the
  // points of a polygon), however deep.
  SExprWriter& OpenFlat(std::string_view token) {
    Open(token);
    if (mFlatDepth == 0) mFlatDepth = mDepth;
    return *this;
  }
  // ")"; on a line of its own when the list held lists.
  SExprWriter& Close() {
    if (mDepth == 0) CloseWithoutOpen();
    if (mDepth == mFlatDepth) mFlatDepth = 0;
    --mDepth;
    const std::uint64_t bit = std::uint64_t{1} << mDepth;
    if (mHasChildList & bit) {
      mHasChildList &= ~bit;
      char buffer[72];
      char* at = buffer;
      *at++ = '\n';
      for (int i = 0; i < mDepth; ++i) *at++ = '\t';
      *at++ = ')';
      mOut.append(buffer, static_cast<std::size_t>(at - buffer));
    } else {
      mOut += ')';
    }
    return *this;
  }
  // A bare token (a KiCad keyword such as yes, smd, F.Cu where KiCad writes it bare).
  SExprWriter& Symbol(std::string_view token) {
    if (token.size() > kTokenRoom) {
      mOut += ' ';
      mOut += token;
      return *this;
    }
    char buffer[kTokenRoom + 1];
    buffer[0] = ' ';
    mOut.append(buffer, static_cast<std::size_t>(Copy(buffer + 1, token) - buffer));
    return *this;
  }
  // A quoted UTF-8 string.
  SExprWriter& String(std::string_view utf8) {
    if (utf8.size() > kTokenRoom || !IsPlain(utf8)) return StringSlow(utf8);
    char buffer[kTokenRoom + 3];
    buffer[0] = ' ';
    buffer[1] = '"';
    char* at = Copy(buffer + 2, utf8);
    *at++ = '"';
    mOut.append(buffer, static_cast<std::size_t>(at - buffer));
    return *this;
  }
  // A length or other real number with at most maxDecimals decimals.
  SExprWriter& Number(double value, int maxDecimals = 6) {
    mOut += ' ';
    AppendNumber(mOut, value, maxDecimals);
    return *this;
  }
  SExprWriter& Int(std::int64_t value) {
    char buffer[24];
    buffer[0] = ' ';
    const auto end = std::to_chars(buffer + 1, buffer + sizeof buffer, value).ptr;
    mOut.append(buffer, end);
    return *this;
  }
  // scaled / 10^decimals written exactly, trailing zeros dropped (a length in
  // 0.1 mil is units * 254 with 5 decimals of a millimetre).
  SExprWriter& Decimal(std::int64_t scaled, int decimals) {
    char buffer[kDecimalRoom];
    char* const end = buffer + sizeof buffer;
    char* const start = WriteDecimal(end, scaled, decimals);
    *(start - 1) = ' ';
    mOut.append(start - 1, end);
    return *this;
  }

  // "(token value)" shorthands, each written in one append.
  SExprWriter& List(std::string_view token, std::string_view symbol) {
    if (!LeafFits(token, symbol.size())) return Open(token).Symbol(symbol).Close();
    char buffer[kLeafRoom];
    char* at = BeginLeaf(buffer, token);
    *at++ = ' ';
    at = Copy(at, symbol);
    return EndLeaf(buffer, at);
  }
  SExprWriter& ListString(std::string_view token, std::string_view utf8) {
    if (!LeafFits(token, utf8.size()) || !IsPlain(utf8)) return Open(token).String(utf8).Close();
    char buffer[kLeafRoom];
    char* at = BeginLeaf(buffer, token);
    *at++ = ' ';
    *at++ = '"';
    at = Copy(at, utf8);
    *at++ = '"';
    return EndLeaf(buffer, at);
  }
  SExprWriter& ListInt(std::string_view token, std::int64_t value) {
    if (!LeafFits(token, 0)) return Open(token).Int(value).Close();
    char buffer[kLeafRoom];
    char* at = BeginLeaf(buffer, token);
    *at++ = ' ';
    at = std::to_chars(at, buffer + sizeof buffer, value).ptr;
    return EndLeaf(buffer, at);
  }
  SExprWriter& ListNumber(std::string_view token, double value, int maxDecimals = 6) {
    return Open(token).Number(value, maxDecimals).Close();
  }
  // "(token x y)".
  SExprWriter& ListXY(std::string_view token, double x, double y, int maxDecimals = 6) {
    return Open(token).Number(x, maxDecimals).Number(y, maxDecimals).Close();
  }
  // A number as Decimal writes it: scaled / 10^decimals.
  struct Fixed {
    std::int64_t scaled;
    int decimals;
  };
  // "(token a b ...)" of up to four Decimal numbers.
  SExprWriter& ListFixed(std::string_view token, std::initializer_list<Fixed> values) {
    if (!LeafFits(token, 0) || values.size() > 4) {
      Open(token);
      for (const Fixed& v : values) Decimal(v.scaled, v.decimals);
      return Close();
    }
    char buffer[kLeafRoom];
    char* at = BeginLeaf(buffer, token);
    for (const Fixed& v : values) {
      // A number of up to kShortNumber characters is copied as a whole block.
      char number[kDecimalRoom + kShortNumber];
      char* const end = number + kDecimalRoom;
      char* const start = WriteDecimal(end, v.scaled, v.decimals);
      const auto length = static_cast<std::size_t>(end - start);
      *at++ = ' ';
      if (length <= kShortNumber) {
        std::memcpy(at, start, kShortNumber);
      } else {
        std::memcpy(at, start, length);
      }
      at += length;
    }
    return EndLeaf(buffer, at);
  }

  int Depth() const { return mDepth; }
  // Ends the text with a line feed; every list must be closed.
  void Finish();

  // Room for the sign, 20 digits, '.', 18 decimals and a leading space.
  static constexpr std::size_t kDecimalRoom = 48;
  // scaled / 10^decimals written backwards ending at end (at least
  // kDecimalRoom - 1 characters before it); returns its first character.
  static char* WriteDecimal(char* end, std::int64_t scaled, int decimals);

 private:
  static constexpr std::size_t kShortNumber = 24;
  // Tokens and strings up to this long are copied through a buffer on the stack.
  static constexpr std::size_t kTokenRoom = 120;

  static char* Copy(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }
  // Room for a leaf list: its line break and indentation, the token, and up
  // to kTokenRoom characters or four numbers of content.
  static constexpr std::size_t kLeafRoom = 72 + kTokenRoom + 4 * kDecimalRoom + kShortNumber + 4;
  bool LeafFits(std::string_view token, std::size_t content) const {
    return mDepth < 64 && token.size() <= kTokenRoom && content <= kTokenRoom;
  }
  // True when no character of utf8 needs an escape or is dropped.
  static bool IsPlain(std::string_view utf8) {
    bool plain = true;
    for (const char c : utf8) plain &= sexpr_detail::kPlain.at[static_cast<unsigned char>(c)];
    return plain;
  }
  // "(token" of a list that holds no list, laid out as Open lays it out.
  char* BeginLeaf(char* at, std::string_view token) {
    if (mFlatDepth != 0) {
      *at++ = ' ';
    } else if (mDepth > 0) {
      mHasChildList |= std::uint64_t{1} << (mDepth - 1);
      *at++ = '\n';
      for (int i = 0; i < mDepth; ++i) *at++ = '\t';
    }
    *at++ = '(';
    return Copy(at, token);
  }
  SExprWriter& EndLeaf(const char* buffer, char* at) {
    *at++ = ')';
    mOut.append(buffer, static_cast<std::size_t>(at - buffer));
    return *this;
  }
  SExprWriter& OpenSlow(std::string_view token);
  SExprWriter& StringSlow(std::string_view utf8);
  [[noreturn]] static void CloseWithoutOpen();

  std::string& mOut;
  int mDepth = 0;
  // Bit d set: the list open at depth d holds a list.
  std::uint64_t mHasChildList = 0;
  // The depth of the list opened by OpenFlat, 0 when none is open.
  int mFlatDepth = 0;
};

inline char* SExprWriter::WriteDecimal(char* end, std::int64_t scaled, int decimals) {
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
  decimals = decimals < 0 ? 0 : decimals > 18 ? 18 : decimals;
  const std::uint64_t magnitude =
      scaled < 0 ? ~static_cast<std::uint64_t>(scaled) + 1 : static_cast<std::uint64_t>(scaled);
  char* at = end;
  if (decimals == 5) {  // every length: constant divisors, the decimals as digit pairs
    std::uint64_t whole = magnitude / 100000;
    const auto fraction = static_cast<unsigned>(magnitude % 100000);
    if (fraction != 0) {
      char digits[5];
      const unsigned low = fraction % 10000;
      digits[0] = static_cast<char>('0' + fraction / 10000);
      digits[1] = sexpr_detail::kDigitPairs[2 * (low / 100)];
      digits[2] = sexpr_detail::kDigitPairs[2 * (low / 100) + 1];
      digits[3] = sexpr_detail::kDigitPairs[2 * (low % 100)];
      digits[4] = sexpr_detail::kDigitPairs[2 * (low % 100) + 1];
      int n = 5;
      while (digits[n - 1] == '0') --n;
      at -= n;
      for (int i = 0; i < n; ++i) at[i] = digits[i];
      *--at = '.';
    }
    at = sexpr_detail::WriteDigits(at, whole);
    if (scaled < 0) *--at = '-';
    return at;
  }
  std::uint64_t whole = magnitude / kPowers[decimals];
  std::uint64_t fraction = magnitude % kPowers[decimals];
  if (fraction != 0) {
    int n = decimals;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --n;
    }
    at = sexpr_detail::WriteDigitsWide(at, fraction, n);
    *--at = '.';
  }
  at = sexpr_detail::WriteDigits(at, whole);
  if (scaled < 0) *--at = '-';
  return at;
}

}  // namespace velmora::kicad
