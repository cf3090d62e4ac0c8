#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "preview/BoardDrawing.h"
#include "preview/SvgText.h"
#include "schematic/THSCHModule.h"

namespace velmora::preview {

// KiCad's schematic colours.
inline constexpr const char* kSheetBackground = "#F5F4EF";
inline constexpr const char* kBodyColour = "#840000";
inline constexpr const char* kPinNameColour = "#006464";
inline constexpr const char* kPinNumberColour = "#A90000";
inline constexpr const char* kFieldColour = "#006464";

// How a placed symbol maps its component's drawing (mils, Y up) onto the sheet
// (Y down): the sheet point plus the orientation matrix the schematic writer
// gives KiCad, worked out for any rotation.
struct SymbolFrame {
  double x = 0, y = 0;
  double a = 1, b = 0, c = 0, d = -1;

  static SymbolFrame Of(double x, double y, std::int32_t rotation, std::int32_t mirror);
  Point Apply(double lx, double ly) const { return {x + a * lx + b * ly, y + c * lx + d * ly}; }
  // True when the frame shows the drawing mirrored.
  bool Mirrors() const { return a * d - b * c > 0; }
};

// A pin as drawn: from its point on the body outwards by length in the
// direction of rotation (tenths of a degree), in the symbol's own axes (Y up).
struct PinShape {
  double x = 0, y = 0;
  std::int32_t rotation = 0;
  double length = 0;
  bool dot = false;
  std::string_view name;  // "~" or empty: none
  std::string_view number;
};

// An arc in the symbol's own axes: from start to end about the centre,
// counter-clockwise for a positive sweep, clockwise for a negative one, and
// for sweep 0 (a three-point arc) counter-clockwise; radius 0: the start's distance.
struct ArcShape {
  double cx = 0, cy = 0, radius = 0;
  double sx = 0, sy = 0, ex = 0, ey = 0;
  std::int32_t sweep = 0;
  double width = 0;
};

void DrawBodyLine(std::string& out, Box& box, Point a, Point b, double width,
                  const SymbolFrame& frame);
void DrawBodyArc(std::string& out, Box& box, const ArcShape& arc, const SymbolFrame& frame);
void DrawPin(std::string& out, Box& box, const PinShape& pin, const SymbolFrame& frame,
             const TextConverter& toUtf8);

// Appends the lines, arcs and visible pins (with their names and numbers) of
// one part of a component at frame (what the library writer gives KiCad for
// that part); the box grows by what is drawn. Returns
// the number of items drawn.
std::size_t DrawSymbolPart(std::string& out, Box& box, const schematic::THSCHModule& module,
                           std::int32_t part, const SymbolFrame& frame,
                           const TextConverter& toUtf8);

}  // namespace velmora::preview
