/*
 * Each helper puts the separating blank before its value, so fields can be chained without
 * tracking separators.
 */
#include "kicad/legacy/RecordText.h"

#include "output/QuotedText.h"
#include "pcad/Numbers.h"

namespace velmora::kicad::legacy {

void AppendQuotedField(std::string& out, std::string_view text) {
  out += ' ';
  output::AppendQuoted(out, text);
}

void AppendField(std::string& out, std::int64_t value) {
  out += ' ';
  pcad::AppendInt(out, value);
}

void AppendSizeField(std::string& out, std::int32_t height, double divisor) {
  // Ties go to the even number: height 25 with divisor 2 gives 12.5, written as 12.
  const double size = static_cast<double>(height) / divisor;
  AppendField(out, static_cast<std::int64_t>(pcad::RoundHalfEven(size)));
}

}  // namespace velmora::kicad::legacy
