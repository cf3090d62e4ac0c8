#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kicad/modern/schematic/Connectivity.h"
#include "kicad/modern/schematic/WireGeometry.h"

namespace velmora::kicad::schematic {

// The buses of a sheet by the line they run along, so that each wire end
// meets only its own.
class BusLines {
 public:
  explicit BusLines(const design::Sheet& sheet) {
    for (const auto& bus : sheet.buses) {
      const design::Segment& b = bus.segment;
      if (b.start.x == b.end.x) {
        mByX.push_back({b.start.x, &b});
      } else if (b.start.y == b.end.y) {
        mByY.push_back({b.start.y, &b});
      } else {
        mSlanted.push_back(&b);
      }
    }
    const auto less = [](const Along& a, const Along& b) { return a.at < b.at; };
    std::sort(mByX.begin(), mByX.end(), less);
    std::sort(mByY.begin(), mByY.end(), less);
  }
  bool Empty() const { return mByX.empty() && mByY.empty() && mSlanted.empty(); }

  // Pulls each end of segment that lies on a bus back from it by an entry of
  // 100 mils (half the wire when it is shorter), added to entries.
  void StopShort(design::Segment& segment, std::vector<BusEntryLine>& entries) const {
    for (design::Point* end : {&segment.start, &segment.end}) {
      if (!OnLine(mByX, end->x, *end) && !OnLine(mByY, end->y, *end) && !OnSlanted(*end)) continue;
      const design::Point other = end == &segment.start ? segment.end : segment.start;
      const double dx = other.x - end->x;
      const double dy = other.y - end->y;
      const double length = std::hypot(dx, dy);
      if (length < 2) continue;
      const double step = std::min(100.0, std::floor(length / 2));
      const design::Point pulled{
          end->x + static_cast<std::int32_t>(std::lround(dx / length * step)),
          end->y + static_cast<std::int32_t>(std::lround(dy / length * step))};
      entries.push_back({pulled, *end});
      *end = pulled;
    }
  }

 private:
  struct Along {
    std::int32_t at;
    const design::Segment* bus;
  };
  static bool OnLine(const std::vector<Along>& buses, std::int32_t at, design::Point p) {
    const auto before = [](const Along& a, std::int32_t v) { return a.at < v; };
    for (auto it = std::lower_bound(buses.begin(), buses.end(), at, before);
         it != buses.end() && it->at == at; ++it) {
      if (OnSegment(*it->bus, p)) return true;
    }
    return false;
  }
  bool OnSlanted(design::Point p) const {
    return std::any_of(mSlanted.begin(), mSlanted.end(),
                       [&](const design::Segment* b) { return OnSegment(*b, p); });
  }

  std::vector<Along> mByX, mByY;
  std::vector<const design::Segment*> mSlanted;
};

}  // namespace velmora::kicad::schematic
