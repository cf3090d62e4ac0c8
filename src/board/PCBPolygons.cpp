#include "board/PCBPolygons.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "pcad/Error.h"
#include "pcad/Numbers.h"

// The fill must give the same segments for the same triangles on every build:
// no fused multiply-add may replace k * u + q or the cross products.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace velmora::board {
namespace {

// A triangle edge in the scan frame with its slope k and intercept q.
struct TLineExtended {
  double u1, w1, u2, w2, k, q;
};

TVertex ToFrame(const TVertex& p, THatchDirection direction) {
  return direction == THatchDirection::Vertical ? TVertex{p.X, p.Y} : TVertex{p.Y, p.X};
}

// Rounds a kept segment end, ties to even (the default rounding mode).
std::int32_t RoundEnd(double value) {
  const double r = std::nearbyint(value);
  if (!pcad::InInt32Range(r)) {
    throw pcad::Error("a copper pour fill segment ends beyond 32-bit board coordinates");
  }
  return static_cast<std::int32_t>(r);
}

double TwiceArea(const TTriangle& t) {
  return (t.P2.X - t.P1.X) * (t.P3.Y - t.P1.Y) - (t.P3.X - t.P1.X) * (t.P2.Y - t.P1.Y);
}

// Finds the triangles that may hold a point by a uniform grid over their
// extents. A triangle is registered in every cell its shape, widened by a
// margin far above rounding noise, touches; PointInTriangle's rounding can
// only call a point inside when it lies within that margin. Slivers (nearly
// collinear corners) can be misjudged anywhere along their line, so they are
// tested for every point.
class TriangleIndex {
 public:
  explicit TriangleIndex(const TTriangleArray& triangles) : mTriangles(triangles) {
    // The cell arithmetic rounds relative to the largest coordinate, so every
    // margin holds a share of it too.
    double globalScale = 0;
    for (const TTriangle& t : triangles) {
      for (const TVertex& p : {t.P1, t.P2, t.P3}) {
        globalScale = std::max({globalScale, std::fabs(p.X), std::fabs(p.Y)});
      }
    }
    std::vector<std::size_t> indexed;
    std::vector<double> margins;
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
      const TTriangle& t = triangles[i];
      const double x0 = std::min({t.P1.X, t.P2.X, t.P3.X});
      const double x1 = std::max({t.P1.X, t.P2.X, t.P3.X});
      const double y0 = std::min({t.P1.Y, t.P2.Y, t.P3.Y});
      const double y1 = std::max({t.P1.Y, t.P2.Y, t.P3.Y});
      const double size = std::max(x1 - x0, y1 - y0);
      if (!(std::fabs(TwiceArea(t)) > 1e-6 * size * size)) {
        mAlways.push_back(i);
        continue;
      }
      const double margin = 1e-6 * size + 1e-12 * globalScale;
      indexed.push_back(i);
      margins.push_back(margin);
      minX = std::min(minX, x0 - margin);
      maxX = std::max(maxX, x1 + margin);
      minY = std::min(minY, y0 - margin);
      maxY = std::max(maxY, y1 + margin);
    }
    if (indexed.empty()) return;

    mMinX = minX;
    mMinY = minY;
    mMaxX = maxX;
    mMaxY = maxY;
    const double width = maxX - minX, height = maxY - minY;
    const double cells = 2.0 * static_cast<double>(indexed.size());
    const double aspect = width / height;
    mColumns = static_cast<int>(std::clamp(std::ceil(std::sqrt(cells * aspect)), 1.0, 2048.0));
    mRows = static_cast<int>(std::clamp(std::ceil(cells / mColumns), 1.0, 2048.0));
    mCellWidth = width / mColumns;
    mCellHeight = height / mRows;

