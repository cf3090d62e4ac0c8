#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/TFillSegment.h"
#include "board/TVertex.h"
#include "board/Triangulate.h"
#include "pcad/Diagnostics.h"

namespace velmora::board {

// Horizontal fill lines scan along Y (u = Y, w = X); vertical ones along X.
enum class THatchDirection { Horizontal, Vertical };

// Most scan lines one direction of one island may take; an island that would
// need more for its spacing is not filled (it would take practically forever).
inline constexpr double kMaxScanLines = 1'000'000;

// What the copper pour fills of one board may still take in all, so that a
// small file cannot make a huge board: scan lines (the work) and segments (the
// output). The defaults are far above what real boards need.
struct TFillBudget {
  double scanLines = 10'000'000;
  std::size_t segments = 4'000'000;
};

// An island's fill made ready for hatching: its triangles and scan directions,
// the scan lines it takes from a budget, and the warnings found on the way
// (without context, in order). Hatch is false when there is nothing to hatch:
// a type without directions, or an island refused with a warning.
struct TIslandFill {
  bool Hatch = false;
  bool Horizontal = false;
  bool Vertical = false;
  double Spacing = 0;
  TTriangleArray Outline;
  TTriangleArray Cutouts;
  double ScanLines = 0;
  std::vector<std::string> Warnings;
};

// The first step of FillCopperPour: triangulation and the checks, with no
// budget taken. Reads nothing but its arguments, so islands can be prepared on
// several threads at once.
TIslandFill PrepareIslandFill(const std::vector<TVertex>& outline,
                              const std::vector<std::vector<TVertex>>& cutouts, double spacing,
                              std::string_view pourType);

// The second step: appends the prepared island's segments (horizontal scan
// first) to fillLines until it holds segmentLimit segments. Throws pcad::Error
// for a segment end beyond 32-bit coordinates.
void HatchIslandFill(const TIslandFill& fill, std::vector<TFillSegment>& fillLines,
                     std::int32_t width, std::int32_t kicadLayer, std::int32_t timeStamp,
                     std::size_t segmentLimit = SIZE_MAX);

// Appends the fill segments of one copper pour island to fillLines: the pieces
// of evenly spaced scan lines inside outline and outside every cutout.
// pourType is upper case: "SOLIDPOUR" (spacing 25, both directions, horizontal
// first), "HATCH90POUR" (both), "HORIZPOUR", "VERTPOUR"; any other type gets
// no segments. An island whose outline or any cutout cannot be triangulated,
// a spacing that is not positive, or an island too large for its spacing gets
// no segments and one warning, "context: ..." (just "..." for an empty context).
// With a budget, the island's scan lines and segments are taken from it; an
// island that does not fit gets no segments and no warning, and false is
// returned (the caller warns once for its pour).
bool FillCopperPour(const std::vector<TVertex>& outline,
                    const std::vector<std::vector<TVertex>>& cutouts,
                    std::vector<TFillSegment>& fillLines, double spacing, std::int32_t width,
                    std::string_view pourType, std::int32_t kicadLayer, std::int32_t timeStamp,
                    pcad::Diagnostics& diagnostics, std::string_view context,
                    TFillBudget* budget = nullptr);

// One direction of hatching over the outline triangles minus the cutout
// triangles, scan lines from the outline's lowest u, each piece between
// neighbouring crossings kept when its midpoint is in an outline triangle and
// in no cutout triangle. Adds nothing when the scan is refused (see
// HatchScanRefusal). Stops once fillLines holds segmentLimit lines.
void HatchTriangles(const TTriangleArray& outline, const TTriangleArray& cutouts,
                    std::vector<TFillSegment>& fillLines, THatchDirection direction, double spacing,
                    std::int32_t width, std::int32_t kicadLayer, std::int32_t timeStamp,
                    std::size_t segmentLimit = SIZE_MAX);

// Why HatchTriangles would refuse this scan (a spacing that is not positive,
// more than kMaxScanLines scan lines, a spacing too small to advance u, or an
// outline beyond 32-bit board coordinates); empty when it would not.
std::string HatchScanRefusal(const TTriangleArray& outline, THatchDirection direction,
                             double spacing);

// True when (x, y) lies in t, boundary included.
bool PointInTriangle(const TTriangle& t, double x, double y);
// True when (x, y) lies in the axis-parallel box spanned by a and b.
bool PointInSegmentBox(const TVertex& a, const TVertex& b, double x, double y);

}  // namespace velmora::board
