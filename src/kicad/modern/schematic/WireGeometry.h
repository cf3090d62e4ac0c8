#pragma once

#include <algorithm>
#include <cstdint>

#include "schematic/design/Design.h"

// Where points lie on a sheet's wires and buses.
namespace velmora::kicad::schematic {

namespace design = velmora::schematic::design;

// True when p lies on the segment strictly between its ends.
inline bool Inside(const design::Segment& s, design::Point p) {
  if (p == s.start || p == s.end) return false;
  const std::int64_t dx = static_cast<std::int64_t>(s.end.x) - s.start.x;
  const std::int64_t dy = static_cast<std::int64_t>(s.end.y) - s.start.y;
  const std::int64_t px = static_cast<std::int64_t>(p.x) - s.start.x;
  const std::int64_t py = static_cast<std::int64_t>(p.y) - s.start.y;
  if (dx * py - dy * px != 0) return false;
  const std::int64_t dot = px * dx + py * dy;
  return dot > 0 && dot < dx * dx + dy * dy;
}

inline bool OnSegment(const design::Segment& s, design::Point p) {
  return p == s.start || p == s.end || Inside(s, p);
}

// The point of segment s nearest to p, on the wire (an end for a slanted wire,
// whose inner points rarely fall on the grid).
inline design::Point OnWire(const design::Segment& s, design::Point p) {
  if (s.start.y == s.end.y) {
    return {std::clamp(p.x, std::min(s.start.x, s.end.x), std::max(s.start.x, s.end.x)), s.start.y};
  }
  if (s.start.x == s.end.x) {
    return {s.start.x, std::clamp(p.y, std::min(s.start.y, s.end.y), std::max(s.start.y, s.end.y))};
  }
  return s.start;
}

}  // namespace velmora::kicad::schematic
