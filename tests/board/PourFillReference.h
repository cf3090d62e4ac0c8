#pragma once
// The copper pour fill step by step as first described: every edge on every
// scan line, every triangle for every piece. Slow; tests compare the product's
// fast form against it.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/PCBPolygons.h"
#include "board/THPCBLine.h"
#include "board/Triangulate.h"

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace velmora::board::reference {

// One triangle side in scan coordinates: u is the axis the scan line steps along, w the axis it
// runs along. Where u1 and u2 differ, the side follows w = k * u + q; k and q stay 0 until
// HatchTriangles computes them.
struct Edge {
  double u1, w1, u2, w2, k, q;
};

inline bool PointInSegmentBox(const TVertex& a, const TVertex& b, double x, double y) {
  return std::fmin(a.X, b.X) <= x && x <= std::fmax(a.X, b.X) && std::fmin(a.Y, b.Y) <= y &&
         y <= std::fmax(a.Y, b.Y);
}

// Compares the signs of three cross products, so either winding works. For (0,0), (4,0), (0,4) and
// the point (1,1) they are 4, 8 and 4: one sign, inside. A zero means the point is on the line
// through a side, and then the side's box decides, so borders count as inside.
inline bool PointInTriangle(const TTriangle& t, double x, double y) {
  const TVertex p[4] = {t.P1, t.P2, t.P3, t.P1};
  double previous = 0;
  for (int i = 0; i < 3; ++i) {
    const double d = (y - p[i].Y) * (p[i + 1].X - p[i].X) - (x - p[i].X) * (p[i + 1].Y - p[i].Y);
    if (d == 0) return reference::PointInSegmentBox(p[i], p[i + 1], x, y);
    if (i > 0 && d * previous < 0) return false;
    previous = d;
  }
  return true;
}

inline bool PointInTriangles(const TTriangleArray& triangles, double x, double y) {
  for (const TTriangle& t : triangles) {
    if (reference::PointInTriangle(t, x, y)) return true;
  }
  return false;
}

// Exact equality is enough for corners shared by triangles, whose stored values are identical.
// Crossings that differ only by rounding both stay.
inline void AddUniqueDouble(std::vector<double>& values, double c) {
  for (double v : values) {
    if (v == c) return;
  }
  values.push_back(c);
}

// Exchange sort.
inline void SortDoubles(std::vector<double>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = i + 1; j < values.size(); ++j) {
      if (values[j] < values[i]) std::swap(values[i], values[j]);
    }
  }
}

inline void AppendEdges(const TTriangleArray& triangles, bool horizontal,
                        std::vector<Edge>& edges) {
  for (const TTriangle& t : triangles) {
    // The first corner is repeated so that p[i + 1] closes the triangle at i = 2.
    const TVertex p[4] = {t.P1, t.P2, t.P3, t.P1};
    for (int i = 0; i < 3; ++i) {
      if (horizontal) {
        edges.push_back({p[i].Y, p[i].X, p[i + 1].Y, p[i + 1].X, 0, 0});
      } else {
        edges.push_back({p[i].X, p[i].Y, p[i + 1].X, p[i + 1].Y, 0, 0});
      }
    }
  }
}

