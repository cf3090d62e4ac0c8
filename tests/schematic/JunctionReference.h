#pragma once
// The junction reconstruction written step by step as the converter defines it,
// with no index: every line against every other line of its net, and each
// candidate point against every line of another net. The fast form in
// schematic/JunctionReconstruction must give exactly the same junctions.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "schematic/THSCH.h"
#include "schematic/THSCHJunction.h"
#include "schematic/THSCHLine.h"

namespace velmora::schematic::reference {

using Wide = __int128;

inline Wide Rounded(Wide numerator, Wide denominator) {
  return static_cast<Wide>(std::nearbyintl(static_cast<long double>(numerator) /
                                           static_cast<long double>(denominator)));
}

inline bool LineIntersection(Wide x1, Wide y1, Wide x2, Wide y2, Wide x3, Wide y3, Wide x4,
                             Wide y4, Wide& x, Wide& y) {
  const Wide a1 = y2 - y1;
  const Wide b1 = x1 - x2;
  const Wide c1 = x2 * y1 - x1 * y2;
  const Wide a2 = y4 - y3;
  const Wide b2 = x3 - x4;
  const Wide c2 = x4 * y3 - x3 * y4;
  const Wide d = a1 * b2 - a2 * b1;
  if (d == 0) return false;
  x = Rounded(b1 * c2 - b2 * c1, d);
  y = Rounded(a2 * c1 - a1 * c2, d);
  return true;
}

inline bool PointOnLine(Wide x, Wide y, const THSCHLine& m) {
  const Wide px = m.PositionX, py = m.PositionY, ex = m.EndX, ey = m.EndY;
  const Wide minX = px < ex ? px : ex, maxX = px < ex ? ex : px;
  const Wide minY = py < ey ? py : ey, maxY = py < ey ? ey : py;
  // The extent is tested first only so that the products stay within 128 bits.
  if (!(minX <= x && x <= maxX && minY <= y && y <= maxY)) return false;
  return x * (ey - py) + y * (px - ex) + (ex * py - px * ey) == 0;
}

inline std::unique_ptr<THSCHJunction> FindJunction(const THSCH& sheet, const THSCHLine& l,
                                                   std::size_t i) {
  std::unique_ptr<THSCHJunction> result;
  for (std::size_t k = 0; k < sheet.Objects.size(); ++k) {
    if (sheet.Objects[k]->ObjectKind != 'L' || k == i) continue;
    const auto& o = static_cast<const THSCHLine&>(*sheet.Objects[k]);
    if (o.NetName != l.NetName) continue;
    Wide x = 0;
    Wide y = 0;
    if (!LineIntersection(l.PositionX, l.PositionY, l.EndX, l.EndY, o.PositionX, o.PositionY,
                          o.EndX, o.EndY, x, y)) {
      continue;
    }
    if (!PointOnLine(x, y, l)) continue;
    bool rejected = false;
    for (const auto& object : sheet.Objects) {
      if (object->ObjectKind != 'L') continue;
      const auto& m = static_cast<const THSCHLine&>(*object);
      if (m.NetName != o.NetName && PointOnLine(x, y, m)) rejected = true;
    }
    if (!rejected) {
      result = std::make_unique<THSCHJunction>();
      result->ObjectKind = 'J';
      result->PositionX = static_cast<std::int32_t>(x);
      result->PositionY = static_cast<std::int32_t>(y);
      result->NetName = l.NetName;
    }
  }
  return result;
}

inline void ReconstructJunctions(THSCH& sheet) {
  const std::size_t n = sheet.Objects.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (sheet.Objects[i]->ObjectKind != 'L') continue;
    const auto& l = static_cast<const THSCHLine&>(*sheet.Objects[i]);
    if (auto j = FindJunction(sheet, l, i)) sheet.Objects.push_back(std::move(j));
  }
}

}  // namespace velmora::schematic::reference
