/*
 * Turns text into numbers and back, and does the rounding, trimming and upper-casing that goes
 * with it. ParseDecimal gathers the digits while it checks the grammar, scales them by one table
 * power where that is exact, and otherwise passes a copy with "." as separator to ReadNormalised.
 * It answers bad text with an empty result, whereas StrToInt and RoundToInt32 throw Error quoting
 * the text. Nothing is kept between calls.
 */
#include "pcad/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "pcad/Error.h"
#include "pcad/MessageText.h"

namespace velmora::pcad {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

long double RoundHalfEven(long double value) {
  // The default floating-point environment rounds to nearest, ties to even;
  // llrint uses it directly and is much cheaper than nearbyint.
  if (std::fabs(value) < 4.0e18L) return static_cast<long double>(std::llrint(value));
  // Values too large for llrint's 64-bit result come here, and so do NaN and infinity, which come
  // back unchanged.
  return std::nearbyintl(value);
}

std::int32_t RoundToInt32(long double value, std::string_view text) {
  const long double r = RoundHalfEven(value);
  // The rounded value is what counts: 2147483647.4 becomes 2147483647 and passes, 2147483647.5
  // goes to the even 2147483648 and throws, as NaN does.
  if (!InInt32Range(r)) {
    throw Error(Quoted(AsInFile(text)) + " is out of range");
  }
  return static_cast<std::int32_t>(r);
}

namespace {

// Powers of ten that a long double (64-bit significand) holds exactly.
constexpr int kMaxExactPower = 27;
// Exact because 5^27 is still below 2^64, and the factors of two only change the exponent.
const long double kPowersOfTen[kMaxExactPower + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The correctly rounded long double of a decimal text without sign, "." as the
// separator (as strtold gives it, locale-free).
std::optional<long double> ReadNormalised(std::string_view normal) {
  long double value = 0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Underflow reads as 0; overflow fails.
    const std::string copy(normal);
    // from_chars gives the same error for both cases and leaves value as it was, so a second
    // reading has to tell them apart.
    if (std::isinf(std::strtold(copy.c_str(), nullptr))) return std::nullopt;
    return 0.0L;
  }
  if (result.ec != std::errc() || result.ptr != normal.data() + normal.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<long double> ParseDecimal(std::string_view text, char separator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Check the grammar and gather the significand as an integer on the way.
  std::uint64_t significand = 0;
  int significantDigits = 0;  // digits in significand, leading zeros not counted
  int scale = 0;              // power of ten the significand is to be multiplied by
  bool exact = true;          // every digit fitted into significand
  const std::size_t intStart = i;
  const auto takeDigit = [&](char c, bool fraction) {
    // Leading zeros use up none of the 19 digits but still move the scale: "0.05" ends with
    // significand 5 and scale -2.
    if (significantDigits == 0 && c == '0') {
      if (fraction) --scale;
      return;
    }
    // 19 digits stay below 10^19 and so fit in 64 bits; a further digit only clears exact, which
    // sends the text to ReadNormalised.
    if (significantDigits < 19) {
      significand = significand * 10 + static_cast<unsigned>(c - '0');
      ++significantDigits;
      if (fraction) --scale;
    } else {
      exact = false;
    }
  };
  while (i < n && IsDigit(text[i])) takeDigit(text[i++], false);
  const std::size_t intDigits = i - intStart;
  std::size_t fracDigits = 0;
  std::size_t separatorAt = std::string_view::npos;
  if (i < n && text[i] == separator) {
    separatorAt = i++;
    const std::size_t fracStart = i;
    while (i < n && IsDigit(text[i])) takeDigit(text[i++], true);
    fracDigits = i - fracStart;
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  int exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    std::size_t expDigits = 0;
    while (i < n && IsDigit(text[i])) {
      // Growth stops once 100000 is reached, so the value stays below 1000000 and cannot overflow,
      // while further digits are still consumed.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
      ++expDigits;
    }
    if (expDigits == 0) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;

  long double value = 0;
  // For "1.25e4" the significand is 125 and scale is -2, so power is 2 and the value 125 * 100 =
  // 12500.
  const int power = scale + exponent;
  if (significand == 0 && exact) {
    value = 0;
  } else if (exact && power >= -kMaxExactPower && power <= kMaxExactPower) {
    // Both operands are exact, so the one rounding gives the correctly rounded value.
    const long double m = static_cast<long double>(significand);
    value = power >= 0 ? m * kPowersOfTen[power] : m / kPowersOfTen[-power];
  } else {
    std::string normal(text.substr(negative || text.front() == '+' ? 1 : 0));
    if (separatorAt != std::string_view::npos) {
      // separatorAt counts from the start of text, so it moves down by one when a sign was
      // dropped.
      normal[separatorAt - (text.size() - normal.size())] = '.';
    }
    const auto read = ReadNormalised(normal);
    if (!read) return std::nullopt;
    value = *read;
  }
  return negative ? -value : value;
}

std::int32_t StrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string_view rest = text.substr(i);
  // from_chars accepts "-" but not "+", so one plus is dropped here; the test below refuses "+-5",
  // which would otherwise read as -5.
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  std::int32_t value = 0;
  const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (rest.empty() || (rest.front() == '-' && text.substr(i).front() == '+') ||
      result.ec != std::errc() || result.ptr != rest.data() + rest.size()) {
    // An integer of too many digits is one, but beyond 32 bits.
    const bool tooLarge =
        result.ec == std::errc::result_out_of_range && result.ptr == rest.data() + rest.size();
    std::int32_t unsignedValue = 0;
    // For "_-5" the two marker characters are skipped and the rest must be digits to the end; only
    // ptr is checked, so their number does not matter.
    const bool signMarked =
        HasMarkedSign(rest) &&
        std::from_chars(rest.data() + 2, rest.data() + rest.size(), unsignedValue).ptr ==
            rest.data() + rest.size();
    throw Error(Quoted(AsInFile(text)) + (tooLarge ? " is out of range"
                                          : signMarked
                                              ? " is not an integer here: a sign is not allowed"
                                              : " is not an integer"));
  }
  return value;
}

bool HasMarkedSign(std::string_view text) {
  return text.size() > 2 && text[0] == '_' && (text[1] == '-' || text[1] == '+') &&
         text[2] != '-' && text[2] != '+';
}

void AppendInt(std::string& out, std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendHex8(std::string& out, std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char buffer[8];
  // Filled from the last digit backwards, which gives the leading zeros: 0x1A becomes 0000001A.
  for (int i = 7; i >= 0; --i) {
    buffer[i] = kDigits[value & 0xF];
    value >>= 4;
  }
  out.append(buffer, 8);
}

// Where char is signed, the cast keeps bytes from 128 up from comparing as negative and being
// trimmed. The result points into text's characters and must not outlive them.
std::string_view Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return text.substr(b, e - b);
}

std::string_view TrimLeft(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && static_cast<unsigned char>(text[b]) <= 32) ++b;
  return text.substr(b);
}

std::string_view TrimLeftBlanks(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  return text.substr(b);
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace velmora::pcad