// Rounds by the current mode, by default halves to even: 2.5 gives 2 and 3.5 gives 4.
inline std::int32_t R(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

inline void HatchTriangles(const TTriangleArray& o, const TTriangleArray& c,
                           std::vector<std::unique_ptr<THPCBLine>>& fillLines, bool horizontal,
                           double spacing, std::int32_t width, std::int32_t pcadLayer,
                           std::int32_t kicadLayer, std::int32_t timeStamp) {
  std::vector<Edge> edges;
  // The range is taken from the outline's edges before the cutouts' edges are added. Otherwise a
  // cutout reaching past the outline would move the first scan line and shift all the others.
  reference::AppendEdges(o, horizontal, edges);
  double uMin = 1.7e308, uMax = -1.7e308;
  for (const Edge& e : edges) {
    uMin = std::fmin(uMin, std::fmin(e.u1, e.u2));
    uMax = std::fmax(uMax, std::fmax(e.u1, e.u2));
  }
  reference::AppendEdges(c, horizontal, edges);
  for (Edge& e : edges) {
    // A side with equal u values runs along the scan line. It would divide by zero here, and it is
    // left out of the crossings below as well.
    if (e.u1 != e.u2) {
      e.k = (e.w1 - e.w2) / (e.u1 - e.u2);
      e.q = e.w1 - e.k * e.u1;
    }
  }
  double u = uMin;
  // Starts on uMin and stops before uMax: a range of 0 to 100 with spacing 25 scans 0, 25, 50 and
  // 75. Without outline triangles uMin exceeds uMax and nothing is scanned.
  while (u < uMax) {
    std::vector<double> s;
    for (const Edge& e : edges) {
      if (e.u1 != e.u2 && std::fmin(e.u1, e.u2) <= u && u <= std::fmax(e.u1, e.u2)) {
        // At a corner the stored value is used instead of the line equation, so sides that meet
        // there give the same number and AddUniqueDouble merges them.
        if (u == e.u1) {
          reference::AddUniqueDouble(s, e.w1);
        } else if (u == e.u2) {
          reference::AddUniqueDouble(s, e.w2);
        } else {
          const double w = e.k * u + e.q;
          if (std::fmin(e.w1, e.w2) <= w && w <= std::fmax(e.w1, e.w2))
            reference::AddUniqueDouble(s, w);
        }
      }
    }
    reference::SortDoubles(s);
    // The size check comes first because size() - 2 is unsigned and would wrap for fewer than two
    // crossings.
    for (std::size_t i = 0; s.size() >= 2 && i <= s.size() - 2; ++i) {
      const double m = (s[i] + s[i + 1]) / 2;
      const double x = horizontal ? m : u;
      const double y = horizontal ? u : m;
      if (reference::PointInTriangles(o, x, y) && !reference::PointInTriangles(c, x, y)) {
        auto line = std::make_unique<THPCBLine>();
        line->PCadLayer = pcadLayer;
        line->KiCadLayer = kicadLayer;
        line->Width = width;
        line->TimeStamp = timeStamp;
        if (horizontal) {
          line->PositionX = R(s[i]);
          line->PositionY = R(u);
          line->EndX = R(s[i + 1]);
          line->EndY = R(u);
        } else {
          line->PositionX = R(u);
          line->PositionY = R(s[i]);
          line->EndX = R(u);
          line->EndY = R(s[i + 1]);
        }
        fillLines.push_back(std::move(line));
      }
    }
    u = u + spacing;
  }
}

// The fill of one island with the same triangulation as the product; expects
// outlines that triangulate and a positive spacing.
inline void FillCopperPour(const std::vector<TVertex>& outline,
                           const std::vector<std::vector<TVertex>>& cutouts,
                           std::vector<std::unique_ptr<THPCBLine>>& fillLines, double spacing,
                           std::int32_t width, std::string_view pourType, std::int32_t pcadLayer,
                           std::int32_t kicadLayer, std::int32_t timeStamp) {
  const TTriangleArray o = Triangulate(outline).Triangles;
  TTriangleArray c;
  for (const std::vector<TVertex>& cutout : cutouts) {
    const TTriangleArray t = Triangulate(cutout).Triangles;
    c.insert(c.end(), t.begin(), t.end());
  }
  // A solid pour ignores the caller's spacing and becomes a hatch in both directions. A type that
  // matches none of the names adds no lines.
  if (pourType == "SOLIDPOUR") {
    spacing = 25;
    pourType = "HATCH90POUR";
  }
  if (pourType == "HATCH90POUR" || pourType == "HORIZPOUR") {
    reference::HatchTriangles(o, c, fillLines, true, spacing, width, pcadLayer, kicadLayer,
                              timeStamp);
  }
  if (pourType == "HATCH90POUR" || pourType == "VERTPOUR") {
    reference::HatchTriangles(o, c, fillLines, false, spacing, width, pcadLayer, kicadLayer,
                              timeStamp);
  }
}

}  // namespace velmora::board::reference
