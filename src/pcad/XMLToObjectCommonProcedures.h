#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "pcad/ConversionMode.h"
#include "pcad/HTextValue.h"

namespace velmora::pcad {

// Axis letters: 'X' and 'Y' for coordinates (Y is negated as the mode says),
// ' ' for sizes, which are never negated.

// Why a number text reads as it does although it does not say so: it holds no
// number the rules can read (it reads as 0: "NaN", "1e999", "0x10", a bare
// unit, an empty text), or its unit letters are neither mil nor mm, or mm is
// written with an upper-case M (it reads as mils). text is the number as the
// file has it; only the first doubt of a reading is kept.
struct NumberDoubt {
  enum class Kind { None, NotANumber, OtherUnit };
  Kind kind = Kind::None;
  std::string text;
};

class NumberWarnings;

// A number text with its unit (mils, or millimetres when it ends in a lowercase
// "m") in the output units of mode. Never fails: a text without a readable
// number gives 0. doubt, when given, learns what the value does not show.
double StrToFloatUnits(std::string_view text, char axis, ConversionMode mode,
                       NumberDoubt* doubt = nullptr);
// StrToFloatUnits rounded (ties to even); throws Error when it does not fit in 32 bits.
std::int32_t StrToIntUnits(std::string_view text, char axis, ConversionMode mode);
// Cuts the next number with its unit from text (what follows stays in text);
// appends defaultUnit to a number that carries no unit letters.
std::string GetNumberWithUnit(std::string& text, std::string_view defaultUnit);
// The number times 10, rounded; leading blanks are skipped, nothing else.
// Throws Error for any other text, showing it as the file has it: the element
// text "_-90.0" fails with "\"-90.0\" is not a number".
std::int32_t StrToTenths(std::string_view text);
// text with every blank replaced by "_".
std::string ValidateName(std::string_view text);

// An out-of-range value fails with the number as the file has it.
std::int32_t SetWidth(std::string_view text, std::string_view defaultUnit, ConversionMode mode,
                      NumberDoubt* doubt = nullptr);
void SetPosition(std::string_view text, std::string_view defaultUnit, ConversionMode mode,
                 std::int32_t& x, std::int32_t& y, NumberDoubt* doubt = nullptr);
void SetDoublePosition(std::string_view text, std::string_view defaultUnit, ConversionMode mode,
                       double& x, double& y, NumberDoubt* doubt = nullptr);

// The text styles of a document, for SetFontProperty: for each trimmed "Name",
// the first element of the walk from the library's first textStyleDef through
// all of its later siblings (whatever their names). Build one per loaded document.
class TextStyleIndex {
 public:
  explicit TextStyleIndex(pugi::xml_node root);
  // The style element for an untrimmed style name, or none.
  pugi::xml_node Find(std::string_view styleName) const;

 private:
  std::unordered_map<std::string_view, pugi::xml_node> mStyles;
};

// Fills placement, visibility and font of text from a text element E; the style
// is looked up in styles.
// An error names the element that holds the bad value (the style's fontHeight
// for a font height); numbers warns about doubtful numbers, when given.
void SetTextParameters(pugi::xml_node element, HTextValue& text, std::string_view defaultUnit,
                       ConversionMode mode, const TextStyleIndex& styles,
                       NumberWarnings* numbers = nullptr);
void SetFontProperty(pugi::xml_node textStyleRef, HTextValue& text, std::string_view defaultUnit,
                     ConversionMode mode, const TextStyleIndex& styles,
                     NumberWarnings* numbers = nullptr);
// The padPinMap of a component definition's attachedPattern, or none.
pugi::xml_node FindPinMap(pugi::xml_node compDef);

}  // namespace velmora::pcad
