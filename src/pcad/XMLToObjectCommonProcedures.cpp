#include "pcad/XMLToObjectCommonProcedures.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "pcad/ConversionMode.h"
#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/MessageText.h"
#include "pcad/NumberWarnings.h"
#include "pcad/Numbers.h"

namespace velmora::pcad {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool NegatesY(ConversionMode mode) { return mode != ConversionMode::SymbolLibrary; }

}  // namespace

namespace {

// mil (or mils) in any case, or mm ending in a lower-case m (the only form
// read as mm).
bool IsKnownUnit(std::string_view unit) {
  // Setting bit 0x20 folds an ASCII capital to lower case: 'M' (0x4D) becomes 'm' (0x6D).
  const auto is = [&](std::size_t i, char letter) { return (unit[i] | 0x20) == letter; };
  if (unit.size() == 3 || (unit.size() == 4 && is(3, 's'))) {
    return is(0, 'm') && is(1, 'i') && is(2, 'l');
  }
  // The last letter is compared exactly because StrToFloatUnits converts millimetres only on a
  // final lower-case 'm'; "Mm" passes and "MM" does not.
  return unit.size() == 2 && is(0, 'm') && unit[1] == 'm';
}

void Doubt(NumberDoubt* doubt, NumberDoubt::Kind kind, std::string_view text) {
  if (!doubt || doubt->kind != NumberDoubt::Kind::None) return;
  doubt->kind = kind;
  doubt->text = AsInFile(text);
}

}  // namespace

// Strips everything around the number, parses it, then scales it. For example, "2.54mm" in Board
// mode gives 2.54 * 10 / 0.0254 = 1000, and in the other modes 100.
double StrToFloatUnits(std::string_view text, char axis, ConversionMode mode, NumberDoubt* doubt) {
  std::string_view s = Trim(text);
  const std::string_view trimmed = s;
  const long double factor = mode == ConversionMode::Board ? 10.0L : 1.0L;
  double value = 0;
  bool read = false;
  if (!s.empty()) {
    // Taken before the unit is stripped, since this letter later decides on the millimetre
    // conversion.
    const char last = s.back();
    while (!s.empty() && !(IsDigit(s.back()) || s.back() == ',' || s.back() == '.')) {
      s.remove_suffix(1);
    }
    // This must come before the leading characters are stripped: s still starts where trimmed
    // does, so its length is the offset of the unit.
    const std::string_view unit = Trim(trimmed.substr(s.size()));
    while (!s.empty() && !(IsDigit(s.front()) || s.front() == '+' || s.front() == ',' ||
                           s.front() == '-' || s.front() == '.')) {
      s.remove_prefix(1);
    }
    // One comma anywhere makes the comma the decimal separator; otherwise it is the point.
    const char separator = s.find(',') != std::string_view::npos ? ',' : '.';
    if (auto number = ParseDecimal(s, separator); number && std::fabs(*number) <= DBL_MAX) {
      long double v = *number * factor;
      if (last == 'm') v /= 0.0254L;
      value = static_cast<double>(v);
      read = true;
      // The value stands even with an unknown unit: "5in" reads as 5 mils and only raises a doubt.
      // A missing unit raises none.
      if (!unit.empty() && !IsKnownUnit(unit)) Doubt(doubt, NumberDoubt::Kind::OtherUnit, trimmed);
    }
  }
  // Reached with value still 0 for an empty text, one without digits, one ParseDecimal rejects and
  // one beyond the range of double.
  if (!read) Doubt(doubt, NumberDoubt::Kind::NotANumber, trimmed);
  if (axis == 'Y' && NegatesY(mode)) value = -value;
  return value;
}

std::int32_t StrToIntUnits(std::string_view text, char axis, ConversionMode mode) {
  return RoundToInt32(StrToFloatUnits(text, axis, mode), Trim(text));
}

