#pragma once

#include <cstdint>

#include "pcad/HTextValue.h"

namespace velmora::kicad::legacy {

// The point at which KiCad's legacy readers expect a text, which they anchor
// at its middle where P-CAD anchors it at its lower left corner.
struct TTextAnchor {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

// The anchor shifts of a text of L characters and height H, each rounded:
// A = H / 3, W = (L / 1.4) (H / 1.8), W2 = (L / 3.4) (H / 1.8).
struct TTextShift {
  std::int64_t A, W, W2;
};
TTextShift TextAnchorShift(const pcad::HTextValue& text);

// The anchor of a text in a footprint's or symbol's frame, turned with the
// frame by rotation (0, 900, 1800 or 2700; any other reads as 0).
TTextAnchor CorrectedTextPosition(const pcad::HTextValue& text, std::int32_t rotation);

// The anchor of a free board text: its own point plus the anchor shift
// (W, -A) of an unturned text, turned by rotation (counter-clockwise as seen,
// Y down). Unlike CorrectedTextPosition the point itself is never turned.
TTextAnchor CorrectedFreeTextPosition(const pcad::HTextValue& text, std::int32_t rotation);

}  // namespace velmora::kicad::legacy
