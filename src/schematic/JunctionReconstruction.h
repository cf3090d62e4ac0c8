#pragma once

#include "schematic/THSCH.h"
#include "schematic/THSCHLine.h"

namespace velmora::schematic {

// Wide enough for any rounded intersection of two lines through 32-bit points
// (at most about 2^98 in magnitude) and for the exact products of the tests.
using Int128 = __int128;

// Appends one junction ('J') for every line ('L') of sheet.Objects whose last
// accepted crossing with another line of its net gives one: a crossing of the
// two infinite lines that lies on the line itself and on no line of another
// net. Junctions come in the order of their lines; the ones appended are not
// visited again. Lines without a net (buses included) form one net.
void ReconstructJunctions(THSCH& sheet);

// The crossing of the infinite lines through a's and b's end points, each
// coordinate an exact 128-bit quotient divided in long double and rounded half
// to even. False when the lines are parallel (collinear or degenerate lines
// included); x and y are then left as they are. The point may lie far outside
// 32 bits, where it lies on no line.
bool LineIntersection(const THSCHLine& a, const THSCHLine& b, Int128& x, Int128& y);

// True when (x, y) lies exactly on the segment of line, end points included.
bool PointOnLine(Int128 x, Int128 y, const THSCHLine& line);

}  // namespace velmora::schematic
