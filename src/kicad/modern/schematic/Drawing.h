#pragma once

#include <functional>
#include <string_view>

#include "kicad/modern/SExpr.h"
#include "kicad/modern/schematic/Geometry.h"
#include "kicad/modern/schematic/Strings.h"

namespace velmora::kicad::schematic {

// Where a point of the model goes in the file, in mm: the symbol library's
// axes (Y up, as P-CAD's) or a sheet's (Y down from the top of the page).
struct Frame {
  // Y of the page's top edge in mils; unused for a symbol.
  double top = 0;
  bool sheet = false;
  double X(double x) const { return Mm(x); }
  double Y(double y) const { return sheet ? Mm(top - y) : Mm(y); }
  // "(token x y)" of a point in whole mils: exactly the digits ListXY writes
  // for X and Y with kDecimals, without rounding doubles (a mil is 254 units
  // of 0.1 um), when the page's top is whole mils.
  void WritePoint(SExprWriter& w, std::string_view token, design::Point p) const {
    if (top != std::floor(top) || !(std::fabs(top) < 0x1p31)) {
      w.ListXY(token, X(p.x), Y(p.y), kDecimals);
      return;
    }
    const std::int64_t y = sheet ? static_cast<std::int64_t>(top) - p.y : p.y;
    w.ListFixed(token, {{std::int64_t{p.x} * 254, kDecimals}, {y * 254, kDecimals}});
  }
};

// A text's angle as KiCad keeps readable texts (0 or 90 degrees) with the
// justification turned with it.
struct TextPlacement {
  double angle = 0;
  std::string_view horizontal;  // "left", "right" or empty (centre)
  std::string_view vertical;    // "top", "bottom" or empty (centre)
};
TextPlacement PlacementOf(std::int32_t rotationTenths, std::string_view pcadJustify);

// (effects (font (size h h)) [(justify ...)] [(hide yes)]); heightMils 0 gives
// KiCad's 1.27 mm.
void WriteEffects(SExprWriter& w, std::int32_t heightMils, const TextPlacement& placement,
                  bool hidden);

// Lines, arcs, polygons and texts; angleTenths: lib texts carry their angle
// in tenths of a degree, sheet texts in degrees.
void WriteGraphics(SExprWriter& w, const design::Graphics& graphics, const Frame& frame,
                   Transcoder& strings, bool angleInTenths,
                   const std::function<void(SExprWriter&)>& uuid);

}  // namespace velmora::kicad::schematic
