#pragma once

#include <cstdint>
#include <string>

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

// Appends the lines, arcs and visible pins (with their names and numbers) of
// one part of a component at frame (what the library writer gives KiCad for
// that part); the box grows by what is drawn. Returns
// the number of items drawn.
std::size_t DrawSymbolPart(std::string& out, Box& box, const schematic::THSCHModule& module,
                           std::int32_t part, const SymbolFrame& frame,
                           const TextConverter& toUtf8);

}  // namespace velmora::preview