    // Two passes: count the cells of each triangle, then fill them in.
    mStart.assign(static_cast<std::size_t>(mColumns) * mRows + 1, 0);
    for (std::size_t j = 0; j < indexed.size(); ++j) {
      ForEachCell(triangles[indexed[j]], margins[j], [&](std::size_t cell) { ++mStart[cell + 1]; });
    }
    for (std::size_t c = 1; c < mStart.size(); ++c) mStart[c] += mStart[c - 1];
    mEntries.resize(mStart.back());
    std::vector<std::size_t> next(mStart.begin(), mStart.end() - 1);
    for (std::size_t j = 0; j < indexed.size(); ++j) {
      ForEachCell(triangles[indexed[j]], margins[j],
                  [&](std::size_t cell) { mEntries[next[cell]++] = indexed[j]; });
    }
  }

  // Same answer as PointInTriangle over each of the triangles.
  bool Contains(double x, double y) const {
    for (std::size_t i : mAlways) {
      if (PointInTriangle(mTriangles[i], x, y)) return true;
    }
    if (mColumns == 0 || !(x >= mMinX && x <= mMaxX && y >= mMinY && y <= mMaxY)) return false;
    const int column = std::min(static_cast<int>((x - mMinX) / mCellWidth), mColumns - 1);
    const int row = std::min(static_cast<int>((y - mMinY) / mCellHeight), mRows - 1);
    const std::size_t cell = static_cast<std::size_t>(row) * mColumns + column;
    for (std::size_t e = mStart[cell]; e < mStart[cell + 1]; ++e) {
      if (PointInTriangle(mTriangles[mEntries[e]], x, y)) return true;
    }
    return false;
  }

 private:
  // Calls visit for every cell that t, widened by margin, touches: row by row,
  // the X extent of the triangle within the row's band.
  template <typename Visit>
  void ForEachCell(const TTriangle& t, double margin, Visit visit) const {
    const TVertex corners[3] = {t.P1, t.P2, t.P3};
    const double y0 = std::min({t.P1.Y, t.P2.Y, t.P3.Y}) - margin;
    const double y1 = std::max({t.P1.Y, t.P2.Y, t.P3.Y}) + margin;
    const int rowFirst = RowOf(y0), rowLast = RowOf(y1);
    for (int row = rowFirst; row <= rowLast; ++row) {
      // Cell bounds are widened too, so that rounding in the cell arithmetic
      // cannot drop a triangle from the cell a point is looked up in.
      const double bandLow = std::max(y0, mMinY + row * mCellHeight - margin);
      const double bandHigh = std::min(y1, mMinY + (row + 1) * mCellHeight + margin);
      double xLow = std::numeric_limits<double>::infinity(), xHigh = -xLow;
      for (int i = 0; i < 3; ++i) {
        const TVertex& a = corners[i];
        const TVertex& b = corners[(i + 1) % 3];
        const double lowY = std::min(a.Y, b.Y), highY = std::max(a.Y, b.Y);
        const double from = std::max(lowY, bandLow), to = std::min(highY, bandHigh);
        if (from > to) continue;
        for (double y : {from, to}) {
          const double x = highY == lowY ? a.X : a.X + (b.X - a.X) * ((y - a.Y) / (b.Y - a.Y));
          xLow = std::min(xLow, x);
          xHigh = std::max(xHigh, x);
        }
        if (highY == lowY) {
          xLow = std::min({xLow, a.X, b.X});
          xHigh = std::max({xHigh, a.X, b.X});
        }
      }
      if (xLow > xHigh) continue;
      // The band is widened by the margin; a triangle edge of any slope may
      // still move by up to the margin in X within it, so widen X the same.
      const int columnFirst = ColumnOf(xLow - 2 * margin),
                columnLast = ColumnOf(xHigh + 2 * margin);
      for (int column = columnFirst; column <= columnLast; ++column) {
        visit(static_cast<std::size_t>(row) * mColumns + column);
      }
    }
  }