namespace {

// GetNumberWithUnit on a view: cuts from rest, leaves the number text in out
// and returns how much of it the text held (the rest is the default unit).
std::size_t CutNumberWithUnit(std::string_view& rest, std::string_view defaultUnit,
                              std::string& out) {
  // The number runs up to the next blank, and letters after the blanks still belong to it: "10 mil
  // 20 mil" yields "10mil" and leaves " 20 mil". For "10 20" with default "mil" the result is also
  // "10mil", but the returned count is 2.
  rest = TrimLeft(rest);
  std::size_t i = 0;
  while (i < rest.size() && rest[i] != ' ') ++i;
  out.assign(rest.substr(0, i));
  rest = TrimLeft(rest.substr(i));
  i = 0;
  while (i < rest.size() && IsLetter(rest[i])) ++i;
  out.append(rest.substr(0, i));
  rest.remove_prefix(i);
  const std::size_t fromText = out.size();
  if (!out.empty()) {
    const char last = out.back();
    // The default is added only after a digit or separator, so a number with its own unit keeps it
    // and an empty cut stays empty.
    if (IsDigit(last) || last == ',' || last == '.') out.append(defaultUnit);
  }
  return fromText;
}

// The number text in output units, rounded; out of range fails naming the
// number as the file has it. A doubt names it so too.
std::int32_t IntUnits(const std::string& number, std::size_t fromText, char axis,
                      ConversionMode mode, NumberDoubt* doubt) {
  // A separate doubt is needed because StrToFloatUnits records the text with the default unit
  // attached. The caller's doubt gets only the first fromText characters, and only if it holds
  // none yet.
  NumberDoubt own;
  const double value = StrToFloatUnits(number, axis, mode, doubt ? &own : nullptr);
  if (doubt && own.kind != NumberDoubt::Kind::None && doubt->kind == NumberDoubt::Kind::None) {
    doubt->kind = own.kind;
    doubt->text = AsInFile(Trim(std::string_view(number).substr(0, fromText)));
  }
  return RoundToInt32(value, Trim(std::string_view(number).substr(0, fromText)));
}

// The number (an optional sign, digits, an optional '.' and digits) times factor
// (1 or 10), rounded half to even and negated if asked, worked out in whole
// numbers; false where that could differ from the reading through long double
// and double below: over 18 digits, over 4 decimals beyond the factor's, or
// beyond 32 bits. Within those bounds the roundings there stay far closer than
// 1e-4 to the exact value, so both round it alike, halves included.
bool ReadWholeUnits(std::string_view number, std::int32_t factor, bool negate, std::int32_t& out) {
  std::size_t i = 0;
  bool negative = false;
  if (number[i] == '+' || number[i] == '-') negative = number[i++] == '-';
  std::uint64_t significand = 0;
  int digits = 0;
  int decimals = -1;  // none until the '.'
  for (; i < number.size(); ++i) {
    if (number[i] == '.') {
      decimals = 0;
      continue;
    }
    if (++digits > 18) return false;
    significand = significand * 10 + static_cast<unsigned>(number[i] - '0');
    if (decimals >= 0) ++decimals;
  }
  int shift = std::max(decimals, 0) - (factor == 10 ? 1 : 0);
  std::uint64_t whole = significand;
  if (shift < 0) {
    whole *= 10;
  } else if (shift > 0) {
    if (shift > 4) return false;
    std::uint64_t divisor = 1;
    while (shift-- > 0) divisor *= 10;
    whole = significand / divisor;
    const std::uint64_t twice = 2 * (significand % divisor);
    if (twice > divisor || (twice == divisor && (whole & 1))) ++whole;
  }
  if (whole > 2147483648u) return false;
  const std::int64_t value =
      negative != negate ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
  if (value > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

// What CutNumberWithUnit and IntUnits give for the form nearly every number of
// a file has, read in place: after leading blanks an optional sign and digits
// with an optional '.' and more digits, ended by a blank or the text's end, then
// known unit letters (mil or mils in any case, mm) or none with a known default
// unit. False, with rest as it was, for any other form and for a value beyond
// 32 bits: the general reading takes those, with their doubts and errors.
bool ReadPlainNumber(std::string_view& rest, std::string_view defaultUnit, char axis,
                     ConversionMode mode, std::int32_t& out) {
  const std::string_view text = TrimLeft(rest);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0 || (i < text.size() && text[i] != ' ')) return false;
  const std::string_view number = text.substr(0, i);
  const std::string_view after = TrimLeft(text.substr(i));
  std::size_t letters = 0;
  while (letters < after.size() && IsLetter(after[letters])) ++letters;
  const std::string_view unit = letters ? after.substr(0, letters) : defaultUnit;
  if (!IsKnownUnit(unit)) return false;
  const bool mm = unit.back() == 'm';
  const std::int32_t factor = mode == ConversionMode::Board ? 10 : 1;
  if (!mm && ReadWholeUnits(number, factor, axis == 'Y' && NegatesY(mode), out)) {
    rest = after.substr(letters);
    return true;
  }
  const auto value = ParseDecimal(number, '.');
  if (!value || !(std::fabs(*value) <= DBL_MAX)) return false;
  long double v = *value * (mode == ConversionMode::Board ? 10.0L : 1.0L);
  if (mm) v /= 0.0254L;
  double converted = static_cast<double>(v);
  if (axis == 'Y' && NegatesY(mode)) converted = -converted;
  // RoundHalfEven of a double well inside 2^52: adding and taking away 2^52
  // rounds to a whole number, ties to even, in the default rounding mode.
  constexpr double kWhole = 4503599627370496.0;
  if (!(std::fabs(converted) < 4294967296.0)) return false;
  const double rounded = std::copysign((std::fabs(converted) + kWhole) - kWhole, converted);
  if (!InInt32Range(rounded)) return false;
  out = static_cast<std::int32_t>(rounded);
  rest = after.substr(letters);
  return true;
}

}  // namespace

std::string GetNumberWithUnit(std::string& text, std::string_view defaultUnit) {
  std::string_view rest = text;
  std::string result;
  CutNumberWithUnit(rest, defaultUnit, result);
  // rest is always a tail of text, so the difference in length is the number of characters
  // consumed.
  text.erase(0, text.size() - rest.size());
  return result;
}

std::int32_t StrToTenths(std::string_view text) {
  const std::string_view s = TrimLeftBlanks(text);
  const char separator = s.find(',') != std::string_view::npos ? ',' : '.';
  const auto number = ParseDecimal(s, separator);
  if (!number) {
    const bool signMarked = HasMarkedSign(s) && ParseDecimal(s.substr(2), separator);
    throw Error(Quoted(AsInFile(s)) +
                (signMarked ? " is not a number here: a sign is not allowed" : " is not a number"));
  }
  return RoundToInt32(*number * 10.0L, s);
}

std::string ValidateName(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == ' ') c = '_';
  }
  return out;
}

