#pragma once

#include <string>
#include <string_view>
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

// One entry of a library sheet: its name and its drawing at its own origin,
// with the box the drawing covers.
struct GridEntry {
  std::string name;
  std::string drawing;
  Box box;
};

// Lays the entries out in a grid and appends each as <g class="cls"
// data-name=... transform=...> (plus groupAttributes) holding its drawing,
// its name centred below it in nameFill, names at least nameFloor high.
// Returns the box the whole sheet covers.
Box AppendGrid(std::string& out, const std::vector<GridEntry>& entries, const char* cls,
               std::string_view groupAttributes, const char* nameFill, double nameFloor,
               const TextConverter& toUtf8);

}  // namespace velmora::preview
