#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace velmora::kicad {

// s as a KiCad quoted string: '"' and '\' escaped, a line feed as \n, other
// control characters dropped (KiCad's reader cannot hold them).
void AppendQuoted(std::string& out, std::string_view utf8);
// The same written forwards from at (2 * size + 2 characters of room); returns the end.
char* WriteQuoted(char* at, std::string_view utf8);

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
// paths are inline and write straight at the cursor of a buffer of the
// writer's own, which is handed on whenever it fills and at Finish (so the
// text is all out only after Finish).
class SExprWriter {
 public:
  // The text appended to out.
  explicit SExprWriter(std::string& out)
      : SExprWriter([&out](std::string_view text) { out.append(text); }) {}
  // The text handed to put in pieces of up to about bufferSize characters.
  explicit SExprWriter(std::function<void(std::string_view)> put,
                       std::size_t bufferSize = std::size_t{1} << 16)
      : mPut(std::move(put)),
        mBuffer(new char[bufferSize]),
        mAt(mBuffer.get()),
        mEnd(mBuffer.get() + bufferSize) {}
  // A writer of lists that go inside a list open at depth in another writer,
  // laid out as that writer would lay them out (see Splice); the text is handed
  // to put, the rest at FinishPiece.
  SExprWriter(std::function<void(std::string_view)> put, std::size_t bufferSize, int depth)
      : SExprWriter(std::move(put), bufferSize) {
    mDepth = depth;
    mBaseDepth = depth;
  }
  SExprWriter(const SExprWriter&) = delete;
  SExprWriter& operator=(const SExprWriter&) = delete;

  // "(token"; a nested list starts on a new, indented line.
  SExprWriter& Open(std::string_view token) {
    if (mDepth >= 64) return OpenSlow(token);
    char* at = Room(token.size() + 72);
    at = BeginLeaf(at, token);
    mAt = at;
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
    char* at = Room(72);
    if (mHasChildList & bit) {
      mHasChildList &= ~bit;
      *at++ = '\n';
      at = Tabs(at);
    }
    *at++ = ')';
    mAt = at;
    return *this;
  }
  // A bare token (a KiCad keyword such as yes, smd, F.Cu where KiCad writes it bare).
  SExprWriter& Symbol(std::string_view token) {
    char* at = Room(token.size() + 1);
    *at++ = ' ';
    mAt = Copy(at, token);
    return *this;
  }
  // A quoted UTF-8 string.
  SExprWriter& String(std::string_view utf8) {
    if (!IsPlain(utf8)) return StringSlow(utf8);
    char* at = Room(utf8.size() + 3);
    *at++ = ' ';
    *at++ = '"';
    at = Copy(at, utf8);
    *at++ = '"';
    mAt = at;
    return *this;
  }
  // A length or other real number with at most maxDecimals decimals.
  SExprWriter& Number(double value, int maxDecimals = 6) {
    char* at = Room(kNumberRoom + 1);
    *at++ = ' ';
    mAt = WriteNumber(at, value, maxDecimals);
    return *this;
  }
  SExprWriter& Int(std::int64_t value) {
    char* at = Room(kDecimalRoom);
    *at++ = ' ';
    mAt = std::to_chars(at, mEnd, value).ptr;
    return *this;
  }
  // scaled / 10^decimals written exactly, trailing zeros dropped (a length in
  // 0.1 mil is units * 254 with 5 decimals of a millimetre).
  SExprWriter& Decimal(std::int64_t scaled, int decimals) {
    char* at = Room(kDecimalRoom);
    *at++ = ' ';
    mAt = WriteDecimalAt(at, scaled, decimals);
    return *this;
  }