std::int32_t SetWidth(std::string_view text, std::string_view defaultUnit, ConversionMode mode,
                      NumberDoubt* doubt) {
  std::int32_t width = 0;
  if (std::string_view rest = text; ReadPlainNumber(rest, defaultUnit, ' ', mode, width)) {
    return width;
  }
  std::string number;
  const std::size_t fromText = CutNumberWithUnit(text, defaultUnit, number);
  return IntUnits(number, fromText, ' ', mode, doubt);
}

void SetPosition(std::string_view text, std::string_view defaultUnit, ConversionMode mode,
                 std::int32_t& x, std::int32_t& y, NumberDoubt* doubt) {
  if (std::string_view rest = text; ReadPlainNumber(rest, defaultUnit, 'X', mode, x) &&
                                    ReadPlainNumber(rest, defaultUnit, 'Y', mode, y)) {
    return;
  }
  std::string number;
  std::size_t fromText = CutNumberWithUnit(text, defaultUnit, number);
  x = IntUnits(number, fromText, 'X', mode, doubt);
  fromText = CutNumberWithUnit(text, defaultUnit, number);
  y = IntUnits(number, fromText, 'Y', mode, doubt);
}

void SetDoublePosition(std::string_view text, std::string_view defaultUnit, ConversionMode mode,
                       double& x, double& y, NumberDoubt* doubt) {
  std::string number;
  NumberDoubt own;
  // Without a caller's doubt nothing is collected. Otherwise own serves both passes and keeps the
  // first doubt, and the check on doubt->kind stops the Y pass from replacing the text stored for
  // X.
  NumberDoubt* check = doubt ? &own : nullptr;
  for (double* value : {&x, &y}) {
    const std::size_t fromText = CutNumberWithUnit(text, defaultUnit, number);
    *value = StrToFloatUnits(number, value == &x ? 'X' : 'Y', mode, check);
    if (doubt && own.kind != NumberDoubt::Kind::None && doubt->kind == NumberDoubt::Kind::None) {
      doubt->kind = own.kind;
      doubt->text = AsInFile(Trim(std::string_view(number).substr(0, fromText)));
    }
  }
}

