#include "kicad/modern/board/Fills.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::kicad::pcb {

namespace {

using board::TVertex;

// The ring without repeated consecutive corners and without a closing corner
// equal to the first.
std::vector<TVertex> Clean(const std::vector<TVertex>& ring) {
  std::vector<TVertex> out;
  out.reserve(ring.size());
  for (const TVertex& v : ring) {
    if (!out.empty() && out.back().X == v.X && out.back().Y == v.Y) continue;
    out.push_back(v);
  }
  while (out.size() > 1 && out.front().X == out.back().X && out.front().Y == out.back().Y) {
    out.pop_back();
  }
  return out;
}

}  // namespace

double SignedArea2(const std::vector<TVertex>& ring) {
  double sum = 0;
  for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
    const TVertex& a = ring[i];
    const TVertex& b = ring[(i + 1) % n];
    sum += a.X * b.Y - b.X * a.Y;
  }
  return sum;
}

std::optional<JoinedOutline> JoinHoles(const std::vector<TVertex>& outline,
                                       const std::vector<std::vector<TVertex>>& holes) {
  JoinedOutline result;
  result.points = Clean(outline);
  if (result.points.size() < 3 || SignedArea2(result.points) == 0) return std::nullopt;
  const bool outerPositive = SignedArea2(result.points) > 0;

  // Holes are joined from the one reaching furthest right: a ray from its
  // right-most corner to the right meets only the outline and holes joined
  // already, so the slit along it crosses nothing.
  struct Hole {
    std::vector<TVertex> ring;
    std::size_t rightmost;
  };
  std::vector<Hole> pending;
  for (const auto& h : holes) {
    std::vector<TVertex> ring = Clean(h);
    if (ring.size() < 3 || SignedArea2(ring) == 0) {
      ++result.skippedHoles;
      continue;
    }
    // A hole runs the other way round from its outline.
    if ((SignedArea2(ring) > 0) == outerPositive) std::reverse(ring.begin(), ring.end());
    std::size_t r = 0;
    for (std::size_t i = 1; i < ring.size(); ++i) {
      if (ring[i].X > ring[r].X) r = i;
    }
    pending.push_back({std::move(ring), r});
  }
  std::sort(pending.begin(), pending.end(), [](const Hole& a, const Hole& b) {
    return a.ring[a.rightmost].X > b.ring[b.rightmost].X;
  });

  std::vector<TVertex>& outer = result.points;
  for (const Hole& hole : pending) {
    const TVertex h = hole.ring[hole.rightmost];
    double bestX = std::numeric_limits<double>::infinity();
    std::size_t bestEdge = outer.size();
    for (std::size_t i = 0, n = outer.size(); i < n; ++i) {
      const TVertex& a = outer[i];
      const TVertex& b = outer[(i + 1) % n];
      if ((a.Y > h.Y) == (b.Y > h.Y)) continue;
      const double x = a.X + (h.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
      if (x >= h.X && x < bestX) {
        bestX = x;
        bestEdge = i;
      }
    }
    // An even number of crossings to the right: the hole is not inside.
    std::size_t crossings = 0;
    for (std::size_t i = 0, n = outer.size(); i < n; ++i) {
      const TVertex& a = outer[i];
      const TVertex& b = outer[(i + 1) % n];
      if ((a.Y > h.Y) == (b.Y > h.Y)) continue;
      if (a.X + (h.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y) >= h.X) ++crossings;
    }
    if (bestEdge == outer.size() || crossings % 2 == 0) {
      ++result.skippedHoles;
      continue;
    }
    const TVertex p{bestX, h.Y};
    std::vector<TVertex> joined;
    joined.reserve(outer.size() + hole.ring.size() + 3);
    joined.insert(joined.end(), outer.begin(), outer.begin() + static_cast<long>(bestEdge) + 1);
    joined.push_back(p);
    for (std::size_t k = 0; k <= hole.ring.size(); ++k) {
      joined.push_back(hole.ring[(hole.rightmost + k) % hole.ring.size()]);
    }
    joined.push_back(p);
    joined.insert(joined.end(), outer.begin() + static_cast<long>(bestEdge) + 1, outer.end());
    outer = std::move(joined);
  }
  return result;
}

}  // namespace velmora::kicad::pcb
