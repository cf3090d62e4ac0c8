/*
 * Picks the text and placement for a footprint's reference and value, and converts a text's board
 * offset into the footprint's own frame. The conversion first undoes the X negation of a flipped
 * module, then the rotation.
 */
#include "board/FootprintTextFrame.h"

#include <cmath>
#include <numbers>

#include "pcad/Numbers.h"

namespace velmora::board {

FramePoint FootprintTextFramePoint(const THPCBModule& module, const pcad::HTextValue& text) {
  // The offset as seen on the board, Y down.
  const std::int64_t x = module.Flipped == 1 ? -std::int64_t{text.PositionX} : text.PositionX;
  const std::int64_t y = text.PositionY;
  // Turned back by the footprint's angle: the inverse of (x c + y s, y c - x s).
  switch ((module.Rotation % 3600 + 3600) % 3600) {
    // Rotation counts tenths of a degree and may be negative: -900 arrives here as 2700. Quarter
    // turns only swap and negate integers, so nothing is rounded.
    case 0:
      return {x, y};
    case 900:
      return {-y, x};
    case 1800:
      return {-x, -y};
    case 2700:
      return {y, -x};
    default:
      break;
  }
  // Rotation 450 gives t = pi/4, so the offset (100, 0) becomes 70.71 on both axes and rounds to
  // (71, 71).
  const long double t = module.Rotation / 1800.0L * std::numbers::pi_v<long double>;
  const long double c = std::cos(t), s = std::sin(t);
  return {static_cast<std::int64_t>(pcad::RoundHalfEven(x * c - y * s)),
          static_cast<std::int64_t>(pcad::RoundHalfEven(x * s + y * c))};
}

namespace {

PlacedFootprintText Placed(const pcad::HTextValue& text, const std::string& justify,
                           const std::optional<pcad::HTextValue>& placement,
                           const std::string& placementJustify) {
  if (!placement) return {text, justify};
  PlacedFootprintText placed{*placement, placementJustify};
  // Only the string comes from the module's own text; the rest stays as the placement has it.
  placed.text.Text = text.Text;
  return placed;
}

}  // namespace

PlacedFootprintText PlacedReference(const THPCBModule& module) {
  return Placed(module.Name, module.NameJustify, module.NamePlacement, module.NamePlacementJustify);
}

PlacedFootprintText PlacedValue(const THPCBModule& module) {
  return Placed(module.Value, module.ValueJustify, module.ValuePlacement,
                module.ValuePlacementJustify);
}

}  // namespace velmora::board
