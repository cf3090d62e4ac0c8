/*
 * Splits a simple polygon into triangles with GEOS and checks the result before handing it back.
 * Triangulate cleans the corner list, has GEOS build and validate a polygon, then asks for a
 * constrained Delaunay triangulation. It accepts the pieces only if they use outline corners alone
 * and their areas add up to the polygon's. Each call owns its context, which must outlive the
 * geometries made with it. Refusals come back as text in the result.
 */
#include "board/Triangulate.h"

#include <geos_c.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <unordered_set>

namespace velmora::board {
namespace {

// One GEOS context per call, so that parallel conversions never share one.
class GeosContext {
 public:
  GeosContext() : mHandle(GEOS_init_r()) {
    if (mHandle != nullptr) {
      GEOSContext_setNoticeMessageHandler_r(mHandle, &Ignore, nullptr);
      // GEOS keeps the address of mError, so the object must stay where it is; the deleted copy
      // operations see to that.
      GEOSContext_setErrorMessageHandler_r(mHandle, &Remember, &mError);
    }
  }
  ~GeosContext() {
    if (mHandle != nullptr) GEOS_finish_r(mHandle);
  }
  GeosContext(const GeosContext&) = delete;
  GeosContext& operator=(const GeosContext&) = delete;

  GEOSContextHandle_t Handle() const { return mHandle; }
  const std::string& LastError() const { return mError; }

 private:
  static void Ignore(const char*, void*) {}
  static void Remember(const char* message, void* userdata) {
    *static_cast<std::string*>(userdata) = message != nullptr ? message : "";
  }

