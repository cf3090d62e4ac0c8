#pragma once

#include <algorithm>
#include <cstdint>

namespace velmora::pcad {

// The corner a board or a schematic sheet is moved from when it is placed on its
// legacy sheet, found from the objects' own positions only.
struct SheetCorner {
  std::int32_t left = 0;      // the smallest positive X, or the given stand-in
  std::int32_t top = 0;       // the smaller of 0 and the smallest Y
  bool anyPositiveX = false;  // whether left is an object's X
};

// objects holds pointers (or owning pointers) to objects with PositionX and
// PositionY. A positive X beyond noPositiveX leaves left at noPositiveX.
template <class Objects>
SheetCorner FindSheetCorner(const Objects& objects, std::int32_t noPositiveX) {
  SheetCorner corner{noPositiveX, 0, false};
  for (const auto& object : objects) {
    corner.top = std::min(corner.top, object->PositionY);
    if (object->PositionX > 0) {
      corner.left = std::min(corner.left, object->PositionX);
      corner.anyPositiveX = true;
    }
  }
  return corner;
}

// The smallest sheet either legacy file is given: 11700 by 8267, A4 landscape in
// mils.
inline constexpr std::int32_t kMinimumSheetWidth = 11700;
inline constexpr std::int32_t kMinimumSheetHeight = 8267;

}  // namespace velmora::pcad
