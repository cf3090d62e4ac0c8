#include "pcad/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "pcad/Error.h"

namespace velmora::pcad {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Quoted(std::string_view text) {
  std::string q = "\"";
  q.append(text);
  q += '"';
  return q;
}

}  // namespace

long double RoundHalfEven(long double value) {
  // The default floating-point environment rounds to nearest, ties to even.
  return std::nearbyintl(value);
}

std::int32_t RoundToInt32(long double value, std::string_view text) {
  const long double r = RoundHalfEven(value);
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) {
    throw Error(Quoted(text) + " is out of range");
  }
  return static_cast<std::int32_t>(r);
}

std::optional<long double> ParseDecimal(std::string_view text, char separator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string normal;  // the number as from_chars reads it: '.' and no sign
  normal.reserve(n);
  std::size_t intDigits = 0;
  while (i < n && IsDigit(text[i])) {
    normal += text[i++];
    ++intDigits;
  }
  std::size_t fracDigits = 0;
  if (i < n && text[i] == separator) {
    normal += '.';
    ++i;
    while (i < n && IsDigit(text[i])) {
      normal += text[i++];
      ++fracDigits;
    }
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    normal += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    std::size_t expDigits = 0;
    while (i < n && IsDigit(text[i])) {
      normal += text[i++];
      ++expDigits;
    }
    if (expDigits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  long double value = 0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Underflow reads as 0; overflow fails.
    const bool huge = std::isinf(std::strtold(normal.c_str(), nullptr));
    if (huge) return std::nullopt;
    value = 0;
  } else if (result.ec != std::errc() || result.ptr != normal.data() + normal.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::int32_t StrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string_view rest = text.substr(i);
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  std::int32_t value = 0;
  const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (rest.empty() || (rest.front() == '-' && text.substr(i).front() == '+') ||
      result.ec != std::errc() || result.ptr != rest.data() + rest.size()) {
    throw Error(Quoted(text) + " is not an integer");
  }
  return value;
}

void AppendInt(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendHex8(std::string& out, std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char buffer[8];
  for (int i = 7; i >= 0; --i) {
    buffer[i] = kDigits[value & 0xF];
    value >>= 4;
  }
  out.append(buffer, 8);
}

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
