#pragma once

#include <vector>

#include "preview/SvgText.h"

namespace velmora::preview {

// Where one library entry goes on the sheet: the shift of its drawing and the
// point of its name (centred below it).
struct GridCell {
  double dx, dy;
  double nameX, nameY;
};

// Lays entries out in a grid of about as many columns as rows, each column
// as wide and each row as tall as its largest entry, with room for a name of
// nameSize below each. Empty boxes take the room of a name.
std::vector<GridCell> LayOutGrid(const std::vector<Box>& entries, double nameSize);

// A name size that suits entries of these boxes: about a tenth of a typical
// entry, never below floor.
double NameSizeFor(const std::vector<Box>& entries, double floor);

}  // namespace velmora::preview