TextStyleIndex::TextStyleIndex(pugi::xml_node root) {
  for (pugi::xml_node e = root.child("library").child("textStyleDef"); e; e = e.next_sibling()) {
    // emplace keeps the existing entry when a name repeats. The keys are views, so the text behind
    // them must outlive the index.
    mStyles.emplace(Trim(NameAttribute(e)), e);
  }
}

pugi::xml_node TextStyleIndex::Find(std::string_view styleName) const {
  const auto it = mStyles.find(styleName);
  return it == mStyles.end() ? pugi::xml_node() : it->second;
}

namespace {

// Runs read(); an error it throws names element.
template <class Read>
void NamingElement(pugi::xml_node element, Read&& read) {
  try {
    read();
  } catch (const Error& e) {
    // The number functions see only text, so the element's path is added here, where the node is
    // known.
    throw e.WithContext(ElementPath(element));
  }
}

}  // namespace

void SetTextParameters(pugi::xml_node element, HTextValue& text, std::string_view defaultUnit,
                       ConversionMode mode, const TextStyleIndex& styles, NumberWarnings* numbers) {
  const auto [pt, rotation, visible, style] =
      FirstChildren(element, {"pt", "rotation", "isVisible", "textStyleRef"});
  if (pt) {
    NumberDoubt doubt;
    // An init-capture: clang 14 lets no lambda name a structured binding.
    NamingElement(pt, [&, pt = pt] {
      SetPosition(ElementText(pt), defaultUnit, mode, text.PositionX, text.PositionY, &doubt);
    });
    if (numbers) numbers->Report(doubt, NumberWarnings::Value::Coordinate, pt);
  }
  if (rotation) text.Rotation = ElementTenths(rotation);
  text.IsVisible = 1;
  if (visible) text.IsVisible = Trim(ElementText(visible)) == "True" ? 1 : 0;
  if (style) SetFontProperty(style, text, defaultUnit, mode, styles, numbers);
}

void SetFontProperty(pugi::xml_node textStyleRef, HTextValue& text, std::string_view defaultUnit,
                     ConversionMode mode, const TextStyleIndex& styles, NumberWarnings* numbers) {
  const pugi::xml_node font = styles.Find(NameAttribute(textStyleRef)).child("font");
  // An unknown style ends here too, because a child of pugixml's null node is again null; the font
  // fields stay as they were.
  if (!font) return;
  // A bad value is the style's: errors and warnings name its element.
  const std::pair<const char*, std::int32_t*> fields[] = {{"fontHeight", &text.Height},
                                                          {"strokeWidth", &text.StrokeWidth}};
  for (const auto& [name, target] : fields) {
    const pugi::xml_node value = font.child(name);
    if (!value) continue;
    NumberDoubt doubt;
    // A plain pointer, because a lambda cannot capture a structured binding before C++20.
    std::int32_t* field = target;
    NamingElement(value, [&] { *field = SetWidth(ElementText(value), defaultUnit, mode, &doubt); });
    if (numbers) numbers->Report(doubt, NumberWarnings::Value::Size, value);
  }
}

pugi::xml_node FindPinMap(pugi::xml_node compDef) {
  // A missing attachedPattern needs no check: child on a null node returns a null node.
  return compDef.child("attachedPattern").child("padPinMap");
}

}  // namespace velmora::pcad
