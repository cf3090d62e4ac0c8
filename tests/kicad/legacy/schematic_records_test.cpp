// The single records of the KiCad component library and schematic writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kicad/legacy/SchematicRecords.h"
#include "kicad/legacy/SymbolRecords.h"
#include "schematic/THSCHArc.h"
#include "schematic/THSCHJunction.h"
#include "schematic/THSCHLine.h"
#include "schematic/THSCHModule.h"
#include "schematic/THSCHPin.h"
#include "schematic/THSCHSymbol.h"

namespace velmora::schematic {
namespace {

// Splits at CR LF alone, so a lone CR or LF stays inside its line and shows up in a comparison.
// Blank lines are kept as empty strings, and a text that ends in CR LF yields no extra empty line
// after it. A last piece without its terminator gets a marker appended, so a record that is not
// closed fails the comparison instead of passing as a full line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The records each writer appends for one object.
template <typename T, typename Writer>
std::string Record(const T& object, Writer writer) {
  std::string out;
  writer(object, out);
  return out;
}
// These overloads let a test name just the object and leave the choice of writer to its type.
// THSCHLine has no overload, because the same line object has two different records, one in the
// library and one on the sheet.
std::string Written(const THSCHPin& pin) { return Record(pin, kicad::legacy::WritePin); }
std::string Written(const THSCHArc& arc) { return Record(arc, kicad::legacy::WriteSymbolArc); }
std::string Written(const THSCHJunction& junction) {
  return Record(junction, kicad::legacy::WriteJunction);
}
std::string Written(const THSCHSymbol& symbol) {
  return Record(symbol, kicad::legacy::WritePlacedSymbol);
}
std::string Written(const THSCHModule& module) {
  return Record(module, kicad::legacy::WriteLibraryComponent);
}
// A line as a component's graphic line and as a sheet wire.
std::string LibraryLine(const THSCHLine& line) {
  return Record(line, kicad::legacy::WriteSymbolLine);
}
std::string SheetWire(const THSCHLine& line) { return Record(line, kicad::legacy::WriteWire); }

// --- Pins ------------------------------------------------------------------

struct PinCase {
  // Becomes the last part of the test's name in gtest, which takes only letters, digits and
  // underscores there and wants no duplicates; hence "rotMinus900" rather than "-900".
  const char* name;
  std::int32_t rotation;
  std::string pinType;
  std::string edgeStyle;
  std::int32_t isVisible;
  // The record without its CR LF; the test body adds the terminator.
  std::string expected;
};

class PinRecordTest : public testing::TestWithParam<PinCase> {};

// Position, length and part number are the same for all cases, and they differ from one another,
// so a swapped field changes the text. Whatever changes between two expected records therefore
// comes from the rotation, type, edge style or visibility of the case.
TEST_P(PinRecordTest, WritesOneLine) {
  const PinCase& c = GetParam();
  THSCHPin pin;
  pin.PositionX = 100;
  pin.PositionY = -200;
  pin.PinLength = 300;
  pin.PartNum = 2;
  pin.Rotation = c.rotation;
  pin.PinType = c.pinType;
  pin.EdgeStyle = c.edgeStyle;
  pin.IsVisible = c.isVisible;
  pin.PinName.Text = "CLK";
  pin.PinNumber.Text = "7";
  EXPECT_EQ(Written(pin), c.expected + "\r\n");
}

// The written point is the pin's position moved by its length of 300: rotation 0 gives 100 + 300 =
// 400 in X, 900 gives -200 + 300 = 100 in Y, 1800 gives 100 - 300 = -200 in X, 2700 gives -200 -
// 300 = -500 in Y. Any other angle, -900 included, is not reduced to one of these: the point stays
// at 100 -200 and the letter is L. The blank before the shape is written even when no shape
// follows, so a plain visible pin's record ends in a blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, PinRecordTest,
    testing::Values(
        // Direction and connection point from the rotation.
        PinCase{"rot0", 0, "Input", "", 1, "X CLK 7 400 -200 300 L 30 30 2 0 I "},
        PinCase{"rot900", 900, "Input", "", 1, "X CLK 7 100 100 300 D 30 30 2 0 I "},
        PinCase{"rot1800", 1800, "Input", "", 1, "X CLK 7 -200 -200 300 R 30 30 2 0 I "},
        PinCase{"rot2700", 2700, "Input", "", 1, "X CLK 7 100 -500 300 U 30 30 2 0 I "},
        PinCase{"rot450", 450, "Input", "", 1, "X CLK 7 100 -200 300 L 30 30 2 0 I "},
        PinCase{"rotMinus900", -900, "Input", "", 1, "X CLK 7 100 -200 300 L 30 30 2 0 I "},
        // Electrical type letters: exact, case-sensitive spellings only.
        PinCase{"pasive", 0, "Pasive", "", 1, "X CLK 7 400 -200 300 L 30 30 2 0 P "},
        PinCase{"passive", 0, "Passive", "", 1, "X CLK 7 400 -200 300 L 30 30 2 0 U "},
        PinCase{"pasiveLower", 0, "pasive", "", 1, "X CLK 7 400 -200 300 L 30 30 2 0 U "},
        PinCase{"output", 0, "Output", "", 1, "X CLK 7 400 -200 300 L 30 30 2 0 O "},
        PinCase{"power", 0, "Power", "", 1, "X CLK 7 400 -200 300 L 30 30 2 0 W "},
        PinCase{"bidirectional", 0, "Bidirectional", "", 1, "X CLK 7 400 -200 300 L 30 30 2 0 B "},
        PinCase{"inputTrailingBlank", 0, "Input ", "", 1, "X CLK 7 400 -200 300 L 30 30 2 0 U "},
        PinCase{"emptyType", 0, "", "", 1, "X CLK 7 400 -200 300 L 30 30 2 0 U "},
        // Shapes, with "N" appended for a hidden pin.
        PinCase{"dot", 0, "Input", "Dot", 1, "X CLK 7 400 -200 300 L 30 30 2 0 I I"},
        PinCase{"clock", 0, "Input", "Clock", 1, "X CLK 7 400 -200 300 L 30 30 2 0 I C"},
        PinCase{"dotClock", 0, "Input", "???", 1, "X CLK 7 400 -200 300 L 30 30 2 0 I IC"},
        PinCase{"dotLower", 0, "Input", "dot", 1, "X CLK 7 400 -200 300 L 30 30 2 0 I "},
        PinCase{"hiddenPlain", 0, "Input", "", 0, "X CLK 7 400 -200 300 L 30 30 2 0 I N"},
        PinCase{"hiddenDot", 0, "Input", "Dot", 0, "X CLK 7 400 -200 300 L 30 30 2 0 I IN"},
        PinCase{"hiddenDotClock", 0, "Input", "???", 0, "X CLK 7 400 -200 300 L 30 30 2 0 I ICN"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PinRecord, BlanksInNameAndNumberBecomeUnderscores) {
  // A blank would split the record into extra fields, which KiCad refuses.
  THSCHPin pin;
  // Set because a default pin is hidden and would end in "N". The other fields are left at their
  // defaults, which give the zeros for position and length, and "U" for the empty type.
  pin.IsVisible = 1;
  pin.PartNum = 1;
  pin.PinName.Text = "RESET IN";
  pin.PinNumber.Text = "A 1";
  EXPECT_EQ(Written(pin), "X RESET_IN A_1 0 0 0 L 30 30 1 0 U \r\n");
}

// --- Lines, arcs, junctions --------------------------------------------------

TEST(GraphicRecords, LineArcAndJunction) {
  // All values differ, so each number of the record can be traced to its field: part 3, width 10,
  // then both points. The sheet wire carries the two points but neither part nor width.
  THSCHLine line;
  line.LineType = 'W';
  line.PartNum = 3;
  line.Width = 10;
  line.PositionX = -1;
  line.PositionY = 2;
  line.EndX = 30;
  line.EndY = -40;
  EXPECT_EQ(LibraryLine(line), "P 2 3 0 10 -1 2 30 -40 N\r\n");
  EXPECT_EQ(SheetWire(line), "Wire Wire Line\r\n               -1 2 30 -40\r\n");
  // The type picks the middle word of the wire record. A letter other than W or B does not
  // suppress the record; the word is just left empty, which leaves two blanks between "Wire" and
  // "Line".
  line.LineType = 'B';
  EXPECT_EQ(SheetWire(line), "Wire Bus Line\r\n               -1 2 30 -40\r\n");
  line.LineType = 'X';
  EXPECT_EQ(SheetWire(line), "Wire  Line\r\n               -1 2 30 -40\r\n");

  // The fifth number is the end's direction, brought into -1800 to 1800; the
  // same for both kinds.
  THSCHArc arc;
  // The end direction is 1700 + 200 = 1900, and 1900 - 3600 = -1700 brings it into range. The two
  // points at the end of the record are the arc's own start and end fields, not worked out from
  // centre, radius and angles: the arcs in the module test below have a radius of 0 and a centre
  // off the origin, yet their points are written as 0 0.
  arc.PositionX = 5;
  arc.PositionY = -6;
  arc.Radius = 100;
  arc.StartAngle = 1700;
  arc.SweepAngle = 200;
  arc.PartNum = 1;
  arc.Width = 8;
  arc.StartX = -93;
  arc.StartY = 11;
  arc.EndX = -93;
  arc.EndY = -23;
  EXPECT_EQ(Written(arc), "A 5 -6 100 1700 -1700 1 0 8 N -93 11 -93 -23\r\n");
  // From 180 degrees on, two records meeting at the middle point.
  // Here the middle is at 1700 + 900 (rounded down from 900.5).
  arc.SweepAngle = 1801;
  // The middle direction 2600 is written as 2600 - 3600 = -1000, and the end is 1700 + 1801 =
  // 3501, written as -99. The middle point has to be set here because it closes the first record
  // and opens the second; both must carry the same point and the same direction, or the two halves
  // would not join.
  arc.MiddleX = -12;
  arc.MiddleY = -104;
  arc.EndX = 103;
  arc.EndY = -23;
  EXPECT_EQ(Written(arc),
            "A 5 -6 100 1700 -1000 1 0 8 N -93 11 -12 -104\r\n"
            "A 5 -6 100 -1000 -99 1 0 8 N -12 -104 103 -23\r\n");
  // A full turn becomes a circle record with centre, radius, part and width. The angles and the
  // start, middle and end points still set from above are left out.
  arc.SweepAngle = 3600;
  EXPECT_EQ(Written(arc), "C 5 -6 100 1 0 8 N\r\n");

  THSCHJunction junction;
  junction.PositionX = 1200;
  junction.PositionY = -5;
  EXPECT_EQ(Written(junction), "Connection ~ 1200 -5\r\n");
}

// --- Labels ----------------------------------------------------------------

struct LabelCase {
  const char* name;
  char lineType;
  std::int32_t isVisible;
  std::int32_t rotation;
  std::string expected;
};

class LabelTest : public testing::TestWithParam<LabelCase> {};

// A hidden label leaves the output empty rather than writing a record with a hidden flag, unlike
// the reference and value of a placed symbol. The number after the position is 0 for an upright
// label and 1 for both 900 and 1800. The height is not set here, and the record has 60 all the
// same.
TEST_P(LabelTest, WritesVisibleLabelsOnly) {
  const LabelCase& c = GetParam();
  THSCHLine line;
  line.LineType = c.lineType;
  // The text follows the line type so that the bus case gets a bus name; the record's first line
  // is the same for wire and bus.
  line.Label.Text = c.lineType == 'B' ? "DATA[0..7]" : "GND";
  line.Label.PositionX = 150;
  line.Label.PositionY = 250;
  line.Label.IsVisible = c.isVisible;
  line.Label.Rotation = c.rotation;
  std::string out;
  kicad::legacy::WriteLabel(line, out);
  EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelTest,
    testing::Values(LabelCase{"hidden", 'W', 0, 0, ""},
                    LabelCase{"rot0", 'W', 1, 0, "Text Label 150 250 0  60 ~\r\nGND\r\n"},
                    LabelCase{"rot900", 'W', 1, 900, "Text Label 150 250 1  60 ~\r\nGND\r\n"},
                    LabelCase{"rot1800", 'W', 1, 1800, "Text Label 150 250 1  60 ~\r\nGND\r\n"},
                    LabelCase{"bus", 'B', 1, 0, "Text Label 150 250 0  60 ~\r\nDATA[0..7]\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Placed symbols --------------------------------------------------------

THSCHSymbol Symbol() {
  // An upright, unmirrored symbol with both fields visible, on which each test changes just what
  // it is about. The field heights and offsets stay 0, so the anchors add nothing and both texts
  // sit at the symbol's own position until a test sets them.
  THSCHSymbol symbol;
  symbol.PositionX = 1000;
  symbol.PositionY = 2000;
  symbol.PartNum = 1;
  symbol.CompName = "RES";
  symbol.RefDes.Text = "R1";
  symbol.RefDes.IsVisible = 1;
  symbol.Value.Text = "10k";
  symbol.Value.IsVisible = 1;
  return symbol;
}

// A field's point is symbol position plus field position plus anchor shift, where A is a third of
// the height. For R1 that is 1000 + 100 + 60 = 1160 and 2000 + 200 - 25 = 2175; for 10k it is 1000
// - 50 + 71 = 1021 and 2000 + 0 - 20 = 1980. The hidden value keeps its line and is marked by
// 0001. The part number appears twice, in the U line and at the start of the line after the
// fields, and the two must agree.
TEST(SymbolRecord, WritesTheWholeInstanceBody) {
  THSCHSymbol symbol = Symbol();
  symbol.PartNum = 2;
  symbol.RefDes.PositionX = 100;
  symbol.RefDes.PositionY = 200;
  symbol.RefDes.Height = 75;
  symbol.Value.PositionX = -50;
  symbol.Value.PositionY = 0;
  symbol.Value.Height = 60;
  symbol.Value.IsVisible = 0;
  // R1: A = 25, W = round(2 / 1.4 * 75 / 1.8) = 60. 10k: A = 20, W = round(3 / 1.4 * 60 / 1.8)
  // = 71.
  EXPECT_EQ(Lines(Written(symbol)), (std::vector<std::string>{
                                        "L RES R1",
                                        "U 2 1 00000000",
                                        "P 1000 2000",
                                        "F 0 \"R1\" H 1160 2175 38 0000 C C",
                                        "F 1 \"10k\" H 1021 1980 30 0001 C C",
                                        " \t2 1000 2000",
                                        " 1 0 0 -1 ",
                                    }));
}

// Odd heights end in a half: 75 is 37.5 and goes up to 38, but 85 is 42.5 and goes down to 42.
// Rounding halves away from zero would pass for 75 and 63 and fail for 85 and 61, so both
// directions are needed in the table.
TEST(SymbolRecord, FieldSizeIsHalfTheHeightWithTiesToEven) {
  struct {
    std::int32_t height;
    // The blanks on both sides make the search match a whole number and not some digits inside a
    // coordinate.
    const char* size;
  } const cases[] = {{75, " 38 "}, {85, " 42 "}, {60, " 30 "}, {61, " 30 "}, {63, " 32 "}};
  for (const auto& c : cases) {
    THSCHSymbol symbol = Symbol();
    symbol.RefDes.Height = c.height;
    const std::vector<std::string> lines = Lines(Written(symbol));
    // The body has a fixed seven lines. The check is an ASSERT because the indexing below would
    // read outside the vector if a line were missing.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_NE(lines[3].find(c.size), std::string::npos) << c.height << ": " << lines[3];
  }
}

// Both fields get the same rotation, so the row for 2700, with H for one and V for the other,
// shows that they follow separate rules. An angle off the right angles, such as 450, counts as
// horizontal.
TEST(SymbolRecord, FieldOrientation) {
  // The reference turns vertical only at 900, the value at 900 and 2700.
  struct {
    std::int32_t rotation;
    char refDes, value;
  } const cases[] = {
      {0, 'H', 'H'}, {900, 'V', 'V'}, {1800, 'H', 'H'}, {2700, 'H', 'V'}, {450, 'H', 'H'}};
  for (const auto& c : cases) {
    THSCHSymbol symbol = Symbol();
    symbol.RefDes.Rotation = c.rotation;
    symbol.Value.Rotation = c.rotation;
    const std::vector<std::string> lines = Lines(Written(symbol));
    ASSERT_EQ(lines.size(), 7u);
    // The first 11 characters run through the orientation letter and the blank after it, before
    // the coordinates begin. The value's text is one character longer, so its prefix is 12.
    EXPECT_EQ(lines[3].substr(0, 11), std::string("F 0 \"R1\" ") + c.refDes + ' ') << c.rotation;
    EXPECT_EQ(lines[4].substr(0, 12), std::string("F 1 \"10k\" ") + c.value + ' ') << c.rotation;
  }
}

TEST(SymbolRecord, AnchorsUseTheSymbolRotation) {
  // The text anchor follows the symbol's rotation, not the field's own.
  THSCHSymbol symbol = Symbol();
  // The field's own rotation stays 0, which is why the record still says H. An anchor taken from
  // that rotation would be (X + W, Y - A) = (34, 10) and give 1034 2010 instead of 990 2034.
  symbol.Rotation = 900;
  symbol.RefDes.PositionX = 10;
  symbol.RefDes.PositionY = 20;
  symbol.RefDes.Height = 30;  // A = 10, W = round(2 / 1.4 * 30 / 1.8) = 24
  const std::vector<std::string> lines = Lines(Written(symbol));
  ASSERT_EQ(lines.size(), 7u);
  // Rotation 900: (A - Y, X + W) = (-10, 34), then moved by the symbol position.
  EXPECT_EQ(lines[3], "F 0 \"R1\" H 990 2034 15 0000 C C");
}

struct MatrixCase {
  std::int32_t mirror;
  std::int32_t rotation;
  const char* matrix;
};

class OrientationMatrixTest : public testing::TestWithParam<MatrixCase> {};

TEST_P(OrientationMatrixTest, LastLineIsTheMatrix) {
  THSCHSymbol symbol = Symbol();
  symbol.Mirror = GetParam().mirror;
  symbol.Rotation = GetParam().rotation;
  const std::vector<std::string> lines = Lines(Written(symbol));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[6], GetParam().matrix);
}

// Mirroring changes the sign of the first two numbers and leaves the last two as they are: 900
// goes from 0 -1 -1 0 to 0 1 -1 0. The lookup takes exact values, mirror 0 or 1 with one of the
// four right angles. Nothing is reduced first, so 3600 does not count as 0, and any other pair
// yields four zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrientationMatrixTest,
    testing::Values(MatrixCase{0, 0, " 1 0 0 -1 "}, MatrixCase{0, 900, " 0 -1 -1 0 "},
                    MatrixCase{0, 1800, " -1 0 0 1 "}, MatrixCase{0, 2700, " 0 1 1 0 "},
                    MatrixCase{1, 0, " -1 0 0 -1 "}, MatrixCase{1, 900, " 0 1 -1 0 "},
                    MatrixCase{1, 1800, " 1 0 0 1 "}, MatrixCase{1, 2700, " 0 -1 1 0 "},
                    MatrixCase{0, 450, " 0 0 0 0 "}, MatrixCase{1, 3600, " 0 0 0 0 "},
                    MatrixCase{2, 0, " 0 0 0 0 "}));

TEST(SymbolRecord, ComponentNameIsOneWord) {
  // Spaces become "~"; an empty name, which KiCad refuses, is written "~".
  struct {
    std::string compName;
    const char* line;
  } const cases[] = {{"RES SMD 0603", "L RES~SMD~0603 R1"}, {"", "L ~ R1"}, {"RES", "L RES R1"}};
  // Every blank is replaced, not just the first, as the two in "RES SMD 0603" show. A missing word
  // would let the reference slip into the name's place.
  for (const auto& c : cases) {
    THSCHSymbol symbol = Symbol();
    symbol.CompName = c.compName;
    EXPECT_EQ(Lines(Written(symbol)).front(), c.line);
  }
}

// --- Library entries -------------------------------------------------------

template <typename T>
T& Add(THSCHModule& module, std::int32_t part) {
  // The module takes over ownership. The reference is taken before the move, since the pointer is
  // null afterwards, and it stays valid while later calls add more items, because the item itself
  // does not move when the container grows.
  auto item = std::make_unique<T>();
  item->PartNum = part;
  T& ref = *item;
  module.Items.push_back(std::move(item));
  return ref;
}

// Parts come first in the order, then kind, then the order of insertion: the lines at X 2 and 7
// both belong to part 1 and keep their sequence. The pins have neither name nor number, so their
// records hold just the separating blanks there, and they end in "U N" because a default pin has
// no type and is hidden.
TEST(ModuleRecord, DrawsPartByPartLinesArcsThenPins) {
  THSCHModule module;
  module.TypeText.Text = "NAND";
  module.RefDesPrefix.Text = "U";
  module.NumParts = 2;
  // Items in a scrambled order, identified by their X coordinate.
  Add<THSCHPin>(module, 2).PositionX = 1;
  Add<THSCHLine>(module, 1).PositionX = 2;
  Add<THSCHPin>(module, 1).PositionX = 3;
  Add<THSCHArc>(module, 2).PositionX = 4;
  Add<THSCHLine>(module, 2).PositionX = 5;
  Add<THSCHArc>(module, 1).PositionX = 6;
  Add<THSCHLine>(module, 1).PositionX = 7;
  Add<THSCHPin>(module, 3).PositionX = 8;  // beyond NumParts: not written
  Add<THSCHPin>(module, 0).PositionX = 9;  // not written
  std::vector<std::string> lines = Lines(Written(module));
  // The header lines before DRAW are covered by other tests, so the comparison starts at DRAW and
  // runs to the end, which also catches stray records after ENDDEF.
  const auto draw = std::find(lines.begin(), lines.end(), "DRAW");
  ASSERT_NE(draw, lines.end());
  EXPECT_EQ(std::vector<std::string>(draw, lines.end()), (std::vector<std::string>{
                                                             "DRAW",
                                                             "P 2 1 0 0 2 0 0 0 N",
                                                             "P 2 1 0 0 7 0 0 0 N",
                                                             "A 6 0 0 0 0 1 0 0 N 0 0 0 0",
                                                             "X   3 0 0 L 30 30 1 0 U N",
                                                             "P 2 2 0 0 5 0 0 0 N",
                                                             "A 4 0 0 0 0 2 0 0 N 0 0 0 0",
                                                             "X   1 0 0 L 30 30 2 0 U N",
                                                             "ENDDRAW",
                                                             "ENDDEF",
                                                         }));
}

// Stepping through every part number would take over two billion passes, and a 32-bit counter
// would overflow when it moves past the last one. The work has to depend on the number of items
// instead. The item of the highest part is added first, so the output order shows that the items
// are sorted by part.
TEST(ModuleRecord, HugePartCountWritesTheItemsInPartOrder) {
  THSCHModule module;
  module.NumParts = std::numeric_limits<std::int32_t>::max();
  Add<THSCHLine>(module, module.NumParts).PositionX = 1;
  Add<THSCHLine>(module, 1).PositionX = 2;
  const std::vector<std::string> lines = Lines(Written(module));
  ASSERT_GE(lines.size(), 4u);
  // Counted from the end, where ENDDRAW and ENDDEF take the last two places.
  EXPECT_EQ(lines[lines.size() - 4], "P 2 1 0 0 2 0 0 0 N");
  EXPECT_EQ(lines[lines.size() - 3], "P 2 2147483647 0 0 1 0 0 0 N");
}

// Slots are numbered like parts, from 1 to 10. A part number outside that range, zero and negative
// ones included, gives an empty name and must not be used as an index.
TEST(ModuleRecord, SymbolNameBeyondTheTenSlotsIsEmpty) {
  THSCHModule module;
  for (std::int32_t part = 1; part <= 10; ++part)
    module.SymbolNames[part] = "S" + std::to_string(part);
  EXPECT_EQ(module.SymbolNameOf(1), "S1");
  EXPECT_EQ(module.SymbolNameOf(10), "S10");
  EXPECT_EQ(module.SymbolNameOf(0), "");
  EXPECT_EQ(module.SymbolNameOf(11), "");
  EXPECT_EQ(module.SymbolNameOf(-1), "");
}

// --- Quoted texts -------------------------------------------------------------

TEST(QuotedFields, QuotesAndBackslashesAreEscaped) {
  // A value holding both: unescaped, '"' would end the text early and a final
  // '\' would swallow the closing quote.
  const std::string value = "4\"7 \\";
  // The three texts end up in different fields: the prefix in F0, the type text in F1 and the
  // pattern name in F2. The type text is also the name after DEF, where it is a bare word: its
  // blank turns into "_", while quote and backslash stay as they are.
  THSCHModule module;
  module.TypeText.Text = value;
  module.RefDesPrefix.Text = "R\"";
  module.PatternName = "P\\";
  const std::vector<std::string> lines = Lines(Written(module));
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[4], "DEF 4\"7_\\ U 0 40 Y Y 0 F N");  // not a quoted text
  EXPECT_EQ(lines[5], "F0 \"R\\\"\" 0 0 50 H V C C");
  EXPECT_EQ(lines[6], "F1 \"4\\\"7 \\\\\" 0 0 50 H V C C");
  EXPECT_EQ(lines[7], "F2 \"P\\\\\" 0 0 50 H I C C");

  THSCHSymbol symbol = Symbol();
  symbol.Value.Text = value;
  symbol.RefDes.Text = "R\\1";
  const std::vector<std::string> placed = Lines(Written(symbol));
  ASSERT_EQ(placed.size(), 7u);
  EXPECT_EQ(placed[0], "L RES R\\1");  // not a quoted text
  // Each escape adds one character to the text, which is counted in the prefix lengths: 13 here
  // with one escaped backslash, 16 below with an escaped quote and an escaped backslash.
  EXPECT_EQ(placed[3].substr(0, 13), "F 0 \"R\\\\1\" H ");
  EXPECT_EQ(placed[4].substr(0, 16), "F 1 \"4\\\"7 \\\\\" H ");
}

// --- Texts from the input never split a record -----------------------------

TEST(OutputIntegrity, LineBreaksAndNulInTextsBecomeBlanks) {
  // Joined from pieces because a single literal with a NUL inside would be cut at the NUL when
  // converted to a string. The result has 7 characters, three of which must be replaced.
  const std::string bad = std::string("A\rB\nC") + '\0' + "D";

  THSCHModule module;
  module.TypeText.Text = bad;
  module.RefDesPrefix.Text = bad;
  module.PatternName = bad;
  module.Aliases = " " + bad;
  module.NumParts = 1;
  // Two replacements follow one another for a pin: the breaks become blanks first, and the blanks
  // of a bare word then become underscores, giving A_B_C_D. In the other order the blanks would be
  // left in the record and add fields to it.
  THSCHPin& pin = Add<THSCHPin>(module, 1);
  pin.PinName.Text = bad;
  pin.PinNumber.Text = bad;
  pin.IsVisible = 1;
  // TypeText A B C D is 7 characters, height 0: anchors stay at 0.
  EXPECT_EQ(Lines(Written(module)), (std::vector<std::string>{
                                        "",
                                        "#",
                                        "# A B C D",
                                        "#",
                                        "DEF A_B_C_D U 0 40 Y Y 1 F N",
                                        "F0 \"A B C D\" 0 0 50 H V C C",
                                        "F1 \"A B C D\" 0 0 50 H V C C",
                                        "F2 \"A B C D\" 0 0 50 H I C C",
                                        "$FPLIST",
                                        " A B C D*",
                                        "$ENDFPLIST",
                                        "ALIAS A B C D",
                                        "DRAW",
                                        "X A_B_C_D A_B_C_D 0 0 0 L 30 30 1 0 U ",
                                        "ENDDRAW",
                                        "ENDDEF",
                                    }));

  THSCHSymbol symbol = Symbol();
  symbol.CompName = bad;
  symbol.RefDes.Text = bad;
  symbol.Value.Text = bad;
  const std::vector<std::string> lines = Lines(Written(symbol));
  ASSERT_EQ(lines.size(), 7u);
  // The component name goes through the same two steps but ends with "~" in place of each blank.
  EXPECT_EQ(lines[0], "L A~B~C~D A B C D");
  EXPECT_EQ(lines[3].substr(0, 16), "F 0 \"A B C D\" H ");
  EXPECT_EQ(lines[4].substr(0, 16), "F 1 \"A B C D\" H ");

  // The label's text stands on a line of its own, so blanks in it do no harm, but a line break
  // would push the rest of the text onto a line that reads as a new record.
  THSCHLine wire;
  wire.Label.Text = bad;
  wire.Label.IsVisible = 1;
  std::string label;
  kicad::legacy::WriteLabel(wire, label);
  EXPECT_EQ(label, "Text Label 0 0 0  60 ~\r\nA B C D\r\n");
}

}  // namespace
}  // namespace velmora::schematic
