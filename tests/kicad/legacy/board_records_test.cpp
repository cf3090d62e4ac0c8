/*
 * Small board objects are built in memory, handed to the legacy record writers, and the resulting
 * text is compared with exact CR LF lines. Write picks the writer by the object's kind and the
 * wanted form, while pads, vias, zones and modules are passed to their writers directly. The
 * writers append to the caller's string, so a test that reuses one either clears it first or
 * relies on it being still empty. The Make helpers and OutlineLine fill in only the fields a test
 * needs, and LinesStarting cuts the text into lines where just some of the records matter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "board/ObjectVisit.h"
#include "board/THPCBArc.h"
#include "board/THPCBCopperPour.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBPolygon.h"
#include "board/THPCBText.h"
#include "board/THPCBVia.h"
#include "kicad/legacy/BoardRecords.h"
#include "kicad/legacy/ModuleRecords.h"
#include "kicad/legacy/PadRecords.h"

namespace velmora::board {
namespace {

using kicad::legacy::RecordForm;
// The form changes the layout and not just the keyword: a line is one DS record in a footprint,
// but a Po and De pair on the board.
constexpr RecordForm kFootprint = RecordForm::Footprint;
constexpr RecordForm kBoard = RecordForm::Board;

// The records of a line, arc, text or polygon in the given form; a text in a
// footprint is written as its fifth object ("T4").
std::string Write(const THPCBComponent& object, RecordForm form) {
  // Visit calls the overload for the object's real kind. A copper pour ends up in the polygon
  // overload, which PolygonWritesItsFillLinesOnly depends on.
  std::string out;
  Visit(object,
        pcad::Overloaded{
            [&](const THPCBLine& line) { kicad::legacy::WriteLine(line, form, out); },
            [&](const THPCBArc& arc) { kicad::legacy::WriteArc(arc, form, out); },
            [&](const THPCBText& text) {
              if (form == kFootprint) {
                kicad::legacy::WriteFootprintText(text, 4, out);
              } else {
                kicad::legacy::WriteBoardText(text, out);
              }
            },
            [&](const THPCBPolygon& polygon) { kicad::legacy::WriteFillLines(polygon, form, out); },
            [](const THPCBComponent& other) {
              // Without this failure a kind that has no writer would return an empty string, and a
              // test expecting no output would pass for the wrong reason.
              ADD_FAILURE() << "no record writer for kind " << static_cast<int>(other.ObjectKind);
            },
        });
  return out;
}
std::string Write(const std::unique_ptr<THPCBLine>& o, RecordForm form) { return Write(*o, form); }
std::string Write(const std::unique_ptr<THPCBText>& o, RecordForm form) { return Write(*o, form); }

// The lines of text that begin with prefix, without their CR LF.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  // Splits at CR LF. A last line without an ending is still taken, because end falls back to the
  // text size and begin then moves past it, which stops the loop. Text that ends in CR LF gives no
  // extra empty line. An empty prefix matches all lines, blank ones included, so it can be used to
  // count them.
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    begin = end + 2;
  }
  return lines;
}

// A horizontal line from 0, 0 to 100, 0 on layer 21; only the time stamp differs between callers.
std::unique_ptr<THPCBLine> MakeLine(std::int32_t stamp) {
  auto line = std::make_unique<THPCBLine>();
  line->PositionX = 0;
  line->PositionY = 0;
  line->EndX = 100;
  line->EndY = 0;
  line->Width = 10;
  line->KiCadLayer = 21;
  line->TimeStamp = stamp;
  return line;
}

// The stamp appears in the board form only, as 32-bit hexadecimal: 268435457 becomes 10000001 and
// -1 becomes FFFFFFFF, while 0 is written as a single 0 without padding.
TEST(BoardRecords, LineForms) {
  auto plain = MakeLine(0);
  auto stamped = MakeLine(268435457);
  EXPECT_EQ(Write(plain, kFootprint), "DS 0 0 100 0 10 21\r\n");
  EXPECT_EQ(Write(plain, kBoard), "Po 0 0 0 100 0 10\r\nDe 21 0 0 0 0\r\n");
  EXPECT_EQ(Write(stamped, kBoard), "Po 0 0 0 100 0 10\r\nDe 21 0 0 10000001 0\r\n");
  auto negative = MakeLine(-1);
  negative->PositionX = -5;
  EXPECT_EQ(Write(negative, kBoard), "Po 0 -5 0 100 0 10\r\nDe 21 0 0 FFFFFFFF 0\r\n");
}

// Only the sign of the angle changes, the centre and start point are written as they are: 900
// becomes -900, and the full turn -3600 becomes 3600. The footprint form has the angle in its one
// record, the board form in the De line.
TEST(BoardRecords, ArcFormsBothCarryTheSweepNegated) {
  THPCBArc arc;
  arc.PositionX = 100;
  arc.PositionY = -200;
  arc.StartX = 150;
  arc.StartY = -200;
  arc.Angle = 900;
  arc.Width = 8;
  arc.KiCadLayer = 21;
  EXPECT_EQ(Write(arc, kFootprint), "DA 100 -200 150 -200 -900 8 21\r\n");
  EXPECT_EQ(Write(arc, kBoard), "Po 2 100 -200 150 -200 8\r\nDe 21 0 -900 0 0\r\n");
  arc.Angle = -3600;
  EXPECT_EQ(Write(arc, kFootprint), "DA 100 -200 150 -200 3600 8 21\r\n");
}

// The position is set on both the object and its Name, so the expected numbers do not depend on
// which of the two a writer reads.
std::unique_ptr<THPCBText> MakeText(std::int32_t rotation, std::int32_t mirror,
                                    std::int32_t visible) {
  auto text = std::make_unique<THPCBText>();
  text->PositionX = text->Name.PositionX = 1000;
  text->PositionY = text->Name.PositionY = 2000;
  text->Rotation = rotation;
  text->KiCadLayer = 21;
  text->Name.Text = "AB";
  text->Name.Height = 50;
  text->Name.StrokeWidth = 8;
  text->Name.Mirror = mirror;
  text->Name.IsVisible = visible;
  return text;
}

// The unrotated anchor is 1000 + 40, 2000 - 17, that is 1040 1983. At 900 the footprint form turns
// that whole point to -1983 1040. The board form turns only the shift 40, -17, and the other way
// round, to -17, -40, which gives 983 1960. The two forms therefore cannot share one rotation
// step.
TEST(BoardRecords, TextForms) {
  // "AB" at height 50: anchor 40 to the right and 17 up of the position at rotation 0.
  // In a footprint the whole point turns with the text; on the board only the shift.
  const struct {
    std::int32_t rotation, mirror, visible;
    const char* footprint;
    const char* board;
  } cases[] = {
      {0, 0, 1, "T4 1040 1983 25 45 0 8 N V 21 \"AB\"\r\n",
       "Te \"AB\"\r\nPo 1040 1983 25 45 8 0\r\nDe 21 1 0 0\r\n"},
      {900, 1, 0, "T4 -1983 1040 25 45 900 8 M I 21 \"AB\"\r\n",
       "Te \"AB\"\r\nPo 983 1960 25 45 8 900\r\nDe 21 0 0 0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotation);
    auto text = MakeText(c.rotation, c.mirror, c.visible);
    EXPECT_EQ(Write(text, kFootprint), c.footprint);
    EXPECT_EQ(Write(text, kBoard), c.board);
  }
}

// The first size is half the height, and ties go to the even number: 5 gives 2.5 and is written 2,
// 7 gives 3.5 and is written 4, 1 gives 0.5 and is written 0.
TEST(BoardRecords, TextSizesRoundHalfToEven) {
  const struct {
    std::int32_t height;
    const char* sizes;
  } cases[] = {{50, " 25 45 "}, {5, " 2 5 "}, {7, " 4 6 "},
               {3, " 2 3 "},    {1, " 0 1 "}, {0, " 0 0 "}};
  for (const auto& c : cases) {
    auto text = MakeText(0, 0, 1);
    text->Name.Text = "";
    text->Name.Height = c.height;
    const std::string out = Write(text, kBoard);
    // The text moves up by a third of its height, rounded to the nearest whole number in integer
    // arithmetic: height 50 gives 103 / 6 = 17, height 7 gives 17 / 6 = 2, height 1 gives 5 / 6 =
    // 0.
    EXPECT_NE(out.find("\r\nPo 1000 " + std::to_string(2000 - (c.height * 2 + 3) / 6) + c.sizes),
              std::string::npos)
        << "height " << c.height << ": " << out;
  }
}

struct ShapeSpec {
  const char* type;
  std::int32_t width, height, layer;
};

// The shapes are stored in table order, and the tests expect the pad records in that same order.
// The pad's name is "1", without spaces, which the token split in the attribute test needs.
std::unique_ptr<THPCBPad> MakePad(std::int32_t hole, const std::vector<ShapeSpec>& shapes) {
  auto pad = std::make_unique<THPCBPad>("1");
  pad->HoleDiameter = hole;
  for (const auto& s : shapes) {
    auto shape = std::make_unique<THPCBPadShape>();
    shape->ShapeType = s.type;
    shape->Width = s.width;
    shape->Height = s.height;
    shape->KiCadLayer = s.layer;
    pad->Shapes.push_back(std::move(shape));
  }
  return pad;
}

// The footprint's rotation is added to the pad's own, 900 + 450 = 1350, but the position 100 -50
// is written unturned.
TEST(BoardRecords, FootprintPadRecord) {
  auto pad = MakePad(32, {{"Ellipse", 60, 60, 15}});
  pad->PositionX = 100;
  pad->PositionY = -50;
  pad->Rotation = 450;
  pad->NetName = "GND";
  std::string out;
  kicad::legacy::WriteFootprintPad(*pad, 900, out);
  EXPECT_EQ(out,
            "$PAD\r\nSh \"1\" O 60 60 0 0 1350\r\nDr 32 0 0\r\nAt STD N 00808000\r\n"
            "Ne 0 \"GND\"\r\nPo 100 -50\r\n$EndPAD\r\n");
}

// One record is written per shape, but the attribute and mask depend on the pad as a whole. With
// copper on both sides the records carry STD even without a hole; with copper on one side and no
// hole they carry SMD. In "mask carries over" the second shape, on layer 21, adds bit 21
// (00200000) to 00888000 and gives 00A88000. In "zero shape skipped" the 0 by 0 shape on layer 0
// gets no record and does not count as copper there, or the result would be the two-sided mask.
TEST(BoardRecords, FootprintPadAttributesMasksAndLetters) {
  const struct {
    const char* name;
    std::int32_t hole;
    std::vector<ShapeSpec> shapes;
    // Also sets the expected number of records: the $PAD and $EndPAD lines are counted against its
    // size, so a pad without shapes must write nothing even if it has a hole.
    std::vector<std::string> letters;  // of the records written, in order
    std::vector<std::string> at;       // "At" lines, in order
  } cases[] = {
      {"through-hole both sides",
       32,
       {{"Ellipse", 60, 60, 15}, {"Ellipse", 60, 60, 0}},
       {"O", "O"},
       {"At STD N 00C08001", "At STD N 00C08001"}},
      {"smd top", 0, {{"Rect", 50, 80, 15}}, {"R"}, {"At SMD N 00888000"}},
      {"no hole both sides",
       0,
       {{"Rect", 50, 80, 0}, {"Rect", 50, 80, 15}},
       {"R", "R"},
       {"At STD N 00C08001", "At STD N 00C08001"}},
      {"smd bottom", 0, {{"Rect", 50, 80, 0}}, {"R"}, {"At SMD N 00440001"}},
      {"through-hole with mask layer",
       32,
       {{"Ellipse", 60, 60, 15}, {"Ellipse", 60, 60, 0}, {"Ellipse", 60, 60, 23}},
       {"O", "O", "O"},
       {"At STD N 00C08001", "At STD N 00C08001", "At STD N 00C08001"}},
      {"through-hole top only", 32, {{"Ellipse", 60, 60, 15}}, {"O"}, {"At STD N 00808000"}},
      {"through-hole bottom only", 32, {{"Ellipse", 60, 60, 0}}, {"O"}, {"At STD N 00400001"}},
      {"mask carries over",
       0,
       {{"Rect", 50, 80, 15}, {"Rect", 50, 80, 21}},
       {"R", "R"},
       {"At SMD N 00888000", "At SMD N 00A88000"}},
      {"oval letters",
       32,
       {{"Oval", 60, 60, 15}, {"Oval", 60, 90, 15}},
       {"C", "O"},
       {"At STD N 00808000", "At STD N 00808000"}},
      {"rect family",
       32,
       {{"RndRect", 60, 60, 15}, {"Polygon", 60, 90, 15}},
       {"R", "R"},
       {"At STD N 00808000", "At STD N 00808000"}},
      {"unknown types are ellipses",
       32,
       {{"Target", 60, 60, 15}, {"Rect", 60, 60, 15}, {"", 60, 60, 15}},
       {"O", "R", "O"},
       {"At STD N 00808000", "At STD N 00808000", "At STD N 00808000"}},
      // A shape with one side 0 is written but not counted as a side's copper.
      {"flat shape not counted", 0, {{"Rect", 60, 0, 15}}, {"R"}, {"At SMD N 00C08001"}},
      {"zero shape skipped",
       0,
       {{"Rect", 0, 0, 0}, {"Rect", 50, 80, 15}},
       {"R"},
       {"At SMD N 00888000"}},
      {"no shapes", 32, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pad = MakePad(c.hole, c.shapes);
    std::string out;
    kicad::legacy::WriteFootprintPad(*pad, 0, out);
    std::vector<std::string> letters;
    // The letter is the third token of the line. Equal sides matter for "Oval" only: 60 by 60
    // gives C and 60 by 90 gives O, whereas an "Ellipse" of 60 by 60 is O.
    for (const auto& sh : LinesStarting(out, "Sh ")) {
      std::istringstream tokens(sh);
      std::string keyword, name, letter;
      tokens >> keyword >> name >> letter;
      letters.push_back(letter);
    }
    EXPECT_EQ(letters, c.letters);
    EXPECT_EQ(LinesStarting(out, "At "), c.at);
    EXPECT_EQ(LinesStarting(out, "$PAD").size(), c.letters.size());
    EXPECT_EQ(LinesStarting(out, "$EndPAD").size(), c.letters.size());
  }
}

// A via without shapes writes nothing, and its rotation of 900 shows up nowhere in the records.
TEST(BoardRecords, BoardViaRecords) {
  THPCBVia via;
  via.PositionX = 300;
  via.PositionY = -400;
  via.HoleDiameter = 28;
  via.Rotation = 900;
  std::string out;
  kicad::legacy::WriteBoardVia(via, out);
  EXPECT_EQ(out, "");

  // The first shape has no size and is skipped; the other two give one Po and De pair each. The
  // shape of 0 by 70 is still written, with 70 as its width, so one nonzero side is enough.
  for (const auto& [w, h, layer] : {std::tuple{0, 0, 16}, {60, 60, 15}, {0, 70, 0}}) {
    auto shape = std::make_unique<THPCBPadShape>();
    shape->Width = w;
    shape->Height = h;
    shape->KiCadLayer = layer;
    via.Shapes.push_back(std::move(shape));
  }
  kicad::legacy::WriteBoardVia(via, out);
  EXPECT_EQ(out,
            "Po 3 300 -400 300 -400 60 28\r\nDe 15 1 0 0 0\r\n"
            "Po 3 300 -400 300 -400 70 28\r\nDe 0 1 0 0 0\r\n");
}

// Sets the start point only: the zone writer makes a corner from the start of each outline line,
// so the end is not needed.
std::unique_ptr<THPCBLine> OutlineLine(std::int32_t x, std::int32_t y) {
  auto line = std::make_unique<THPCBLine>();
  line->PositionX = x;
  line->PositionY = y;
  return line;
}

// Without an outline there is no zone record at all. Otherwise ZAux carries the number of corners,
// here 3, and the last corner alone ends in 1. The stamp is padded to eight digits, so 0 is
// written 00000000, unlike in the De lines.
TEST(BoardRecords, ZoneOutline) {
  THPCBCopperPour pour;
  pour.TimeStamp = 268435458;
  pour.NetName = "GND";
  pour.KiCadLayer = 15;
  std::string out;
  kicad::legacy::WriteZoneOutline(pour, out);
  EXPECT_EQ(out, "");

  pour.Outline.push_back(OutlineLine(0, 0));
  pour.Outline.push_back(OutlineLine(1000, 0));
  pour.Outline.push_back(OutlineLine(1000, -1000));
  kicad::legacy::WriteZoneOutline(pour, out);
  EXPECT_EQ(out,
            "$CZONE_OUTLINE\r\nZInfo 10000002 0 \"GND\"\r\nZLayer 15\r\nZAux 3 E\r\n"
            "ZCorner 0 0 0\r\nZCorner 1000 0 0\r\nZCorner 1000 -1000 1\r\n$endCZONE_OUTLINE\r\n");

  THPCBPolygon plain;
  plain.Outline.push_back(OutlineLine(5, 6));
  // The writer appends, so the pour's zone has to be cleared away before the polygon's text is
  // compared.
  out.clear();
  kicad::legacy::WriteZoneOutline(plain, out);
  EXPECT_EQ(out,
            "$CZONE_OUTLINE\r\nZInfo 00000000 0 \"\"\r\nZLayer 0\r\nZAux 1 E\r\n"
            "ZCorner 5 6 1\r\n$endCZONE_OUTLINE\r\n");
}

// The outline alone gives no output here, since it belongs to WriteZoneOutline. The fill lines
// take the same two forms as free lines, in list order, with the stamp dropped in the footprint
// form.
TEST(BoardRecords, PolygonWritesItsFillLinesOnly) {
  THPCBCopperPour pour;
  pour.Outline.push_back(OutlineLine(0, 0));
  EXPECT_EQ(Write(pour, kBoard), "");
  for (const std::int32_t stamp : {268435457, 0}) {
    pour.FillLines.push_back({.EndX = 100, .Width = 10, .KiCadLayer = 21, .TimeStamp = stamp});
  }
  EXPECT_EQ(Write(pour, kBoard),
            "Po 0 0 0 100 0 10\r\nDe 21 0 0 10000001 0\r\nPo 0 0 0 100 0 10\r\nDe 21 0 0 0 0\r\n");
  EXPECT_EQ(Write(pour, kFootprint), "DS 0 0 100 0 10 21\r\nDS 0 0 100 0 10 21\r\n");
}

// Input texts may hold any byte; none may split a record or end its quoted text.
const std::string kHostile = std::string("a\"b\\c\r\nd") + '\0' + "e";
// The quote and the backslash each gain a backslash, while CR, LF and the zero byte each become
// one space. The 10 input characters thus grow to 14: two escapes and the two enclosing quotes.
const std::string kQuoted = "\"a\\\"b\\\\c  d e\"";

TEST(BoardRecords, QuotedTextsAreEscapedAndLineSafe) {
  auto text = MakeText(0, 0, 1);
  text->Name.Text = kHostile;
  const std::string footprint = Write(text, kFootprint);
  // The text is the last field of the footprint record, so the end of the output is compared; the
  // 2 stands for the closing CR LF.
  EXPECT_EQ(footprint.substr(footprint.size() - kQuoted.size() - 2), kQuoted + "\r\n");
  const std::string board = Write(text, kBoard);
  EXPECT_EQ(board.substr(0, 3 + kQuoted.size() + 2), "Te " + kQuoted + "\r\n");

  auto pad = MakePad(0, {{"Rect", 10, 10, 15}});
  pad->Name.Text = kHostile;
  pad->NetName = kHostile;
  std::string out;
  kicad::legacy::WriteFootprintPad(*pad, 0, out);
  EXPECT_EQ(LinesStarting(out, "Sh "),
            std::vector<std::string>{"Sh " + kQuoted + " R 10 10 0 0 0"});
  EXPECT_EQ(LinesStarting(out, "Ne "), std::vector<std::string>{"Ne 0 " + kQuoted});
  // A line break that got through from the name or the net name could start a line of its own; a
  // single Po line shows that the record kept its shape.
  EXPECT_EQ(LinesStarting(out, "Po ").size(), 1u);

  THPCBPolygon polygon;
  polygon.NetName = kHostile;
  polygon.Outline.push_back(OutlineLine(0, 0));
  out.clear();
  kicad::legacy::WriteZoneOutline(polygon, out);
  EXPECT_EQ(LinesStarting(out, "ZInfo "), std::vector<std::string>{"ZInfo 00000000 0 " + kQuoted});

  THPCBModule module(kHostile);
  module.Value.Text = kHostile;
  out.clear();
  kicad::legacy::WriteModule(module, out);
  // Unquoted names are only made line-safe.
  const std::string safe = std::string("a\"b\\c  d e");
  EXPECT_EQ(LinesStarting(out, "$MODULE "), std::vector<std::string>{"$MODULE " + safe});
  EXPECT_EQ(LinesStarting(out, "Li "), std::vector<std::string>{"Li " + safe});
  EXPECT_EQ(LinesStarting(out, "$EndMODULE "), std::vector<std::string>{"$EndMODULE " + safe});
  // The quoted text closes the T0 line, and LinesStarting has already removed the CR LF, so
  // nothing more is subtracted here. If there is no T0 line, at(0) throws and the test fails.
  EXPECT_EQ(LinesStarting(out, "T0 ")
                .at(0)
                .substr(LinesStarting(out, "T0 ").at(0).size() - kQuoted.size()),
            kQuoted);
  EXPECT_EQ(LinesStarting(out, "T1 ").size(), 1u);
  // 12 lines: blank, $MODULE, Po, Li, Sc, Op, At, T0, T1, $EndMODULE.
  EXPECT_EQ(LinesStarting(out, "").size(), 10u);
}

}  // namespace
}  // namespace velmora::board