  int ColumnOf(double x) const {
    return std::clamp(static_cast<int>(std::floor((x - mMinX) / mCellWidth)), 0, mColumns - 1);
  }
  int RowOf(double y) const {
    return std::clamp(static_cast<int>(std::floor((y - mMinY) / mCellHeight)), 0, mRows - 1);
  }

  const TTriangleArray& mTriangles;
  std::vector<std::size_t> mAlways;
  double mMinX = 0, mMinY = 0, mMaxX = 0, mMaxY = 0, mCellWidth = 0, mCellHeight = 0;
  int mColumns = 0, mRows = 0;
  std::vector<std::size_t> mStart;
  std::vector<std::size_t> mEntries;
};

void AppendEdges(const TTriangleArray& triangles, THatchDirection direction,
                 std::vector<TLineExtended>& edges) {
  for (const TTriangle& t : triangles) {
    const TVertex corners[3] = {ToFrame(t.P1, direction), ToFrame(t.P2, direction),
                                ToFrame(t.P3, direction)};
    for (int i = 0; i < 3; ++i) {
      const TVertex& a = corners[i];
      const TVertex& b = corners[(i + 1) % 3];
      edges.push_back({a.X, a.Y, b.X, b.Y, 0, 0});
    }
  }
}

// The outline's u range; uMin > uMax without triangles.
void ScanRange(const TTriangleArray& outline, THatchDirection direction, double& uMin,
               double& uMax) {
  uMin = 1.7e308;
  uMax = -1.7e308;
  for (const TTriangle& t : outline) {
    for (const TVertex& p : {t.P1, t.P2, t.P3}) {
      const double u = ToFrame(p, direction).X;
      uMin = std::min(uMin, u);
      uMax = std::max(uMax, u);
    }
  }
}

}  // namespace

std::string HatchScanRefusal(const TTriangleArray& outline, THatchDirection direction,
                             double spacing) {
  if (!(spacing > 0)) return "the fill spacing is not positive";
  for (const TTriangle& t : outline) {
    for (const TVertex& p : {t.P1, t.P2, t.P3}) {
      if (!pcad::InInt32Range(p.X) || !pcad::InInt32Range(p.Y)) {
        return "the outline lies beyond 32-bit board coordinates";
      }
    }
  }
  double uMin, uMax;
  ScanRange(outline, direction, uMin, uMax);
  if (!(uMin < uMax)) return {};
  if ((uMax - uMin) / spacing > kMaxScanLines) {
    return "the island needs more than 1000000 scan lines at its fill spacing";
  }
  // Each step must move u by at least one unit in the last place at the largest
  // magnitude of the range; then u reaches uMax in a bounded number of steps.
  const double top = std::max(std::fabs(uMin), std::fabs(uMax));
  if (spacing < std::nextafter(top, std::numeric_limits<double>::infinity()) - top) {
    return "the fill spacing is too small for the island's coordinates";
  }
  return {};
}

