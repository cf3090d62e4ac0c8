#pragma once

#include <concepts>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::pcad {

// Rounds to the nearest integer, ties to even, in extended precision.
long double RoundHalfEven(long double value);

// P-CAD's angles, in tenths of a degree, to radians and back, in extended
// precision with the one value of pi every reader uses.
inline long double TenthsToRadians(long double tenths) {
  return tenths * std::numbers::pi_v<long double> / 1800.0L;
}
inline long double RadiansToTenths(long double radians) {
  return radians * 1800.0L / std::numbers::pi_v<long double>;
}

// Whether value lies within the range of std::int32_t (false for NaN); a
// rounded value that passes converts to it exactly.
template <std::floating_point T>
constexpr bool InInt32Range(T value) {
  return value >= T(-2147483648.0) && value <= T(2147483647.0);
}

// RoundHalfEven(value) as int32; throws Error naming text when the rounded value
// does not fit in 32 bits (never a silent wrap).
std::int32_t RoundToInt32(long double value, std::string_view text);

// Reads text as a decimal number with the given separator ('.' or ','): an
// optional sign, then digits with an optional separator and more digits, or a
// separator and digits, then an optional exponent (e/E, optional sign, digits).
// ASCII digits only; nothing else may stand before or after. Empty on failure;
// a magnitude beyond long double's range also fails.
std::optional<long double> ParseDecimal(std::string_view text, char separator);

// A strict signed 32-bit decimal integer after leading blanks (code 32 only);
// throws Error naming the text otherwise (a trailing blank included).
std::int32_t StrToInt(std::string_view text);

// The text's leading sign as the tokenizer marks it ("_-" or "_+"), which the
// strict readers do not take: a number it would be without the mark then reads
// as not one, and the message says why.
bool HasMarkedSign(std::string_view text);

// 32-bit two's complement sums and negation, computed without signed overflow.
inline std::int32_t Wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}
inline std::int32_t Add32(std::int32_t a, std::int32_t b) {
  return Wrap32(static_cast<std::int64_t>(a) + b);
}
inline std::int32_t Sub32(std::int32_t a, std::int32_t b) {
  return Wrap32(static_cast<std::int64_t>(a) - b);
}
inline std::int32_t Neg32(std::int32_t a) { return Wrap32(-static_cast<std::int64_t>(a)); }

// Appends the decimal form of value (locale-free).
void AppendInt(std::string& out, std::int64_t value);
// Appends value as 8 upper-case hexadecimal digits.
void AppendHex8(std::string& out, std::uint32_t value);

// Removes blanks and control characters (codes 0 to 32) at both ends.
std::string_view Trim(std::string_view text);
// Removes leading characters of code 32 or less.
std::string_view TrimLeft(std::string_view text);
// Removes leading blanks (code 32 only).
std::string_view TrimLeftBlanks(std::string_view text);

// ASCII-only upper-casing.
std::string AsciiUpper(std::string_view text);

}  // namespace velmora::pcad
