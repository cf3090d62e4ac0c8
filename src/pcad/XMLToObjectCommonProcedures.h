#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <pugixml.hpp>

#include "pcad/HTextValue.h"

namespace velmora::pcad {

// Axis letters: 'X' and 'Y' for coordinates (Y is negated in modes "PCB" and
// "SCH"), ' ' for sizes, which are never negated.

// A number text with its unit (mils, or millimetres when it ends in a lowercase
// "m") in output units of ConversionMode. Never fails: a text without a readable
// number gives 0.
double StrToFloatUnits(std::string_view text, char axis);
// StrToFloatUnits rounded (ties to even); throws Error when it does not fit in 32 bits.
std::int32_t StrToIntUnits(std::string_view text, char axis);
// Cuts the next number with its unit from text (what follows stays in text);
// appends defaultUnit to a number that carries no unit letters.
std::string GetNumberWithUnit(std::string& text, std::string_view defaultUnit);
// The number times 10, rounded; leading blanks are skipped, nothing else.
// Throws Error ("\"_-90.0\" is not a number") for any other text.
std::int32_t StrToTenths(std::string_view text);
// text with every blank replaced by "_".
std::string ValidateName(std::string_view text);

std::int32_t SetWidth(std::string_view text, std::string_view defaultUnit);
std::int32_t SetHeight(std::string_view text, std::string_view defaultUnit);
void SetPosition(std::string_view text, std::string_view defaultUnit, std::int32_t& x,
                 std::int32_t& y);
void SetDoublePosition(std::string_view text, std::string_view defaultUnit, double& x, double& y);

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

// Fills placement, visibility and font of text from a text element E. With a
// style index the style is looked up there; without one the document is walked.
void SetTextParameters(pugi::xml_node element, HTextValue& text, std::string_view defaultUnit,
                       const TextStyleIndex* styles = nullptr);
void SetFontProperty(pugi::xml_node textStyleRef, HTextValue& text, std::string_view defaultUnit,
                     const TextStyleIndex* styles = nullptr);
// The anchor shifts of a text of L characters and height H, each rounded:
// A = H / 3, W = (L / 1.4) (H / 1.8), W2 = (L / 3.4) (H / 1.8).
struct TTextShift {
  std::int64_t A, W, W2;
};
TTextShift TextAnchorShift(const HTextValue& text);
// Sets CorrectedX/CorrectedY, the anchor at which KiCad expects the text.
void CorrectTextPosition(HTextValue& text, std::int32_t rotation);
// The padPinMap of a component definition's attachedPattern, or none.
pugi::xml_node FindPinMap(pugi::xml_node compDef);

}  // namespace velmora::pcad
