#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "pcad/Geometry.h"
#include "schematic/design/Design.h"

namespace velmora::kicad::schematic {

namespace design = velmora::schematic::design;

// KiCad schematics and symbols hold 100 nm units, so mils (0.0254 mm) are exact
// with 4 decimals.
inline constexpr int kDecimals = 4;
inline double Mm(double mils) { return mils * 0.0254; }

// Tenths of a degree as whole degrees in [0, 360).
inline double Degrees(std::int32_t tenths) {
  double d = std::fmod(tenths / 10.0, 360.0);
  return d < 0 ? d + 360.0 : d;
}

// The placement of a symbol as KiCad knows it: 0, 90, 180 or 270 degrees,
// then a left-right mirror.
struct Orientation {
  int quarterTurns = 0;
  bool mirror = false;
};

// P-CAD rotates a symbol, then flips it left-right; KiCad's (at x y angle)
// (mirror y) does the same. Angles off the quarter turns go to the nearest one.
inline Orientation OrientationOf(const design::PlacedSymbol& symbol) {
  const double quarters = std::round(Degrees(symbol.rotation) / 90.0);
  return {static_cast<int>(quarters) % 4, symbol.flipped};
}

// point rotated counter-clockwise by quarter turns about the origin, in a Y-up frame.
inline design::Point RotateQuarters(design::Point p, int quarterTurns) {
  switch (quarterTurns & 3) {
    case 1:
      return {-p.y, p.x};
    case 2:
      return {-p.x, -p.y};
    case 3:
      return {p.y, -p.x};
    default:
      return p;
  }
}

// A point of a symbol definition placed on the sheet (P-CAD axes).
inline design::Point PlaceOnSheet(const design::PlacedSymbol& symbol, const Orientation& o,
                                  design::Point local) {
  design::Point p = RotateQuarters(local, o.quarterTurns);
  if (o.mirror) p.x = -p.x;
  return {symbol.at.x + p.x, symbol.at.y + p.y};
}

// The end of a pin where wires connect, in its symbol definition's axes.
inline design::Point PinConnection(const design::SymbolPin& pin) {
  // Rounded as an offset from the pin, so the pin's own position never moves.
  const pcad::CirclePoint<double> end =
      pcad::PointAtRadians(0.0, 0.0, static_cast<double>(pin.length),
                           Degrees(pin.rotation) * std::numbers::pi / 180.0, pcad::YAxis::Up);
  const double dx = pin.flipped ? -end.x : end.x;
  return {pin.at.x + static_cast<std::int32_t>(std::lround(dx)),
          pin.at.y + static_cast<std::int32_t>(std::lround(end.y))};
}

// KiCad's pin angle: from the connection point towards the body, in degrees.
inline double PinAngle(const design::SymbolPin& pin) {
  double towardsOutside = Degrees(pin.rotation);
  if (pin.flipped) towardsOutside = std::fmod(540.0 - towardsOutside, 360.0);
  return std::fmod(towardsOutside + 180.0, 360.0);
}

}  // namespace velmora::kicad::schematic