  // "(token value)" shorthands.
  SExprWriter& List(std::string_view token, std::string_view symbol) {
    if (mDepth >= 64) return Open(token).Symbol(symbol).Close();
    char* at = Room(token.size() + symbol.size() + 76);
    at = BeginLeaf(at, token);
    *at++ = ' ';
    at = Copy(at, symbol);
    return EndLeaf(at);
  }
  SExprWriter& ListString(std::string_view token, std::string_view utf8) {
    if (mDepth >= 64 || !IsPlain(utf8)) return Open(token).String(utf8).Close();
    char* at = Room(token.size() + utf8.size() + 76);
    at = BeginLeaf(at, token);
    *at++ = ' ';
    *at++ = '"';
    at = Copy(at, utf8);
    *at++ = '"';
    return EndLeaf(at);
  }
  SExprWriter& ListInt(std::string_view token, std::int64_t value) {
    if (mDepth >= 64) return Open(token).Int(value).Close();
    char* at = Room(token.size() + kDecimalRoom + 76);
    at = BeginLeaf(at, token);
    *at++ = ' ';
    at = std::to_chars(at, mEnd, value).ptr;
    return EndLeaf(at);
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
  // "(token a b ...)" of Decimal numbers.
  SExprWriter& ListFixed(std::string_view token, std::initializer_list<Fixed> values) {
    if (mDepth >= 64) {
      Open(token);
      for (const Fixed& v : values) Decimal(v.scaled, v.decimals);
      return Close();
    }
    char* at = Room(token.size() + values.size() * kDecimalRoom + 76);
    at = BeginLeaf(at, token);
    for (const Fixed& v : values) {
      *at++ = ' ';
      at = WriteDecimalAt(at, v.scaled, v.decimals);
    }
    return EndLeaf(at);
  }

  int Depth() const { return mDepth; }
  // The characters written so far, handed on or not: where the next one goes
  // in the whole text.
  std::size_t Written() const { return mHandedOn + static_cast<std::size_t>(mAt - mBuffer.get()); }
  // Ends the text with a line feed and appends it all to the string; every
  // list must be closed.
  void Finish();
  // Hands on the rest of a piece's text; every list it opened must be closed.
  void FinishPiece();
  // Whole lists that a piece writer begun at this writer's depth wrote, put at
  // the cursor as if written here.
  SExprWriter& Splice(std::string_view lists);

  // Room for the sign, 20 digits, '.', 18 decimals and a leading space.
  static constexpr std::size_t kDecimalRoom = 48;
  // scaled / 10^decimals written backwards ending at end (at least
  // kDecimalRoom - 1 characters before it); returns its first character.
  static char* WriteDecimal(char* end, std::int64_t scaled, int decimals);
  // The same written forwards from at; returns the end.
  static char* WriteDecimalAt(char* at, std::int64_t scaled, int decimals);
  // value as AppendNumber writes it, forwards from at (kNumberRoom characters
  // of room); returns the end.
  static char* WriteNumber(char* at, double value, int maxDecimals);
  static constexpr std::size_t kNumberRoom = 64;

 private:
  // WriteDecimalAt for 4 decimals.
  static char* WriteDecimal4At(char* at, std::int64_t scaled);
  // At least n characters of room at the cursor.
  char* Room(std::size_t n) {
    if (static_cast<std::size_t>(mEnd - mAt) < n) Spill(n);
    return mAt;
  }
  // Hands the buffer on and empties it, growing it to hold n.
  void Spill(std::size_t n);
  static char* Copy(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }
  char* Tabs(char* at) const {
    for (int i = 0; i < mDepth; ++i) *at++ = '\t';
    return at;
  }
  // True when no character of utf8 needs an escape or is dropped.
  static bool IsPlain(std::string_view utf8) {
    bool plain = true;
    for (const char c : utf8) plain &= sexpr_detail::kPlain.at[static_cast<unsigned char>(c)];
    return plain;
  }
  // "(token" laid out at its depth (at has 72 + token.size() characters of room).
  char* BeginLeaf(char* at, std::string_view token) {
    if (mFlatDepth != 0) {
      *at++ = ' ';
    } else if (mDepth > 0) {
      mHasChildList |= std::uint64_t{1} << (mDepth - 1);
      *at++ = '\n';
      at = Tabs(at);
    }
    *at++ = '(';
    return Copy(at, token);
  }
  SExprWriter& EndLeaf(char* at) {
    *at++ = ')';
    mAt = at;
    return *this;
  }
  SExprWriter& OpenSlow(std::string_view token);
  SExprWriter& StringSlow(std::string_view utf8);
  [[noreturn]] static void CloseWithoutOpen();

  std::function<void(std::string_view)> mPut;
  // The depth a piece writer began at (0 for a whole file).
  int mBaseDepth = 0;
  std::unique_ptr<char[]> mBuffer;
  char* mAt;
  char* mEnd;
  int mDepth = 0;
  // Bit d set: the list open at depth d holds a list.
  std::uint64_t mHasChildList = 0;
  // The depth of the list opened by OpenFlat, 0 when none is open.
  int mFlatDepth = 0;
  // The characters handed to mPut.
  std::size_t mHandedOn = 0;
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

inline char* SExprWriter::WriteDecimalAt(char* at, std::int64_t scaled, int decimals) {
  static constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000};
  if (decimals == 4) return WriteDecimal4At(at, scaled);
  if (decimals != 5) {
    char buffer[kDecimalRoom];
    char* const end = buffer + sizeof buffer;
    const char* const start = WriteDecimal(end, scaled, decimals);
    return Copy(at, std::string_view(start, static_cast<std::size_t>(end - start)));
  }
  // Every length: the whole part at its place, then the decimals, trailing zeros dropped.
  const std::uint64_t magnitude =
      scaled < 0 ? ~static_cast<std::uint64_t>(scaled) + 1 : static_cast<std::uint64_t>(scaled);
  const std::uint64_t whole = magnitude / 100000;
  const auto fraction = static_cast<unsigned>(magnitude % 100000);
  if (scaled < 0) *at++ = '-';
  int digits = 1;
  while (digits < 5 && whole >= kPowers[digits]) ++digits;
  if (digits == 5) {
    for (std::uint64_t rest = whole / 100000; rest != 0; rest /= 10) ++digits;
  }
  at += digits;
  sexpr_detail::WriteDigits(at, whole);
  if (fraction != 0) {
    const unsigned low = fraction % 10000;
    at[0] = '.';
    at[1] = static_cast<char>('0' + fraction / 10000);
    at[2] = sexpr_detail::kDigitPairs[2 * (low / 100)];
    at[3] = sexpr_detail::kDigitPairs[2 * (low / 100) + 1];
    at[4] = sexpr_detail::kDigitPairs[2 * (low % 100)];
    at[5] = sexpr_detail::kDigitPairs[2 * (low % 100) + 1];
    at += 6;
    while (at[-1] == '0') --at;
  }
  return at;
}

inline char* SExprWriter::WriteDecimal4At(char* at, std::int64_t scaled) {
  // Every schematic length (0.1 um): as the 5-decimal form, with a constant divisor.
  const std::uint64_t magnitude =
      scaled < 0 ? ~static_cast<std::uint64_t>(scaled) + 1 : static_cast<std::uint64_t>(scaled);
  const std::uint64_t whole = magnitude / 10000;
  const auto fraction = static_cast<unsigned>(magnitude % 10000);
  if (scaled < 0) *at++ = '-';
  int digits = 1;
  for (std::uint64_t rest = whole; rest >= 10; rest /= 10) ++digits;
  at += digits;
  sexpr_detail::WriteDigits(at, whole);
  if (fraction != 0) {
    at[0] = '.';
    at[1] = sexpr_detail::kDigitPairs[2 * (fraction / 100)];
    at[2] = sexpr_detail::kDigitPairs[2 * (fraction / 100) + 1];
    at[3] = sexpr_detail::kDigitPairs[2 * (fraction % 100)];
    at[4] = sexpr_detail::kDigitPairs[2 * (fraction % 100) + 1];
    at += 5;
    while (at[-1] == '0') --at;
  }
  return at;
}

}  // namespace velmora::kicad
