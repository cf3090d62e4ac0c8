#pragma once

#include <cmath>
#include <concepts>

#include "pcad/Numbers.h"

namespace velmora::pcad {

// Which way Y grows in the frame a point is computed in: P-CAD's own frame and a
// symbol's grow it upwards; a board or sheet whose Y was negated on reading grows
// it downwards.
enum class YAxis { Up, Down };

template <std::floating_point T>
struct CirclePoint {
  T x;
  T y;
};

// The point at an angle on the circle of the given radius about (cx, cy). The
// angle runs counter-clockwise on the page from +X, as P-CAD counts it, whichever
// way Y grows. Computed in T: the readers use long double, the native writers and
// previews double.
template <std::floating_point T>
CirclePoint<T> PointAtRadians(T cx, T cy, T radius, T radians, YAxis axis) {
  const T up = radius * std::sin(radians);
  return {cx + radius * std::cos(radians), axis == YAxis::Up ? cy + up : cy - up};
}

// The same for an angle in P-CAD's tenths of a degree, in extended precision.
inline CirclePoint<long double> PointAtTenths(long double cx, long double cy, long double radius,
                                              long double tenths, YAxis axis) {
  return PointAtRadians(cx, cy, radius, TenthsToRadians(tenths), axis);
}

}  // namespace velmora::pcad