void HatchTriangles(const TTriangleArray& outline, const TTriangleArray& cutouts,
                    std::vector<TFillSegment>& fillLines, THatchDirection direction, double spacing,
                    std::int32_t width, std::int32_t kicadLayer, std::int32_t timeStamp,
                    std::size_t segmentLimit) {
  if (!HatchScanRefusal(outline, direction, spacing).empty()) return;

  std::vector<TLineExtended> edges;
  edges.reserve(3 * (outline.size() + cutouts.size()));
  AppendEdges(outline, direction, edges);
  double uMin, uMax;
  ScanRange(outline, direction, uMin, uMax);
  AppendEdges(cutouts, direction, edges);

  // Edges parallel to the scan lines never cross one; the others are taken up
  // in order of their lowest u and dropped once u has passed their highest.
  std::vector<const TLineExtended*> pending;
  for (TLineExtended& e : edges) {
    if (e.u1 == e.u2) continue;
    e.k = (e.w1 - e.w2) / (e.u1 - e.u2);
    e.q = e.w1 - e.k * e.u1;
    pending.push_back(&e);
  }
  std::sort(pending.begin(), pending.end(), [](const TLineExtended* a, const TLineExtended* b) {
    return std::min(a->u1, a->u2) < std::min(b->u1, b->u2);
  });

  const TriangleIndex inOutline(outline);
  const TriangleIndex inCutouts(cutouts);
  std::vector<const TLineExtended*> active;
  std::size_t taken = 0;
  std::vector<double> crossings;
  const bool horizontal = direction == THatchDirection::Horizontal;
  for (double u = uMin; u < uMax; u = u + spacing) {
    while (taken < pending.size() && std::min(pending[taken]->u1, pending[taken]->u2) <= u) {
      active.push_back(pending[taken++]);
    }
    std::erase_if(active, [u](const TLineExtended* e) { return !(u <= std::max(e->u1, e->u2)); });

    crossings.clear();
    for (const TLineExtended* e : active) {
      // Through an end the crossing is that end: k u + q could round to just
      // outside the edge and drop a corner.
      if (u == e->u1) {
        crossings.push_back(e->w1);
      } else if (u == e->u2) {
        crossings.push_back(e->w2);
      } else if (const double w = e->k * u + e->q;
                 std::min(e->w1, e->w2) <= w && w <= std::max(e->w1, e->w2)) {
        crossings.push_back(w);
      }
    }
    // Sorting first and dropping exact repeats keeps the same distinct values
    // as adding each unless present.
    std::sort(crossings.begin(), crossings.end());
    crossings.erase(std::unique(crossings.begin(), crossings.end()), crossings.end());

    std::int32_t along = 0;
    bool alongRounded = false;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      const double m = (crossings[i] + crossings[i + 1]) / 2;
      const double x = horizontal ? m : u;
      const double y = horizontal ? u : m;
      if (!inOutline.Contains(x, y) || inCutouts.Contains(x, y)) continue;
      if (fillLines.size() >= segmentLimit) return;
      TFillSegment line;
      line.KiCadLayer = kicadLayer;
      line.Width = width;
      line.TimeStamp = timeStamp;
      if (!alongRounded) {
        along = RoundEnd(u);
        alongRounded = true;
      }
      const std::int32_t from = RoundEnd(crossings[i]);
      const std::int32_t to = RoundEnd(crossings[i + 1]);
      line.PositionX = horizontal ? from : along;
      line.PositionY = horizontal ? along : from;
      line.EndX = horizontal ? to : along;
      line.EndY = horizontal ? along : to;
      fillLines.push_back(line);
    }
  }
}

TIslandFill PrepareIslandFill(const std::vector<TVertex>& outline,
                              const std::vector<std::vector<TVertex>>& cutouts, double spacing,
                              std::string_view pourType) {
  TIslandFill fill;
  const bool solid = pourType == "SOLIDPOUR";
  fill.Horizontal = solid || pourType == "HATCH90POUR" || pourType == "HORIZPOUR";
  fill.Vertical = solid || pourType == "HATCH90POUR" || pourType == "VERTPOUR";
  if (!fill.Horizontal && !fill.Vertical) return fill;
  fill.Spacing = solid ? 25 : spacing;
  if (!(fill.Spacing > 0)) {
    fill.Warnings.push_back("the pour's fill spacing is not positive; the island gets no fill");
    return fill;
  }

  TTriangulation island = Triangulate(outline);
  if (!island.Failure.empty()) {
    fill.Warnings.push_back("the island outline cannot be triangulated (" + island.Failure +
                            "); it gets no fill");
    return fill;
  }
  for (std::size_t i = 0; i < cutouts.size(); ++i) {
    TTriangulation cutout = Triangulate(cutouts[i]);
    if (!cutout.Failure.empty()) {
      fill.Warnings.push_back("cutout " + std::to_string(i + 1) +
                              " of the island cannot be triangulated (" + cutout.Failure +
                              "); the island gets no fill");
      return fill;
    }
    fill.Cutouts.insert(fill.Cutouts.end(), cutout.Triangles.begin(), cutout.Triangles.end());
  }

  for (THatchDirection direction : {THatchDirection::Horizontal, THatchDirection::Vertical}) {
    if (direction == THatchDirection::Horizontal ? !fill.Horizontal : !fill.Vertical) continue;
    const std::string refusal = HatchScanRefusal(island.Triangles, direction, fill.Spacing);
    if (!refusal.empty()) {
      fill.Warnings.push_back(refusal + "; the island gets no fill");
      return fill;
    }
    double uMin, uMax;
    ScanRange(island.Triangles, direction, uMin, uMax);
    if (uMin < uMax) fill.ScanLines += std::ceil((uMax - uMin) / fill.Spacing);
  }
  fill.Outline = std::move(island.Triangles);
  fill.Hatch = true;
  return fill;
}

