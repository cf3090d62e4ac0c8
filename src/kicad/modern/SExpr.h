#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::kicad {

// Builds KiCad's s-expression text into a string, laid out as KiCad lays out
// its own files: each list on its own line, indented by tabs, and a list that
// holds lists closed on a line of its own. Strings are escaped; numbers are
// written without exponent and with '.' in every locale.
class SExprWriter {
 public:
  explicit SExprWriter(std::string& out) : mOut(out) {}

  // "(token"; a nested list starts on a new, indented line.
  SExprWriter& Open(std::string_view token);
  // "(token" whose nested lists all stay on its line (as KiCad writes the
  // points of a polygon), however deep.
  SExprWriter& OpenFlat(std::string_view token);
  // ")"; on a line of its own when the list held lists.
  SExprWriter& Close();
  // A bare token (a KiCad keyword such as yes, smd, F.Cu where KiCad writes it bare).
  SExprWriter& Symbol(std::string_view token);
  // A quoted UTF-8 string.
  SExprWriter& String(std::string_view utf8);
  // A length or other real number with at most maxDecimals decimals.
  SExprWriter& Number(double value, int maxDecimals = 6);
  SExprWriter& Int(std::int64_t value);
  // scaled / 10^decimals written exactly, trailing zeros dropped (a length in
  // 0.1 mil is units * 254 with 5 decimals of a millimetre).
  SExprWriter& Decimal(std::int64_t scaled, int decimals);

  // "(token value)" shorthands.
  SExprWriter& List(std::string_view token, std::string_view symbol) {
    return Open(token).Symbol(symbol).Close();
  }
  SExprWriter& ListString(std::string_view token, std::string_view utf8) {
    return Open(token).String(utf8).Close();
  }
  SExprWriter& ListInt(std::string_view token, std::int64_t value) {
    return Open(token).Int(value).Close();
  }
  SExprWriter& ListNumber(std::string_view token, double value, int maxDecimals = 6) {
    return Open(token).Number(value, maxDecimals).Close();
  }
  // "(token x y)".
  SExprWriter& ListXY(std::string_view token, double x, double y, int maxDecimals = 6) {
    return Open(token).Number(x, maxDecimals).Number(y, maxDecimals).Close();
  }

  int Depth() const { return mDepth; }
  // Ends the text with a line feed; every list must be closed.
  void Finish();

 private:
  void Space();

  std::string& mOut;
  int mDepth = 0;
  // Bit d set: the list open at depth d holds a list.
  std::uint64_t mHasChildList = 0;
  // The depth of the list opened by OpenFlat, 0 when none is open.
  int mFlatDepth = 0;
};

// s as a KiCad quoted string: '"' and '\' escaped, a line feed as \n, other
// control characters dropped (KiCad's reader cannot hold them).
void AppendQuoted(std::string& out, std::string_view utf8);

// value with at most maxDecimals decimals, rounded, trailing zeros dropped,
// never an exponent, "-0" written "0".
void AppendNumber(std::string& out, double value, int maxDecimals);
std::string FormatNumber(double value, int maxDecimals);
// scaled / 10^decimals exactly (decimals at most 18), trailing zeros dropped.
void AppendDecimal(std::string& out, std::int64_t scaled, int decimals);

}  // namespace velmora::kicad
