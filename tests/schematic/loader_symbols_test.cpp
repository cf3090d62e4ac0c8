// Pins, symbol definitions and arcs of library components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kicad/legacy/SymbolRecords.h"
#include "schematic/LoaderReference.h"

namespace velmora::schematic {
namespace {

using test::MemoryLoad;

constexpr pcad::ConversionMode kLibrary = pcad::ConversionMode::SymbolLibrary;

std::string Dumped(const THSCHComponent& object) {
  std::string out;
  test::DumpObject(out, object, "");
  return out;
}

TEST(LoaderSymbolsTest, CreatePinReadsItsFields) {
  const struct {
    const char* pin;
    const char* expected;
  } cases[] = {
      {"(compPin \" 7 \" (pinName \" A0 \") (partNum 2) (symPinNum  3 ) (pinType Input))",
       "P 0,0 r0 m0 p2 w0 v0 sym=3 name=A0 number= 7  type=Input edge= length=0\n"},
      // Without symPinNum the pin's number is "0"; without a name it is "~".
      {"(compPin \"1\")", "P 0,0 r0 m0 p0 w0 v0 sym=0 name=~ number=1 type= edge= length=0\n"},
      {"(compPin \"2\" (pinName \"\"))",
       "P 0,0 r0 m0 p0 w0 v0 sym=0 name=~ number=2 type= edge= length=0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pin);
    MemoryLoad load(kLibrary, c.pin);
    EXPECT_EQ(Dumped(*CreatePin(load.Top().child("compPin"))), c.expected);
  }
}

TEST(LoaderSymbolsTest, CreatePinRejectsAPartNumberThatIsNoInteger) {
  MemoryLoad load(kLibrary, "(library (compDef (compPin \"1\" (partNum 1.5))))");
  try {
    CreatePin(load.Find({"library", "compDef", "compPin"}));
    FAIL() << "no error";
  } catch (const pcad::Error& e) {
    EXPECT_NE(std::string(e.what()).find("library/compDef/compPin/partNum: "), std::string::npos)
        << e.what();
  }
}

// One component drawn from a symbol definition found by its originalName;
// the second definition of that name and the ones of other names are not read.
const char* const kDrawnComponent = R"(
(library "L"
 (symbolDef "S0" (pin (pinNum 1) (pt 9 9)) (line (pt 9 9) (pt 9 9)))
 (textStyleDef "T" (font (fontHeight 50.0) (strokeWidth 5.0)))
 (symbolDef "X" (originalName "S1")
  (pin (pinNum 1) (pt 100 -200) (rotation 90.0) (pinLength 150.0) (outsideEdgeStyle  Dot ))
  (pin (pinNum 0) (pt 5 5))
  (pin (pinNum 9) (pt 6 6))
  (pin (pt 1 1))
  (pin (pinNum  2 ) (pt 7 7))
  (triplePointArc (pt 0 0) (pt 10 0) (pt 0 10))
  (line (pt 0 0) (pt 10 0) (width 3.0))
  (arc (pt 0 0) (radius 100.0) (startAngle 0.0) (sweepAngle 90.0))
  (attr "RefDes" "" (pt 1 2) (textStyleRef "T"))
  (attr " Type " (pt 3 4) (isVisible False))
  (attr "Type {Type}" (pt 5 6))
 )
 (symbolDef "S1" (line (pt 1 1) (pt 2 2)))
 (compDef "C" (originalName "C") (compHeader (numParts 2) (refDesPrefix "U"))
  (compPin "1" (symPinNum 1) (partNum 1))
  (compPin "1b" (symPinNum 1) (partNum 1))
  (compPin "2" (partNum 1))
  (compPin "3" (symPinNum 2) (partNum 1))
  (compPin "4" (symPinNum 1) (partNum 2))
  (attachedSymbol (partNum 1) (altType Normal) (symbolName "S1"))
 )
)
)";

TEST(LoaderSymbolsTest, LoadSymbolDefinitionPlacesPinsAndCopiesTheDrawing) {
  MemoryLoad load(kLibrary, kDrawnComponent);
  const auto module = CreateComponent(load.loader, load.Find({"library", "compDef"}));
  EXPECT_EQ(Dumped(*module),
            "M 0,0 r0 m0 p0 w0 v0 type=[C 5,6 r0 h0 w0 v1 m0] ref=[U 1,2 r0 h50 w5 v1 m0] "
            "parts=2 pattern= descr= aliases=[] symbols=|S1||||||||||\n"
            // Both pins of symbol pin 1 are placed; pinLength, edge and rotation read.
            "  P 100,-200 r900 m0 p1 w0 v1 sym=1 name=~ number=1 type= edge=Dot length=150\n"
            "  P 100,-200 r900 m0 p1 w0 v1 sym=1 name=~ number=1b type= edge=Dot length=150\n"
            // No symPinNum: placed by pinNum 0.
            "  P 5,5 r0 m0 p1 w0 v1 sym=0 name=~ number=2 type= edge= length=300\n"
            // Placed without pinLength: 300.
            "  P 7,7 r0 m0 p1 w0 v1 sym=2 name=~ number=3 type= edge= length=300\n"
            // Part 2 has no symbol: unplaced, hidden, at 0, 0.
            "  P 0,0 r0 m0 p2 w0 v0 sym=1 name=~ number=4 type= edge= length=0\n"
            // Lines, then arcs, then three-point arcs.
            "  L 0,0 r0 m0 p1 w3 v0 end=10,0 net= type=W label=[ 0,0 r0 h0 w0 v0 m0]\n"
            "  A 0,0 r0 m0 p1 w1 v0 start=100,0 end=0,100 middle=71,71 angles=0+900 radius=100\n"
            "  A 0,0 r0 m0 p1 w1 v0 start=10,0 end=0,10 middle=7,7 angles=0+900 radius=10\n");
}

// The pins the legacy library loses are warned about once per component and
// kind, listed: a part the component lacks (left out) and a symPinNum that the
// drawn part's definition has no pin for (hidden at 0, 0). Part 0 holds
// P-CAD's hidden power pins, and a part without a symbol is not drawn at all:
// neither is reported here.
TEST(LoaderSymbolsTest, LostPinsAreWarnedOncePerComponent) {
  const struct {
    const char* name;
    const char* header;
    const char* pins;
    std::vector<std::string> warnings;
  } cases[] = {
      {"placed, part 0 and an undrawn part",
       "(numParts 2)",
       "(compPin \"1\" (symPinNum 1) (partNum 1)) (compPin \"14\" (partNum 0) (pinType Power))"
       " (compPin \"2\" (symPinNum 7) (partNum 2))",
       {}},
      {"parts the component lacks",
       "(numParts 1)",
       "(compPin \"1\" (symPinNum 1) (partNum 1)) (compPin \"3\" (symPinNum 1) (partNum 2))"
       " (compPin \"4\" (symPinNum 1) (partNum 2000000000))",
       {"library/compDef: compPin \"3\" (part 2), \"4\" (part 2000000000): the part number is "
        "outside 1 "
        "to 1; the pins are left out of the legacy symbol library"}},
      {"a component of no parts",
       "(numParts 0)",
       "(compPin \"1\" (symPinNum 1) (partNum 1))",
       {"library/compDef: compPin \"1\" (part 1): the component has no parts; the pins are left "
        "out of the legacy symbol library"}},
      {"symbol pins the definition lacks, after a lacking part",
       "(numParts 1)",
       "(compPin \"5\" (symPinNum 7) (partNum 1)) (compPin \"6\" (partNum 1))"
       " (compPin \"7\" (symPinNum 1) (partNum 3))",
       {"library/compDef: compPin \"7\" (part 3): the part number is outside 1 to 1; the pins are "
        "left out of the legacy symbol library",
        "library/compDef: compPin \"5\" (symPinNum 7 of part 1), \"6\" (symPinNum 0 of part 1): "
        "no pin of that number in the part's symbol definition; the legacy symbol library hides "
        "them at 0, 0"}},
      // Parts past 10 are not drawn, which is reported on its own.
      {"a part past the drawn ones",
       "(numParts 11)",
       "(compPin \"8\" (symPinNum 7) (partNum 11))",
       {"library/compDef: 11 parts; only the symbols of parts 1 to 10 are drawn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryLoad load(kLibrary, std::string("(library (symbolDef \"S\" (pin (pinNum 1) (pt 1 1)))"
                                          " (compDef (originalName \"C\") (compHeader ") +
                                  c.header + ") " + c.pins +
                                  " (attachedSymbol (partNum 1) (altType Normal) (symbolName "
                                  "\"S\"))))");
    CreateComponent(load.loader, load.Find({"library", "compDef"}));
    EXPECT_EQ(load.diagnostics.Messages(), c.warnings);
  }
}

TEST(LoaderSymbolsTest, EmptySymbolNameMatchesANamelessDefinition) {
  // Twelve parts without attached symbols: parts 1 to 10 are drawn from the
  // definition without a name, and the excess is reported.
  MemoryLoad load(kLibrary,
                  "(library (symbolDef (line (pt 0 0) (pt 1 1)))"
                  " (compDef (originalName \"C\") (compHeader (numParts 12))))");
  const auto module = CreateComponent(load.loader, load.Find({"library", "compDef"}));
  ASSERT_EQ(module->Items.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(module->Items[i]->PartNum, int(i + 1));
  ASSERT_EQ(load.diagnostics.Messages().size(), 1u);
  EXPECT_EQ(load.diagnostics.Messages()[0],
            "library/compDef: 12 parts; only the symbols of parts 1 to 10 are drawn");
}

struct ArcCase {
  const char* name;
  const char* arc;
  const char* expected;
  int warnings;
};

const ArcCase kArcCases[] = {
    // Points at centre + r (cos a, sin a), counter-clockwise (Y up).
    {"quarter arc", "(arc (pt 0 0) (radius 100.0) (startAngle 0.0) (sweepAngle 90.0))",
     "A 0,0 r0 m0 p4 w1 v0 start=100,0 end=0,100 middle=71,71 angles=0+900 radius=100\n", 0},
    // cos(pi/3) * 3 is 1.5 in extended precision (just above in double): the
    // tie goes to the even 2.
    {"extended precision tie", "(arc (pt 0 0) (radius 3.0) (startAngle 60.0) (sweepAngle 0.0))",
     "A 0,0 r0 m0 p4 w1 v0 start=2,3 end=2,3 middle=2,3 angles=600+0 radius=3\n", 0},
    {"centre and width",
     "(arc (pt 10 20) (width 7.0) (radius 50.0) (startAngle 90.0) (sweepAngle 270.0))",
     "A 10,20 r0 m0 p4 w7 v0 start=10,70 end=60,20 middle=-25,-15 angles=900+2700 radius=50\n", 0},
    // More than a full turn is a full turn.
    {"full turn and more", "(arc (pt 5 5) (radius 40.0) (startAngle 10.0) (sweepAngle 720.0))",
     "A 5,5 r0 m0 p4 w1 v0 start=44,12 end=44,12 middle=-34,-2 angles=100+3600 radius=40\n", 0},
    {"missing parts use 0", "(arc (radius 10.0))",
     "A 0,0 r0 m0 p4 w1 v0 start=10,0 end=10,0 middle=10,0 angles=0+0 radius=10\n", 3},
    // Centre, start, end; radius, direction and counter-clockwise sweep from them.
    {"three points: centre, start, end",
     "(triplePointArc (pt 487.0 0.0) (pt 9.83413 mm 1.91076 mm) (pt 9.83413 mm -1.91076 mm))",
     "A 487,0 r0 m0 p4 w1 v0 start=387,75 end=387,-75 middle=362,0 angles=1431+738 "
     "radius=125\n",
     0},
    {"three points the long way round", "(triplePointArc (pt 1 2) (pt 1 12) (pt 11 2) (width 2.0))",
     "A 1,2 r0 m0 p4 w2 v0 start=1,12 end=11,2 middle=-6,-5 angles=900+2700 radius=10\n", 0},
    {"three points, start and end the same", "(triplePointArc (pt 0 0) (pt 30 40) (pt 30 40))",
     "A 0,0 r0 m0 p4 w1 v0 start=30,40 end=30,40 middle=-30,-40 angles=531+3600 radius=50\n", 0},
    {"three-point arc with one point after the centre", "(triplePointArc (pt 1 2) (pt 3 4))",
     "A 1,2 r0 m0 p4 w1 v0 start=3,4 end=0,0 middle=-1,4 angles=450+1984 radius=3\n", 1},
    {"three-point arc with nothing after the centre", "(triplePointArc (width 2.0) (pt 1 2))",
     "A 1,2 r0 m0 p4 w2 v0 start=0,0 end=0,0 middle=0,0 angles=0+0 radius=0\n", 1},
    {"three-point arc without pt", "(triplePointArc (width 2.0))",
     "A 0,0 r0 m0 p4 w2 v0 start=0,0 end=0,0 middle=0,0 angles=0+0 radius=0\n", 1},
};

TEST(LoaderSymbolsTest, CreateArcCases) {
  for (const ArcCase& c : kArcCases) {
    SCOPED_TRACE(c.name);
    MemoryLoad load(kLibrary, c.arc);
    EXPECT_EQ(Dumped(*CreateArc(load.loader, load.Top().first_child(), 4)), c.expected);
    EXPECT_EQ(static_cast<int>(load.diagnostics.Messages().size()), c.warnings);
  }
}

// A file cannot hold a negative angle (its sign word fails as a number), but
// a document can: such a sweep runs clockwise, the same arc as counter-clockwise
// from its end.
TEST(LoaderSymbolsTest, NegativeSweepRunsTheOtherWay) {
  const struct {
    const char *start, *sweep, *expected;
  } cases[] = {
      {" 30.0", " -90.0",
       "A 0,0 r0 m0 p1 w1 v0 start=50,-87 end=87,50 middle=97,-26 angles=-600+900 radius=100\n"},
      // The start angle brought into -180 to 180 degrees; the middle rounded
      // down to whole tenths (1499 + 1000).
      {" -10.0", " -200.1",
       "A 0,0 r0 m0 p1 w1 v0 start=-87,50 end=98,-17 middle=-34,-94 angles=1499+2001 "
       "radius=100\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sweep);
    MemoryLoad load(kLibrary, "(arc (pt 0 0) (radius 100.0) (startAngle 0.0) (sweepAngle 0.0))");
    const pugi::xml_node arc = load.Top().first_child();
    arc.child("startAngle").text().set(c.start);
    arc.child("sweepAngle").text().set(c.sweep);
    EXPECT_EQ(Dumped(*CreateArc(load.loader, arc, 1)), c.expected);
  }
}

// Each record is an arc of at most 180 degrees running counter-clockwise from
// its first point to its second; KiCad draws nothing else for it.
TEST(LoaderSymbolsTest, SymbolArcsAreWrittenWhereTheDesignHasThem) {
  const struct {
    const char *name, *arc, *sweep, *records;
  } cases[] = {
      // The curved plate of a polarised capacitor bulges left to x = 59 (58.5
      // in the design), where its lead ends at (60, 0).
      {"polarised capacitor",
       "(arc (pt 232.815 0) (radius 174.345) (startAngle 145) (sweepAngle 70))", nullptr,
       "A 233 0 174 1450 -1450 1 0 1 N 90 100 90 -100\r\n"},
      // The sample schematic's capacitor: a 74 degree plate through (362, 0).
      {"capacitor of the sample schematic",
       "(triplePointArc (pt 487.0 0.0) (pt 9.83413 mm 1.91076 mm) (pt 9.83413 mm -1.91076 mm))",
       nullptr, "A 487 0 125 1431 -1431 1 0 1 N 387 75 387 -75\r\n"},
      {"exactly 180 degrees", "(arc (pt 0 0) (radius 100.0) (startAngle 90.0) (sweepAngle 180.0))",
       nullptr,
       "A 0 0 100 900 1800 1 0 1 N 0 100 -100 0\r\n"
       "A 0 0 100 1800 -900 1 0 1 N -100 0 0 -100\r\n"},
      {"270 degrees",
       "(arc (pt 10 20) (width 7.0) (radius 50.0) (startAngle 90.0) (sweepAngle 270.0))", nullptr,
       "A 10 20 50 900 -1350 1 0 7 N 10 70 -25 -15\r\n"
       "A 10 20 50 -1350 0 1 0 7 N -25 -15 60 20\r\n"},
      {"270 degrees through three points", "(triplePointArc (pt 1 2) (pt 1 12) (pt 11 2))", nullptr,
       "A 1 2 10 900 -1350 1 0 1 N 1 12 -6 -5\r\n"
       "A 1 2 10 -1350 0 1 0 1 N -6 -5 11 2\r\n"},
      {"negative sweep", "(arc (pt 0 0) (radius 100.0) (startAngle 30.0) (sweepAngle 0.0))",
       " -90.0", "A 0 0 100 -600 300 1 0 1 N 50 -87 87 50\r\n"},
      {"full circle", "(arc (pt 5 5) (radius 40.0) (startAngle 0.0) (sweepAngle 360.0))", nullptr,
       "C 5 5 40 1 0 1 N\r\n"},
      {"full circle through three points", "(triplePointArc (pt 0 0) (pt 30 40) (pt 30 40))",
       nullptr, "C 0 0 50 1 0 1 N\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryLoad load(kLibrary, c.arc);
    const pugi::xml_node arc = load.Top().first_child();
    if (c.sweep) arc.child("sweepAngle").text().set(c.sweep);
    std::string out;
    kicad::legacy::WriteSymbolArc(*CreateArc(load.loader, arc, 1), out);
    EXPECT_EQ(out, c.records);
  }
}

TEST(LoaderSymbolsTest, ArcErrorsNameTheElement) {
  const struct {
    const char* arc;
    const char* message;
  } cases[] = {
      {"(symbolDef (arc (startAngle -90.0)))",
       "symbolDef/arc/startAngle: \"-90.0\" is not a number here: a sign is not allowed"},
      {"(symbolDef (arc (radius 2000000000.0) (startAngle 0.0) (sweepAngle 0.0) (pt "
       "2000000000 0)))",
       "symbolDef/arc: a point of the arc lies outside 32-bit coordinates"},
      // The start and end fit; the middle, at 180 degrees, does not.
      {"(symbolDef (arc (radius 2000000000.0) (startAngle 90.0) (sweepAngle 180.0) (pt "
       "-2000000000 0)))",
       "symbolDef/arc: a point of the arc lies outside 32-bit coordinates"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arc);
    MemoryLoad load(kLibrary, c.arc);
    try {
      CreateArc(load.loader, load.Find({"symbolDef", "arc"}), 1);
      ADD_FAILURE() << "no error";
    } catch (const pcad::Error& e) {
      EXPECT_EQ(e.Detail(), c.message);
    }
  }
}

}  // namespace
}  // namespace velmora::schematic
