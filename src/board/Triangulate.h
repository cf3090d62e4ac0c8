#pragma once

#include <string>
#include <vector>

#include "board/TVertex.h"

namespace velmora::board {

// An outline as handed to the triangulation: vertices in outline order.
using TPolyline = std::vector<TVertex>;

// A triangle with its corners in the outline's own coordinates.
struct TTriangle {
  TVertex P1;
  TVertex P2;
  TVertex P3;
};
using TTriangleArray = std::vector<TTriangle>;

struct TTriangulation {
  TTriangleArray Triangles;
  // Empty when Triangles cover the polygon; otherwise why there are none
  // (Triangles is then empty).
  std::string Failure;
};

// Triangulates the simple polygon of points (either orientation; repeated
// neighbours and a closing copy of the first vertex are dropped first). On
// success there are at most 3 x points.size() triangles, each corner one of
// the points, and a point lies in the polygon, boundary included, exactly when
// it lies in one of the triangles. A ring with fewer than three distinct
// corners, a self-touching or self-crossing ring, a non-finite coordinate, or
// one that GEOS refuses yields no triangles and a Failure text. Safe to call
// from several threads at once.
TTriangulation Triangulate(const TPolyline& points);

}  // namespace velmora::board
