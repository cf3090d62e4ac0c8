/*
 * Writes one LibSymbol as a KiCad symbol S-expression. WriteLibSymbol opens the symbol, writes its
 * flags and properties through WriteProperty, then nests one sub-symbol per unit holding the
 * unit's graphics and pins. Open and Close calls must balance, since each list lands inside
 * whichever list is still open.
 */
#include "kicad/modern/schematic/SymbolWriter.h"

#include <string>

#include "kicad/modern/schematic/Drawing.h"

namespace velmora::kicad::schematic {

namespace {

void NoUuid(SExprWriter&) {}

void WritePin(SExprWriter& w, const LibPin& pin) {
  w.Open("pin").Symbol(pin.type).Symbol(pin.style);
  // The at list is still open after the angle, so the next Close ends it and not the pin.
  w.Open("at").Number(Mm(pin.x), kDecimals).Number(Mm(pin.y), kDecimals).Number(pin.angle, 1);
  w.Close();
  w.ListNumber("length", Mm(pin.length), kDecimals);
  if (pin.hidden) w.Symbol("hide");
  w.Open("name").String(pin.name);
  WriteEffects(w, 0, {}, false);
  w.Close();
  w.Open("number").String(pin.number);
  WriteEffects(w, 0, {}, false);
  w.Close();
  w.Close();
}

void WriteEmptyBox(SExprWriter& w) {
  // The corners are already in millimetres, so Mm is not applied; they span a 5.08 mm square
  // centred on the origin.
  w.Open("rectangle").ListXY("start", -2.54, 2.54, kDecimals).ListXY("end", 2.54, -2.54, kDecimals);
  w.Open("stroke").ListNumber("width", 0.254, kDecimals).List("type", "default").Close();
  w.Open("fill").List("type", "none").Close();
  w.Close();
}

}  // namespace

// Expects x and y already converted to millimetres; placement supplies only rotation,
// justification and height, and its own position is not read. A null placement gives default
// justification and height 0.
void WriteProperty(SExprWriter& w, std::string_view name, std::string_view value, double x,
                   double y, const design::Text* placement, bool hidden) {
  const TextPlacement p =
      placement ? PlacementOf(placement->rotation, placement->justify) : TextPlacement{};
  w.Open("property").String(name).String(value);
  w.Open("at").Number(x, kDecimals).Number(y, kDecimals).Number(p.angle, 1).Close();
  WriteEffects(w, placement ? placement->height : 0, p, hidden);
  w.Close();
}

void WriteLibSymbol(SExprWriter& w, const LibSymbol& symbol, std::string_view name,
                    std::string_view libraryName, Transcoder& strings) {
  w.Open("symbol").String(name);
  if (symbol.power) w.Open("power").Close();
  if (symbol.hidePinNumbers) w.Open("pin_numbers").Symbol("hide").Close();
  // Written even when names are shown, because the list also carries the offset; pin_numbers above
  // appears only to hide them.
  w.Open("pin_names").ListNumber("offset", 1.016, kDecimals);
  if (symbol.hidePinNames) w.Symbol("hide");
  w.Close();
  w.List("exclude_from_sim", "no").List("in_bom", symbol.power ? "no" : "yes");
  w.List("on_board", symbol.power ? "no" : "yes");
  const auto at = [](const design::Attribute* a) {
    return a ? std::pair{Mm(a->placement.at.x), Mm(a->placement.at.y)} : std::pair{0.0, 0.0};
  };
  const auto [rx, ry] = at(symbol.referencePlacement);
  WriteProperty(w, "Reference", symbol.reference, rx, ry,
                symbol.referencePlacement ? &symbol.referencePlacement->placement : nullptr,
                symbol.power);
  const auto [vx, vy] = at(symbol.valuePlacement);
  WriteProperty(w, "Value", symbol.value, vx, vy,
                symbol.valuePlacement ? &symbol.valuePlacement->placement : nullptr, false);
  // A symbol without a pattern keeps an empty footprint instead of a bare "LIB:".
  const std::string footprint =
      symbol.footprint.empty() ? std::string() : std::string(libraryName) + ":" + symbol.footprint;
  WriteProperty(w, "Footprint", footprint, 0, 0, nullptr, true);
  WriteProperty(w, "Datasheet", "", 0, 0, nullptr, true);
  WriteProperty(w, "Description", symbol.description, 0, 0, nullptr, true);
  for (const auto& property : symbol.properties) {
    WriteProperty(w, property.name, property.value, Mm(property.placement.at.x),
                  Mm(property.placement.at.y), &property.placement, !property.visible);
  }
  // Unit sub-symbols carry the bare name, whatever library prefix the symbol has.
  const std::size_t colon = name.find(':');
  // "LIB:NAME" gives "NAME", whose second unit (u = 1) is then written as "NAME_2_1".
  const std::string_view bare = colon == std::string_view::npos ? name : name.substr(colon + 1);
  const Frame frame;
  for (std::size_t u = 0; u < symbol.units.size(); ++u) {
    const LibUnit& unit = symbol.units[u];
    w.Open("symbol").String(std::string(bare) + "_" + std::to_string(u + 1) + "_1");
    if (symbol.emptyBox) WriteEmptyBox(w);
    // A unit without a drawing still gets its sub-symbol and pins, so unit numbers stay in step
    // with PlacedLink::unit.
    if (unit.drawing) {
      WriteGraphics(w, unit.drawing->graphics, frame, strings, true, NoUuid);
    }
    for (const LibPin& pin : unit.pins) WritePin(w, pin);
    w.Close();
  }
  w.Close();
}

}  // namespace velmora::kicad::schematic
