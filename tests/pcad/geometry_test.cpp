#include "pcad/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pcad/Numbers.h"

namespace velmora::pcad {
namespace {

constexpr long double kCx = 1000, kCy = -2000, kRadius = 250;

// The forms the readers used before the shared helper: a board arc's start
// (through the angle less a quarter turn, Y down) and a symbol arc's point (Y up).
CirclePoint<long double> BoardStartBefore(long double tenths) {
  const long double f = TenthsToRadians(tenths - 900.0L);
  return {kCx - std::sin(f) * kRadius, kCy - kRadius * std::cos(f)};
}
CirclePoint<long double> SymbolPointBefore(long double tenths) {
  const long double a = TenthsToRadians(tenths);
  return {kCx + kRadius * std::cos(a), kCy + kRadius * std::sin(a)};
}

struct AngleCase {
  long double tenths;
  // The direction as P-CAD sees it: counter-clockwise from +X, Y up.
  long double ux, uy;
};

constexpr long double kHalfRoot2 = std::numbers::sqrt2_v<long double> / 2;
constexpr long double kCosTenth = 0.99999847691328769880L;  // cos 0.1 degree
constexpr long double kSinTenth = 0.00174532836589830883L;  // sin 0.1 degree

constexpr AngleCase kAngles[] = {
    {0, 1, 0},
    {900, 0, 1},
    {1800, -1, 0},
    {2700, 0, -1},
    {450, kHalfRoot2, kHalfRoot2},
    {3599, kCosTenth, -kSinTenth},
    {-900, 0, -1},
    {-450, kHalfRoot2, -kHalfRoot2},
    {4500, 0, 1},                    // a turn and a quarter
    {7650, kHalfRoot2, kHalfRoot2},  // two turns and an eighth
    {-3601, kCosTenth, -kSinTenth},  // a turn and a tenth clockwise
};

TEST(PointAtTenths, LiesAtTheAngleInEitherYDirectionAsTheReadersHadIt) {
  for (const AngleCase& c : kAngles) {
    SCOPED_TRACE(static_cast<double>(c.tenths));
    const CirclePoint<long double> up = PointAtTenths(kCx, kCy, kRadius, c.tenths, YAxis::Up);
    const CirclePoint<long double> down = PointAtTenths(kCx, kCy, kRadius, c.tenths, YAxis::Down);
    EXPECT_NEAR(up.x, kCx + kRadius * c.ux, 1e-9L);
    EXPECT_NEAR(up.y, kCy + kRadius * c.uy, 1e-9L);
    EXPECT_NEAR(down.x, kCx + kRadius * c.ux, 1e-9L);
    EXPECT_NEAR(down.y, kCy - kRadius * c.uy, 1e-9L);

    // Away from a halfway value the rounded coordinates, which the files
    // hold, are those of the forms before.
    const CirclePoint<long double> board = BoardStartBefore(c.tenths);
    const CirclePoint<long double> symbol = SymbolPointBefore(c.tenths);
    EXPECT_EQ(RoundHalfEven(down.x), RoundHalfEven(board.x));
    EXPECT_EQ(RoundHalfEven(down.y), RoundHalfEven(board.y));
    EXPECT_EQ(RoundHalfEven(up.x), RoundHalfEven(symbol.x));
    EXPECT_EQ(RoundHalfEven(up.y), RoundHalfEven(symbol.y));
  }
}

TEST(PointAtRadians, InDoubleAsTheNativeWritersUseIt) {
  for (const AngleCase& c : kAngles) {
    SCOPED_TRACE(static_cast<double>(c.tenths));
    const double radians = static_cast<double>(c.tenths) / 1800.0 * std::numbers::pi;
    const CirclePoint<double> up = PointAtRadians(10.0, 20.0, 5.0, radians, YAxis::Up);
    const CirclePoint<double> down = PointAtRadians(10.0, 20.0, 5.0, radians, YAxis::Down);
    EXPECT_NEAR(up.x, 10.0 + 5.0 * static_cast<double>(c.ux), 1e-12);
    EXPECT_NEAR(up.y, 20.0 + 5.0 * static_cast<double>(c.uy), 1e-12);
    EXPECT_EQ(down.x, up.x);
    EXPECT_NEAR(down.y, 20.0 - 5.0 * static_cast<double>(c.uy), 1e-12);
  }
}

}  // namespace
}  // namespace velmora::pcad