  GEOSContextHandle_t mHandle;
  std::string mError;
};

// Carries the handle because GEOS needs it to free a geometry. Owners must be declared after the
// GeosContext, so that they are destroyed before it.
struct GeometryDeleter {
  GEOSContextHandle_t handle;
  void operator()(GEOSGeometry* geometry) const { GEOSGeom_destroy_r(handle, geometry); }
};
using GeometryPtr = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

// Exact comparison without tolerance: corners that differ in the last bit stay distinct.
bool SamePoint(const TVertex& a, const TVertex& b) { return a.X == b.X && a.Y == b.Y; }

// Drops repeated neighbours and closing copies of the first vertex.
TPolyline PrepareRing(const TPolyline& points) {
  TPolyline ring;
  ring.reserve(points.size());
  for (const TVertex& p : points) {
    if (ring.empty() || !SamePoint(ring.back(), p)) ring.push_back(p);
  }
  while (ring.size() > 1 && SamePoint(ring.back(), ring.front())) ring.pop_back();
  return ring;
}

// Signed cross product: positive when a, b, c turn counter-clockwise with Y upwards. (0,0), (4,0),
// (0,3) gives 4 * 3 - 0 * 0 = 12 for an area of 6.
double TwiceArea(const TVertex& a, const TVertex& b, const TVertex& c) {
  return (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
}

// Shoelace sum, signed by orientation. Coordinates are taken relative to the first vertex, so a
// small ring far from the origin does not lose its area to rounding. The ring must not be empty if
// the modulo is to be reached, which the loop condition ensures.
double TwiceRingArea(const TPolyline& ring) {
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const TVertex& a = ring[i];
    const TVertex& b = ring[(i + 1) % ring.size()];
    sum += (a.X - ring[0].X) * (b.Y - ring[0].Y) - (b.X - ring[0].X) * (a.Y - ring[0].Y);
  }
  return sum;
}

struct PointHash {
  std::size_t operator()(const TVertex& p) const {
    return std::hash<double>()(p.X) * 31 + std::hash<double>()(p.Y);
  }
};
struct PointEqual {
  bool operator()(const TVertex& a, const TVertex& b) const { return SamePoint(a, b); }
};

// Starts from a fresh result, so triangles gathered before a late failure are not returned.
TTriangulation Failed(std::string why) {
  TTriangulation result;
  result.Failure = std::move(why);
  return result;
}

std::string GeosMessage(const GeosContext& context, const char* fallback) {
  return context.LastError().empty() ? fallback : context.LastError();
}

}  // namespace

TTriangulation Triangulate(const TPolyline& points) {
  // Must come before PrepareRing: a NaN equals nothing, itself included, so it would defeat the
  // duplicate test.
  for (const TVertex& p : points) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
      return Failed("a corner is not a finite number");
    }
  }
  const TPolyline ring = PrepareRing(points);
  if (ring.size() < 3) return Failed("it has fewer than three distinct corners");

  GeosContext context;
  GEOSContextHandle_t h = context.Handle();
  if (h == nullptr) return Failed("GEOS could not start");

  std::vector<double> buffer;
  // Two values per corner plus the closing corner: a ring of 3 takes 8 doubles.
  buffer.reserve(2 * ring.size() + 2);
  for (const TVertex& p : ring) {
    buffer.push_back(p.X);
    buffer.push_back(p.Y);
  }
  // GEOS wants a linear ring closed explicitly, and PrepareRing has removed any closing copy.
  buffer.push_back(ring[0].X);
  buffer.push_back(ring[0].Y);
  GEOSCoordSequence* sequence =
      GEOSCoordSeq_copyFromBuffer_r(h, buffer.data(), static_cast<unsigned>(ring.size() + 1), 0, 0);
  if (sequence == nullptr) return Failed(GeosMessage(context, "GEOS refused the corners"));
  // The ring takes the sequence and the polygon the ring, also on failure.
  GEOSGeometry* shell = GEOSGeom_createLinearRing_r(h, sequence);
  if (shell == nullptr) return Failed(GeosMessage(context, "GEOS refused the ring"));
  GeometryPtr polygon(GEOSGeom_createPolygon_r(h, shell, nullptr, 0), GeometryDeleter{h});
  if (!polygon) return Failed(GeosMessage(context, "GEOS refused the polygon"));

  // GEOS returns 1 for valid, 0 for invalid and 2 when the check itself failed.
  const char valid = GEOSisValid_r(h, polygon.get());
  if (valid == 2) return Failed(GeosMessage(context, "GEOS could not check the ring"));
  if (valid == 0) {
    std::string why = "it is not a simple polygon";
    if (char* reason = GEOSisValidReason_r(h, polygon.get())) {
      why += " (";
      why += reason;
      why += ")";
      // The reason string belongs to the caller and has to be freed through GEOS.
      GEOSFree_r(h, reason);
    }
    return Failed(why);
  }

  GeometryPtr triangles(GEOSConstrainedDelaunayTriangulation_r(h, polygon.get()),
                        GeometryDeleter{h});
  if (!triangles) return Failed(GeosMessage(context, "GEOS could not triangulate it"));

  const int count = GEOSGetNumGeometries_r(h, triangles.get());
  // A simple polygon with n corners needs n - 2 triangles, so this bound is generous; a negative
  // count signals a GEOS error.
  if (count < 0 || static_cast<std::size_t>(count) > 3 * points.size()) {
    return Failed("GEOS gave an unexpected number of triangles");
  }
  const std::unordered_set<TVertex, PointHash, PointEqual> corners(ring.begin(), ring.end());
  TTriangulation result;
  result.Triangles.reserve(static_cast<std::size_t>(count));
  double twiceCovered = 0;
  for (int i = 0; i < count; ++i) {
    // The piece, its boundary and its coordinates are borrowed from the collection and must not be
    // destroyed here.
    const GEOSGeometry* piece = GEOSGetGeometryN_r(h, triangles.get(), i);
    const GEOSGeometry* boundary = piece ? GEOSGetExteriorRing_r(h, piece) : nullptr;
    const GEOSCoordSequence* coords = boundary ? GEOSGeom_getCoordSeq_r(h, boundary) : nullptr;
    unsigned size = 0;
    // A closed triangle ring has four points, the last repeating the first; the fourth pair in xy
    // is therefore ignored below.
    if (coords == nullptr || !GEOSCoordSeq_getSize_r(h, coords, &size) || size != 4) {
      return Failed("GEOS gave a piece that is not a triangle");
    }
    double xy[8];
    if (!GEOSCoordSeq_copyToBuffer_r(h, coords, xy, 0, 0)) {
      return Failed(GeosMessage(context, "GEOS could not give the triangle corners"));
    }
    TTriangle t{{xy[0], xy[1]}, {xy[2], xy[3]}, {xy[4], xy[5]}};
    // Exact lookup works because the corners were given to GEOS unchanged; a corner it invented
    // would not be found.
    if (!corners.contains(t.P1) || !corners.contains(t.P2) || !corners.contains(t.P3)) {
      return Failed("GEOS gave a triangle corner that is not an outline corner");
    }
    twiceCovered += std::fabs(TwiceArea(t.P1, t.P2, t.P3));
    result.Triangles.push_back(t);
  }
  // The triangles lie in the polygon and do not overlap, so equal areas mean
  // they cover it.
  const double twiceArea = std::fabs(TwiceRingArea(ring));
  // Written as a negated <= so that a NaN from overflowing areas also counts as failure. The
  // tolerance is relative: for a doubled area of 12 it is 1.2e-8.
  if (!(std::fabs(twiceCovered - twiceArea) <= 1e-9 * twiceArea)) {
    return Failed("the triangles do not cover the outline");
  }
  return result;
}

}  // namespace velmora::board
