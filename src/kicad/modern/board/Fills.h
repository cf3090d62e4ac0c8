#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/TVertex.h"

namespace velmora::kicad::pcb {

// One poured area as KiCad stores a zone fill: a single outline without holes,
// each hole joined to it by a cut (a zero-width slit there and back).
// Coordinates in board units.
struct JoinedOutline {
  std::vector<board::TVertex> points;
  // Holes that could not be joined (not inside the outline, or degenerate).
  int skippedHoles = 0;
};

// The island outline with its cutouts joined in; none when the outline
// encloses no area (fewer than three distinct corners).
std::optional<JoinedOutline> JoinHoles(const std::vector<board::TVertex>& outline,
                                       const std::vector<std::vector<board::TVertex>>& holes);

// Twice the signed area (positive counter-clockwise in a Y-up frame).
double SignedArea2(const std::vector<board::TVertex>& ring);

}  // namespace velmora::kicad::pcb
