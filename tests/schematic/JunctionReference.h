#pragma once
// The junction reconstruction written step by step as the converter defines it,
// with no index: every line against every other line of its net, and each
// candidate point against every line of another net. The fast form in
// schematic/JunctionReconstruction must give exactly the same junctions.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "schematic/THSCH.h"
#include "schematic/THSCHJunction.h"
#include "schematic/THSCHLine.h"

namespace velmora::schematic::reference {

using Wide = __int128;

inline Wide Rounded(Wide numerator, Wide denominator) {
  return static_cast<Wide>(
      std::nearbyintl(static_cast<long double>(numerator) / static_cast<long double>(denominator)));
}

inline bool LineIntersection(Wide x1, Wide y1, Wide x2, Wide y2, Wide x3, Wide y3, Wide x4, Wide y4,
                             Wide& x, Wide& y) {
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
    if (sheet.Objects[k]->ObjectKind != Kind::Line || k == i) continue;
    const auto& o = static_cast<const THSCHLine&>(*sheet.Objects[k]);
    if (o.NetName != l.NetName) continue;
    Wide x = 0;
    Wide y = 0;
    if (!reference::LineIntersection(l.PositionX, l.PositionY, l.EndX, l.EndY, o.PositionX,
                                     o.PositionY, o.EndX, o.EndY, x, y)) {
      continue;
    }
    if (!reference::PointOnLine(x, y, l)) continue;
    bool rejected = false;
    for (const auto& object : sheet.Objects) {
      if (object->ObjectKind != Kind::Line) continue;
      const auto& m = static_cast<const THSCHLine&>(*object);
      if (m.NetName != o.NetName && reference::PointOnLine(x, y, m)) rejected = true;
    }
    if (!rejected) {
      result = std::make_unique<THSCHJunction>();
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
    if (sheet.Objects[i]->ObjectKind != Kind::Line) continue;
    const auto& l = static_cast<const THSCHLine&>(*sheet.Objects[i]);
    if (auto j = reference::FindJunction(sheet, l, i)) sheet.Objects.push_back(std::move(j));
  }
}

// A sheet wired the way schematics are: nets of a few connected wires (with
// corners and T's) on a 100 mil grid, a few large nets, some unnamed buses and
// a few slanted wires, spread at a constant density over a square that grows
// with the count and that no wire leaves, with no junctions. The same seed
// gives the same sheet.
inline THSCH MakeWiringSheet(std::size_t wires, std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&](std::int32_t lo, std::int32_t hi) {
    return lo + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(hi - lo + 1));
  };
  const auto cells =
      std::max(100, static_cast<std::int32_t>(std::sqrt(static_cast<double>(wires)) * 6.0));
  const std::int32_t side = cells * 100;
  // A step from v that stays on the sheet, turned back at its edges.
  const auto within = [&](std::int32_t v, std::int32_t step) {
    return v + step < 0 || v + step > side ? v - step : v + step;
  };
  THSCH sheet;
  const auto add = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       const std::string& net, char type) {
    auto line = std::make_unique<THSCHLine>();
    line->LineType = type;
    line->PositionX = x1;
    line->PositionY = y1;
    line->EndX = x2;
    line->EndY = y2;
    line->NetName = net;
    line->Label.Text = net;
    sheet.Objects.push_back(std::move(line));
  };
  std::size_t netCount = 0;
  std::size_t items = 0;
  while (sheet.Objects.size() < wires) {
    // Every 50th item is a bus and every 100th a large net, so that small
    // sheets hold the same mix as large ones.
    const std::size_t kind = items++ % 100;
    if (kind % 50 == 0) {
      const std::int32_t length = pick(20, 80) * 100;
      const std::int32_t x = pick(0, cells - length / 100) * 100;
      const std::int32_t y = pick(0, cells - length / 100) * 100;
      if (pick(0, 1) == 0) {
        add(x, y, x + length, y, "", 'B');
      } else {
        add(x, y, x, y + length, "", 'B');
      }
      continue;
    }
    const bool large = kind == 1;
    const std::string net = "NET" + std::to_string(++netCount);
    const std::int32_t segments = large ? pick(40, 120) : pick(2, 8);
    const std::int32_t longest = large ? 30 : 10;
    struct Placed {
      std::int32_t x1, y1, x2, y2;
    };
    std::vector<Placed> placed;
    std::int32_t x = pick(0, cells) * 100;
    std::int32_t y = pick(0, cells) * 100;
    for (std::int32_t s = 0; s < segments && sheet.Objects.size() < wires; ++s) {
      if (!placed.empty()) {
        const Placed& from = placed[random() % placed.size()];
        if (pick(0, 9) < 3 && from.x1 != from.x2 && from.y1 == from.y2) {
          // A T off the middle of a horizontal wire.
          const std::int32_t lo = from.x1 < from.x2 ? from.x1 : from.x2;
          const std::int32_t hi = from.x1 < from.x2 ? from.x2 : from.x1;
          x = pick(lo / 100, hi / 100) * 100;
          y = from.y1;
        } else if (pick(0, 1) == 0) {
          x = from.x2;
          y = from.y2;
        } else {
          x = from.x1;
          y = from.y1;
        }
      }
      const std::int32_t length = pick(1, longest) * 100 * (pick(0, 1) == 0 ? 1 : -1);
      const std::int32_t direction = pick(0, 99);
      Placed p{x, y, x, y};
      if (direction < 2) {
        p.x2 = within(x, length);
        p.y2 = within(y, length * (pick(0, 1) == 0 ? 1 : -1));
      } else if (direction < 51) {
        p.x2 = within(x, length);
      } else {
        p.y2 = within(y, length);
      }
      placed.push_back(p);
      add(p.x1, p.y1, p.x2, p.y2, net, 'W');
    }
  }
  return sheet;
}

}  // namespace velmora::schematic::reference