void HatchIslandFill(const TIslandFill& fill, std::vector<TFillSegment>& fillLines,
                     std::int32_t width, std::int32_t kicadLayer, std::int32_t timeStamp,
                     std::size_t segmentLimit) {
  if (!fill.Hatch) return;
  if (fill.Horizontal) {
    HatchTriangles(fill.Outline, fill.Cutouts, fillLines, THatchDirection::Horizontal, fill.Spacing,
                   width, kicadLayer, timeStamp, segmentLimit);
  }
  if (fill.Vertical) {
    HatchTriangles(fill.Outline, fill.Cutouts, fillLines, THatchDirection::Vertical, fill.Spacing,
                   width, kicadLayer, timeStamp, segmentLimit);
  }
}

bool FillCopperPour(const std::vector<TVertex>& outline,
                    const std::vector<std::vector<TVertex>>& cutouts,
                    std::vector<TFillSegment>& fillLines, double spacing, std::int32_t width,
                    std::string_view pourType, std::int32_t kicadLayer, std::int32_t timeStamp,
                    pcad::Diagnostics& diagnostics, std::string_view context, TFillBudget* budget) {
  const TIslandFill fill = PrepareIslandFill(outline, cutouts, spacing, pourType);
  for (const std::string& what : fill.Warnings) {
    diagnostics.Warning(context.empty() ? what : std::string(context) + ": " + what);
  }
  if (!fill.Hatch) return true;
  const std::size_t first = fillLines.size();
  std::size_t segmentLimit = SIZE_MAX;
  if (budget) {
    if (fill.ScanLines > budget->scanLines) return false;
    budget->scanLines -= fill.ScanLines;
    // One more than the budget, to tell a fill that fits exactly from one that does not.
    segmentLimit = first + budget->segments + 1;
  }
  HatchIslandFill(fill, fillLines, width, kicadLayer, timeStamp, segmentLimit);
  if (!budget) return true;
  const std::size_t added = fillLines.size() - first;
  if (added > budget->segments) {
    fillLines.resize(first);
    return false;
  }
  budget->segments -= added;
  return true;
}

bool PointInSegmentBox(const TVertex& a, const TVertex& b, double x, double y) {
  return std::min(a.X, b.X) <= x && x <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= y &&
         y <= std::max(a.Y, b.Y);
}

bool PointInTriangle(const TTriangle& t, double x, double y) {
  const TVertex* corners[3] = {&t.P1, &t.P2, &t.P3};
  double previous = 0;
  for (int i = 0; i < 3; ++i) {
    const TVertex& p = *corners[i];
    const TVertex& next = *corners[(i + 1) % 3];
    const double d = (y - p.Y) * (next.X - p.X) - (x - p.X) * (next.Y - p.Y);
    if (d == 0) return PointInSegmentBox(p, next, x, y);
    if (i > 0 && d * previous < 0) return false;
    previous = d;
  }
  return true;
}

}  // namespace velmora::board
