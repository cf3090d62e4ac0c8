#pragma once

#include <cstdint>

#include "board/THPCBComponent.h"
#include "board/THPCBModule.h"
#include "preview/BoardLayers.h"
#include "preview/SvgText.h"

namespace velmora::preview {

// Where the objects of a footprint go: its origin and its rotation (tenths of
// a degree, counter-clockwise as seen with Y down, as KiCad turns footprints).
// The identity for top-level board objects.
struct Placement {
  double x = 0, y = 0;
  double cos = 1, sin = 0;

  static Placement Of(double x, double y, std::int32_t rotation);
  Point Apply(double lx, double ly) const {
    return {x + lx * cos + ly * sin, y + ly * cos - lx * sin};
  }
};

// Draws one board object at placement into its layer's bucket. topLevel: a
// board object rather than one of a footprint (only top-level copper lines
// are tracks). A footprint draws its contents, reference and value.
// moduleRotation turns pads as the writer does. Cutouts draw nothing (KiCad
// gets nothing for them).
void DrawBoardObject(LayerCanvas& canvas, const board::THPCBComponent& object,
                     const Placement& placement, std::int32_t moduleRotation, bool topLevel,
                     const TextConverter& toUtf8);

// Draws a footprint's contents, reference and value with its origin at placement.
void DrawFootprint(LayerCanvas& canvas, const board::THPCBModule& module,
                   const Placement& placement, const TextConverter& toUtf8);

}  // namespace velmora::preview
