/*
 * Checks junction reconstruction on small sheets with fixed answers, together with the two
 * geometric tests LineIntersection and PointOnLine. Sheet cases turn a list of wires into line
 * objects, run ReconstructJunctions and compare only the objects appended behind the input, in
 * order. The geometry cases call the two functions directly, since a crossing is computed for
 * endless lines and only the segment test tells whether the point is on a wire. Several cases use
 * the ends of the 32-bit range, where intermediate products and even the crossing itself outgrow
 * 64 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "schematic/JunctionReconstruction.h"
#include "schematic/THSCH.h"
#include "schematic/THSCHJunction.h"
#include "schematic/THSCHLine.h"

namespace velmora::schematic {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A line in short form: start point, end point and net name, in the order the brace lists of the
// tables rely on.
struct Wire {
  std::int32_t x1, y1, x2, y2;
  std::string net;
};

// Returns the line by value, so the geometry tests can pass it directly while MakeSheet copies it
// into an owned object.
THSCHLine MakeLine(const Wire& w) {
  THSCHLine line;
  line.LineType = 'W';
  line.PositionX = w.x1;
  line.PositionY = w.y1;
  line.EndX = w.x2;
  line.EndY = w.y2;
  line.NetName = w.net;
  return line;
}

// Adds one object per wire in the given order, so the sheet starts with exactly wires.size()
// objects and anything after them was appended by the reconstruction.
THSCH MakeSheet(const std::vector<Wire>& wires) {
  THSCH sheet;
  for (const Wire& w : wires) {
    auto line = std::make_unique<THSCHLine>(MakeLine(w));
    sheet.Objects.push_back(std::move(line));
  }
  return sheet;
}

struct Dot {
  std::int32_t x, y;
  std::string net;
  // Lets EXPECT_EQ compare whole vectors of dots: place, exact net name, order and number all have
  // to agree.
  bool operator==(const Dot&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Dot.
// It makes a mismatch print as (100, 0, "N").
void PrintTo(const Dot& d, std::ostream* os) {
  *os << "(" << d.x << ", " << d.y << ", \"" << d.net << "\")";
}

// The junctions appended after the first `before` objects.
std::vector<Dot> Appended(const THSCH& sheet, std::size_t before) {
  std::vector<Dot> dots;
  for (std::size_t i = before; i < sheet.Objects.size(); ++i) {
    const auto& object = *sheet.Objects[i];
    // These are EXPECT checks because the ASSERT macros return without a value and so cannot be
    // used in a function that returns a vector. The null test below then keeps a wrong object from
    // being dereferenced; it is left out of the result.
    EXPECT_EQ(object.ObjectKind, Kind::Junction);
    const auto* j = dynamic_cast<const THSCHJunction*>(&object);
    EXPECT_NE(j, nullptr);
    if (j != nullptr) dots.push_back({j->PositionX, j->PositionY, j->NetName});
  }
  return dots;
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits or underscores. The expected dots follow the order of the wires that yield them, with at
// most one for each wire.
struct SheetCase {
  const char* name;
  std::vector<Wire> wires;
  std::vector<Dot> expected;
};

class SheetCases : public testing::TestWithParam<SheetCase> {};

TEST_P(SheetCases, AppendsTheJunctionsOfEachLineInOrder) {
  const SheetCase& c = GetParam();
  THSCH sheet = MakeSheet(c.wires);
  ReconstructJunctions(sheet);
  EXPECT_EQ(Appended(sheet, c.wires.size()), c.expected);
}

// In the first case the wires meet at (100, 0), which lies on both, so each yields its own dot and
// the same place is expected twice. Another net through that point removes both: the unnamed wire
// from (50, -50) to (150, 50) passes through (100, 0) and counts as foreign to "N". Among
// themselves, unnamed wires are one net. A wire with several accepted crossings keeps the last in
// sheet order, so the rail with drops at 100 and 200 expects 200 first, then the drops' own dots.
INSTANTIATE_TEST_SUITE_P(
    Junctions, SheetCases,
    testing::Values(
        SheetCase{"TOfOneNetGivesOneJunctionFromEachWire",
                  {{0, 0, 200, 0, "N"}, {100, 0, 100, 100, "N"}},
                  {{100, 0, "N"}, {100, 0, "N"}}},
        SheetCase{"CornerOfOneNet",
                  {{0, 0, 100, 0, "N"}, {100, 100, 100, 0, "N"}},
                  {{100, 0, "N"}, {100, 0, "N"}}},
        SheetCase{
            "CollinearTouchingWiresAreParallel", {{0, 0, 100, 0, "N"}, {100, 0, 200, 0, "N"}}, {}},
        SheetCase{"ThirdNetThroughThePointRejectsIt",
                  {{0, 0, 200, 0, "N"}, {100, 0, 100, 100, "N"}, {100, -50, 100, 50, "M"}},
                  {}},
        SheetCase{"ThirdNetEndingAtThePointRejectsIt",
                  {{0, 0, 200, 0, "N"}, {100, 0, 100, 100, "N"}, {100, 0, 300, 300, "M"}},
                  {}},
        SheetCase{"ThirdNetMissingThePointByOneKeepsIt",
                  {{0, 0, 200, 0, "N"}, {100, 0, 100, 100, "N"}, {101, -50, 101, 50, "M"}},
                  {{100, 0, "N"}, {100, 0, "N"}}},
        SheetCase{"BusThroughThePointRejectsANamedNet",
                  {{0, 0, 200, 0, "N"}, {100, 0, 100, 100, "N"}, {50, -50, 150, 50, ""}},
                  {}},
        SheetCase{
            "DifferentNetsCrossingGiveNone", {{0, 0, 200, 0, "N"}, {100, -100, 100, 100, "M"}}, {}},
        SheetCase{"NetNamesCompareExactly", {{0, 0, 200, 0, "N"}, {100, -100, 100, 100, "n"}}, {}},
        // The crossing (100, 0) lies on the first wire only: the second wire's
        // extension reaches it, so only the first yields a junction.
        SheetCase{"CandidateOutsideItsOwnLineGivesNone",
                  {{0, 0, 200, 0, "N"}, {100, 10, 100, 100, "N"}},
                  {{100, 0, "N"}}},
        // The rail crosses both drops; the later drop's crossing wins.
        SheetCase{"LastAcceptedPointOfALineWins",
                  {{0, 0, 300, 0, "N"}, {100, 0, 100, 50, "N"}, {200, 0, 200, 50, "N"}},
                  {{200, 0, "N"}, {100, 0, "N"}, {200, 0, "N"}}},
        SheetCase{"RejectedLaterPointFallsBackToAnEarlierOne",
                  {{0, 0, 300, 0, "N"},
                   {100, 0, 100, 50, "N"},
                   {200, 0, 200, 50, "N"},
                   {200, -10, 200, 10, "M"}},
                  {{100, 0, "N"}, {100, 0, "N"}}},
        SheetCase{"LinesWithoutNetFormOneNet",
                  {{0, 0, 200, 200, ""}, {0, 200, 200, 0, ""}},
                  {{100, 100, ""}, {100, 100, ""}}},
        SheetCase{"SlantedLineOfAnotherNetRejects",
                  {{0, 0, 200, 200, "N"}, {0, 200, 200, 0, "N"}, {90, 90, 110, 110, "M"}},
                  {}},
        SheetCase{"SlantedLineOfAnotherNetMissingThePointKeepsIt",
                  {{0, 0, 200, 200, "N"}, {0, 200, 200, 0, "N"}, {90, 91, 110, 111, "M"}},
                  {{100, 100, "N"}, {100, 100, "N"}}},
        SheetCase{"PointLineOfAnotherNetRejects",
                  {{0, 0, 200, 0, "N"}, {100, 0, 100, 100, "N"}, {100, 0, 100, 0, "M"}},
                  {}},
        SheetCase{
            "PointLineOfTheSameNetGivesNone", {{0, 0, 200, 0, "N"}, {100, 0, 100, 0, "N"}}, {}},
        // The lines cross at (2/3, 0), rounded to (1, 0): on the flat line but
        // off the slanted one, so only the flat line yields a junction.
        SheetCase{
            "RoundedPointMustLieOnTheLine", {{0, 0, 3, 0, "N"}, {0, -2, 1, 1, "N"}}, {{1, 0, "N"}}},
        SheetCase{"LargeCoordinatesCrossExactly",
                  {{kMin, kMin, kMax, kMax, "N"}, {kMin, 1000, kMax, 1000, "N"}},
                  {{1000, 1000, "N"}, {1000, 1000, "N"}}},
        // Nearly parallel: the crossing lies about 2^94 away, on neither line.
        SheetCase{"FarCrossingOfNearlyParallelLinesGivesNone",
                  {{kMin, 0, 0, kMax, "N"}, {0, kMin, kMax, -2, "N"}},
                  {}}),
    [](const testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

// Junctions stand before and between the two wires here. They must neither count as lines nor stop
// the pair from being found, and the new dots start at index 4, behind all the input objects.
TEST(ReconstructJunctions, SkipsOtherObjectsAndAppendsAfterThem) {
  THSCH sheet;
  auto existing = std::make_unique<THSCHJunction>();
  existing->PositionX = 100;
  sheet.Objects.push_back(std::move(existing));
  sheet.Objects.push_back(std::make_unique<THSCHLine>(MakeLine({0, 0, 200, 0, "N"})));
  auto other = std::make_unique<THSCHJunction>();
  sheet.Objects.push_back(std::move(other));
  sheet.Objects.push_back(std::make_unique<THSCHLine>(MakeLine({100, 0, 100, 100, "N"})));
  ReconstructJunctions(sheet);
  EXPECT_EQ(Appended(sheet, 4), (std::vector<Dot>{{100, 0, "N"}, {100, 0, "N"}}));
}

TEST(ReconstructJunctions, EmptySheetStaysEmpty) {
  THSCH sheet;
  ReconstructJunctions(sheet);
  EXPECT_TRUE(sheet.Objects.empty());
}

// When crosses is false, x and y are not compared and the zeros in the table are only fillers.
struct CrossingCase {
  const char* name;
  Wire a, b;
  bool crosses;
  std::int64_t x, y;
};

class Crossings : public testing::TestWithParam<CrossingCase> {};

TEST_P(Crossings, GivesTheRoundedPointOrParallel) {
  const CrossingCase& c = GetParam();
  // No case expects 7, so a call that reports a crossing without setting the outputs cannot pass
  // by luck, not even where the answer is (0, 0).
  Int128 x = 7;
  Int128 y = 7;
  // Stops the case on a wrong answer, since the outputs mean nothing if the function and the table
  // disagree on whether there is a crossing.
  ASSERT_EQ(LineIntersection(MakeLine(c.a), MakeLine(c.b), x, y), c.crosses);
  if (c.crosses) {
    // The expected coordinates all fit in 64 bits, so a correct result keeps its value when
    // narrowed.
    EXPECT_EQ(static_cast<std::int64_t>(x), c.x);
    EXPECT_EQ(static_cast<std::int64_t>(y), c.y);
  }
}

// The lines count as endless: (50, 0) is the answer for two segments that both stop short of it. A
// line without length has no direction and is reported like a parallel one. For the rounding, (1,
// -1) to (2, 1) meets y = 0 at 1.5 and gives 2, while (0, -2) to (3, 3) meets it at 1.2 and gives
// 1. In the last case the lines are x + y = -1 and y = x + 1, which meet exactly at (-1, 0).
INSTANTIATE_TEST_SUITE_P(
    LineIntersection, Crossings,
    testing::Values(
        CrossingCase{"Parallel", {0, 0, 10, 0, ""}, {0, 5, 10, 5, ""}, false, 0, 0},
        CrossingCase{"Collinear", {0, 0, 10, 10, ""}, {20, 20, 30, 30, ""}, false, 0, 0},
        CrossingCase{"DegenerateFirst", {5, 5, 5, 5, ""}, {0, 0, 10, 0, ""}, false, 0, 0},
        CrossingCase{"DegenerateSecond", {0, 0, 10, 0, ""}, {5, 0, 5, 0, ""}, false, 0, 0},
        CrossingCase{"OnTheExtensionOfBoth", {0, 0, 1, 0, ""}, {50, 10, 50, 20, ""}, true, 50, 0},
        // Halves go to the even neighbour: 0.5, 1.5, 2.5 and -0.5.
        CrossingCase{"HalfToEvenZero", {0, 0, 1, 0, ""}, {0, -1, 1, 1, ""}, true, 0, 0},
        CrossingCase{"HalfToEvenTwoFromBelow", {0, 0, 1, 0, ""}, {1, -1, 2, 1, ""}, true, 2, 0},
        CrossingCase{"HalfToEvenTwoFromAbove", {0, 0, 1, 0, ""}, {2, -1, 3, 1, ""}, true, 2, 0},
        CrossingCase{"HalfToEvenNegative", {0, 0, 1, 0, ""}, {-1, -1, 0, 1, ""}, true, 0, 0},
        CrossingCase{"NotHalfRoundsToNearest", {0, 0, 1, 0, ""}, {0, -2, 3, 3, ""}, true, 1, 0},
        // Products beyond 64 bits.
        CrossingCase{"ExtremeDiagonalAndHorizontal",
                     {kMin, kMin, kMax, kMax, ""},
                     {kMin, 1000, kMax, 1000, ""},
                     true,
                     1000,
                     1000},
        CrossingCase{"ExtremeDiagonalAndVertical",
                     {kMin, kMin, kMax, kMax, ""},
                     {-123456789, kMin, -123456789, kMax, ""},
                     true,
                     -123456789,
                     -123456789},
        CrossingCase{"ExtremeCrossOfDiagonals",
                     {kMin, kMax, kMax, kMin, ""},
                     {kMin, kMin + 1, kMax - 1, kMax, ""},
                     true,
                     -1,
                     0}),
    [](const testing::TestParamInfo<CrossingCase>& info) { return std::string(info.param.name); });

TEST(LineIntersection, NearlyParallelLinesCrossFarBeyond64Bits) {
  // Directions (B, B - 1) and (B - 1, B - 2) with B = 2^31, far apart: D is -1
  // and the crossing lies near (-2^94, -2^94).
  const THSCHLine a = MakeLine({kMin, 0, 0, kMax, ""});
  const THSCHLine b = MakeLine({0, kMin, kMax, -2, ""});
  Int128 x = 0;
  Int128 y = 0;
  // The determinant is only -1, but any value other than zero means the lines cross, however far
  // away.
  ASSERT_TRUE(LineIntersection(a, b, x, y));
  // The 1 is widened before the shift, because shifting a plain int by 93 is undefined. The bound
  // of -2^93 is half the expected distance, so the rounding of the conversions to double below
  // cannot change the outcome.
  const Int128 limit = -(static_cast<Int128>(1) << 93);
  EXPECT_LT(static_cast<double>(x), static_cast<double>(limit));
  EXPECT_LT(static_cast<double>(y), static_cast<double>(limit));
  // The segment test has to take the full 128-bit coordinates; it is what keeps this crossing from
  // becoming a junction in the sheet case with the same two lines.
  EXPECT_FALSE(PointOnLine(x, y, a));
  EXPECT_FALSE(PointOnLine(x, y, b));
}

// The point is held in 64 bits, wider than the line's own coordinates, so that a case can place it
// outside the 32-bit range.
struct OnLineCase {
  const char* name;
  Wire line;
  std::int64_t x, y;
  bool on;
};

class OnLine : public testing::TestWithParam<OnLineCase> {};

TEST_P(OnLine, TestsTheSegmentExactly) {
  const OnLineCase& c = GetParam();
  EXPECT_EQ(PointOnLine(c.x, c.y, MakeLine(c.line)), c.on);
}

// A point must be in line with the segment and also between its ends. For (0, 0) to (100, 50), the
// point (50, 26) gives 100 * 26 - 50 * 50 = 100, not zero, so it is off; (200, 100) gives zero but
// lies past the end. In the near miss the two products differ by 2^31, little beside their own
// size. The last point, 2^40 on both axes, would become (0, 0) if cut to 32 bits and then wrongly
// lie on the diagonal.
INSTANTIATE_TEST_SUITE_P(
    PointOnLine, OnLine,
    testing::Values(OnLineCase{"Inside", {0, 0, 100, 50, ""}, 50, 25, true},
                    OnLineCase{"StartPoint", {0, 0, 100, 50, ""}, 0, 0, true},
                    OnLineCase{"EndPoint", {0, 0, 100, 50, ""}, 100, 50, true},
                    OnLineCase{"ReversedLine", {100, 50, 0, 0, ""}, 50, 25, true},
                    OnLineCase{"OffByOne", {0, 0, 100, 50, ""}, 50, 26, false},
                    OnLineCase{"OnTheExtension", {0, 0, 100, 50, ""}, 200, 100, false},
                    OnLineCase{"InsideTheBoxOffTheLine", {0, 0, 100, 50, ""}, 10, 40, false},
                    OnLineCase{"DegenerateAtItsPoint", {7, 7, 7, 7, ""}, 7, 7, true},
                    OnLineCase{"DegenerateElsewhere", {7, 7, 7, 7, ""}, 7, 8, false},
                    OnLineCase{"ExtremeCorner", {kMin, kMin, kMax, kMax, ""}, kMax, kMax, true},
                    // 64-bit products of these overflow.
                    OnLineCase{"ExtremeNearMiss", {kMin, kMin, kMax, kMax - 1, ""}, 0, 0, false},
                    OnLineCase{"BeyondThirtyTwoBits",
                               {kMin, kMin, kMax, kMax, ""},
                               std::int64_t{1} << 40,
                               std::int64_t{1} << 40,
                               false}),
    [](const testing::TestParamInfo<OnLineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::schematic
