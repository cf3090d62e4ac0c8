/*
 * Checks the text of legacy board and footprint library files on models built in memory, without
 * reading any P-CAD input. Small helpers make lines, arcs, texts, pads and footprints with fixed
 * sizes, and the tests combine them into boards. Small results are compared with golden files or
 * searched for single records written straight into a string. Large boards are saved to disk
 * through an output batch and compared whole with text put together in another way. The last test
 * covers saves that must fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/LegacyOutputs.h"
#include "board/BoardOutputSupport.h"
#include "board/THPCB.h"
#include "board/THPCBArc.h"
#include "board/THPCBCopperPour.h"
#include "board/THPCBCutout.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBPolygon.h"
#include "board/THPCBText.h"
#include "board/THPCBVia.h"
#include "kicad/legacy/BoardRecords.h"
#include "kicad/legacy/ModuleRecords.h"
#include "output/OutputFile.h"
#include "pcad/Error.h"
#include "support/TempFolder.h"

namespace velmora::board {
namespace {

using test::BoardFileText;
using test::ExpectGolden;
using test::ModuleLibraryText;

// Saves board as a legacy board file at path, as a conversion does.
void SaveBoard(const THPCB& board, const std::string& path) {
  // A pcad::Error from either the save or the commit passes through to the caller, which the
  // failure test relies on.
  output::OutputBatch batch;
  app::SaveLegacyBoard(board, path, batch);
  batch.CommitAll();
}

// The width is fixed at 10. Line(0, 0, 1, 1, 21) inside a footprint therefore gives the record "DS
// 0 0 1 1 10 21": start, end, width, layer.
std::unique_ptr<THPCBLine> Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                std::int32_t layer) {
  auto line = std::make_unique<THPCBLine>();
  line->PositionX = x1;
  line->PositionY = y1;
  line->EndX = x2;
  line->EndY = y2;
  line->Width = 10;
  line->KiCadLayer = layer;
  return line;
}

// A quarter circle: the centre is (500, -500), the start point lies 100 to its right, and the
// angle of 900 is in tenths of a degree. Only the layer varies, as it decides where the arc is
// written.
std::unique_ptr<THPCBArc> Arc(std::int32_t layer) {
  auto arc = std::make_unique<THPCBArc>();
  arc->PositionX = 500;
  arc->PositionY = -500;
  arc->StartX = 600;
  arc->StartY = -500;
  arc->Angle = 900;
  arc->Width = 12;
  arc->KiCadLayer = layer;
  return arc;
}

std::unique_ptr<THPCBText> Text(const std::string& value) {
  auto text = std::make_unique<THPCBText>();
  // The object and its Name each have a position, and both are set to the same point.
  text->PositionX = text->Name.PositionX = 100;
  text->PositionY = text->Name.PositionY = -200;
  text->Name.Text = value;
  text->Name.Height = 60;
  text->Name.StrokeWidth = 6;
  text->Name.IsVisible = 1;
  text->KiCadLayer = 21;
  return text;
}

// A round pad of 60 with a hole of 32, and one shape on each copper layer, 15 and 0. PositionY
// keeps its default, so pads differ only in name and x.
std::unique_ptr<THPCBPad> Pad(const std::string& name, std::int32_t x) {
  auto pad = std::make_unique<THPCBPad>(name);
  pad->PositionX = x;
  pad->HoleDiameter = 32;
  for (const std::int32_t layer : {15, 0}) {
    auto shape = std::make_unique<THPCBPadShape>();
    shape->ShapeType = "Ellipse";
    shape->Width = shape->Height = 60;
    shape->KiCadLayer = layer;
    pad->Shapes.push_back(std::move(shape));
  }
  return pad;
}

// Two pads 200 apart with a line and an arc on layer 21. The children's coordinates stay as they
// are when a caller places the footprint by setting its own position.
std::unique_ptr<THPCBModule> Footprint(const std::string& name) {
  auto module = std::make_unique<THPCBModule>(name);
  module->Name.Height = 60;
  module->Name.StrokeWidth = 6;
  module->Name.IsVisible = 1;
  module->Name.PositionY = -300;
  module->Value.Text = "VAL";
  module->Value.Height = 50;
  module->Value.StrokeWidth = 5;
  module->Objects.push_back(Pad("1", -100));
  module->Objects.push_back(Pad("2", 100));
  module->Objects.push_back(Line(-200, -200, 200, -200, 21));
  module->Objects.push_back(Arc(21));
  return module;
}

// With no objects at all, what remains is the fixed frame of each format, which the golden files
// pin down.
TEST(BoardFiles, EmptyBoardAndEmptyLibrary) {
  THPCB board;
  ExpectGolden("empty_board.BRD", BoardFileText(board));
  ExpectGolden("empty_library.MOD", ModuleLibraryText(board));
}

// Both footprints have the same contents and differ only in name, so the golden file shows how
// blocks follow one another.
TEST(BoardFiles, LibraryWithTwoFootprints) {
  THPCB library;
  library.Objects.push_back(Footprint("DIP2"));
  library.Objects.push_back(Footprint("SIP2"));
  ExpectGolden("two_footprints.MOD", ModuleLibraryText(library));
}

// Every kind of object, on copper and off it, to show which section each goes to.
TEST(BoardFiles, BoardRoutesObjectsBySection) {
  THPCB board;
  board.SheetWidth = 60000;
  board.SheetHeight = 40000;
  // Moved, turned by 900 tenths of a degree and flipped, so that the placement fields differ from
  // their defaults. They are set before the push_back, because the move leaves the pointer empty.
  auto placed = Footprint("U1");
  placed->PositionX = 10000;
  placed->PositionY = 20000;
  placed->Rotation = 900;
  placed->Flipped = 1;
  board.Objects.push_back(std::move(placed));
  board.Objects.push_back(Line(0, 0, 1000, 0, 15));  // track
  board.Objects.push_back(Line(0, 0, 0, 1000, 21));  // drawing
  board.Objects.push_back(Arc(15));                  // arc on copper: nowhere
  board.Objects.push_back(Arc(28));                  // drawing
  board.Objects.push_back(Text("FREE"));
  board.Objects.push_back(Pad("9", 0));  // a pad outside a footprint: nowhere
  auto via = std::make_unique<THPCBVia>();
  via->PositionX = 700;
  via->PositionY = -800;
  via->HoleDiameter = 28;
  auto viaShape = std::make_unique<THPCBPadShape>();
  viaShape->Width = viaShape->Height = 50;
  viaShape->KiCadLayer = 15;
  via->Shapes.push_back(std::move(viaShape));
  board.Objects.push_back(std::move(via));
  // It comes after the via in the list, so the golden file also records where a track listed
  // behind a via ends up.
  board.Objects.push_back(Line(5, 5, 6, 6, 0));  // track on the bottom

  auto polygon = std::make_unique<THPCBPolygon>();
  polygon->KiCadLayer = 15;
  // Each line starts where the previous one ends and the third returns to (0, 0), which closes the
  // triangle.
  polygon->Outline.push_back(Line(0, 0, 100, 0, 15));
  polygon->Outline.push_back(Line(100, 0, 0, -100, 15));
  polygon->Outline.push_back(Line(0, -100, 0, 0, 15));
  board.Objects.push_back(std::move(polygon));
  auto pour = std::make_unique<THPCBCopperPour>();
  // The stamp is taken before the fill lines are made, because each of them copies it from the
  // pour.
  pour->TimeStamp = board.NewTimeStamp();
  pour->NetName = "GND";
  pour->KiCadLayer = 0;
  pour->Outline.push_back(Line(0, 0, 2000, 0, 0));
  pour->Outline.push_back(Line(2000, 0, 2000, -2000, 0));
  pour->Outline.push_back(Line(2000, -2000, 0, -2000, 0));
  pour->Outline.push_back(Line(0, -2000, 0, 0, 0));
  // Two fill lines across the full width of the square, which runs from y = 0 to y = -2000.
  for (const std::int32_t y : {-500, -1500}) {
    pour->FillLines.push_back({.PositionX = 0,
                               .PositionY = y,
                               .EndX = 2000,
                               .EndY = y,
                               .Width = 10,
                               .KiCadLayer = 0,
                               .TimeStamp = pour->TimeStamp});
  }
  board.Objects.push_back(std::move(pour));
  auto cutout = std::make_unique<THPCBCutout>();
  cutout->Outline.push_back(Line(10, 10, 20, 20, 0));
  board.Objects.push_back(std::move(cutout));

  ExpectGolden("routing.BRD", BoardFileText(board));
}

TEST(BoardFiles, FootprintBlockOrderAndNumbering) {
  // Objects in list order: pad, text, line, text; the texts come first as T3 and T5.
  auto module = std::make_unique<THPCBModule>("X");
  // The number of a text follows its place in this list: counted from zero, "first" is at 1 and
  // becomes T3, "second" is at 3 and becomes T5. Moving or adding objects before them changes the
  // numbers searched for below.
  module->Objects.push_back(Pad("1", 0));
  module->Objects.push_back(Text("first"));
  module->Objects.push_back(Line(0, 0, 1, 1, 21));
  module->Objects.push_back(Text("second"));
  auto polygon = std::make_unique<THPCBPolygon>();
  polygon->Outline.push_back(Line(0, 0, 1, 0, 21));
  // The coordinates 7 and 8 occur nowhere else in this footprint, so finding "DS 7 7" could only
  // mean that the polygon's fill was written.
  polygon->FillLines.push_back(
      {.PositionX = 7, .PositionY = 7, .EndX = 8, .EndY = 8, .Width = 10, .KiCadLayer = 21});
  module->Objects.push_back(std::move(polygon));
  std::string out;
  kicad::legacy::WriteModule(*module, out);

  // Each search includes the line break before the record, so it matches at the start of a line
  // and not in the middle of another record.
  const auto first = out.find("\r\nT3 ");
  const auto second = out.find("\r\nT5 ");
  const auto line = out.find("\r\nDS 0 0 1 1 10 21\r\n");
  const auto pad = out.find("\r\n$PAD\r\n");
  // A missing record gives npos, the largest possible position. The test stops here because
  // searching from it or comparing it would say nothing about the order.
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_NE(out.find("\"first\"", first), std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, line);
  EXPECT_LT(line, pad);
  EXPECT_EQ(out.find("DS 7 7"), std::string::npos) << "a polygon inside a footprint is not written";
  EXPECT_EQ(out.find("ZCorner"), std::string::npos);
}

TEST(BoardFiles, FootprintSideAndTextSizes) {
  // Zero puts the footprint on layer 15. Any other value tried here, 2 as well as 1, puts it on
  // layer 0.
  const struct {
    std::int32_t flipped;
    const char* po;
  } cases[] = {{0, "Po 0 0 0 15 00000000 00000000 ~~"},
               {1, "Po 0 0 0 0 00000000 00000000 ~~"},
               {2, "Po 0 0 0 0 00000000 00000000 ~~"}};
  for (const auto& c : cases) {
    THPCBModule module("R1");
    module.Flipped = c.flipped;
    module.Name.Height = 60;
    std::string out;
    kicad::legacy::WriteModule(module, out);
    EXPECT_NE(out.find(std::string("\r\n") + c.po + "\r\n"), std::string::npos) << out;
    // Reference and value texts divide the height by 1.5, free texts by 1.1.
    EXPECT_NE(out.find(" 30 40 0 0 N I 21 \"R1\"\r\n"), std::string::npos) << out;
  }
  std::string free;
  kicad::legacy::WriteBoardText(*Text("x"), free);
  // The same height of 60 gives 60 / 1.1 = 54.5, rounded to 55. The 6 after it is the stroke width
  // set by Text.
  EXPECT_NE(free.find(" 30 55 6 0\r\n"), std::string::npos) << free;
}

// Many records cross the writer's chunk boundaries; nothing may be lost or doubled.
TEST(BoardFiles, LargeBoardIsWrittenWhole) {
  THPCB board;
  std::string tracks;
  for (std::int32_t i = 0; i < 60000; ++i) {
    auto line = Line(i, -i, i + 1, -i - 1, 15);
    // The expected text comes from the same record writer, so this test checks how records are put
    // together into a file, not their format. Each line has its own coordinates, so a lost,
    // doubled or swapped record changes the text.
    kicad::legacy::WriteLine(*line, kicad::legacy::RecordForm::Board, tracks);
    board.Objects.push_back(std::move(line));
  }
  const testsupport::TempFolder folder("board-large");
  SaveBoard(board, folder.File("OUT.BRD"));
  const std::string text = testsupport::ReadFile(folder / "OUT.BRD");
  // With only tracks on the board, the parts before and after them are constant, including the
  // date.
  const std::string head =
      "PCBNEW-BOARD Version 1 date 01/1/2000-01:01:01\r\n$SHEETDESCR\r\n$Sheet User 0 0\r\n"
      "$EndSHEETDESCR\r\n\r\n\r\n\r\n$TRACK\r\n";
  const std::string tail = "$EndTRACK\r\n\r\n$ZONE\r\n$EndZONE\r\n\r\n$EndBOARD\r\n";
  // Keeps the test meaningful: the tracks must exceed 2 MiB (2,097,152 bytes), or too few chunk
  // boundaries might be crossed.
  ASSERT_GT(tracks.size(), std::size_t{2} << 20);
  // Compared with == inside EXPECT_TRUE, so that a failure prints the two sizes instead of
  // megabytes of text.
  EXPECT_TRUE(text == head + tracks + tail)
      << "sizes " << text.size() << " and " << (head + tracks + tail).size();
}

// Sections of more records than one piece of formatting holds, and a zone
// whose fill is shared out in ranges, on a board big enough to be formatted on
// several threads: the same file on one thread and four.
TEST(BoardFiles, BoardFileIsTheSameOnAnyThreadCount) {
  THPCB board;
  // Five objects a round, 3500 in all, with kinds mixed in the list so that each section has to
  // gather its records from across the whole board.
  for (std::int32_t i = 0; i < 700; ++i) {
    auto footprint = Footprint("U" + std::to_string(i));
    footprint->PositionX = 10 * i;
    board.Objects.push_back(std::move(footprint));
    board.Objects.push_back(Text("T" + std::to_string(i)));
    board.Objects.push_back(Line(i, 0, i, 5, 21));
    board.Objects.push_back(Arc(28));
    board.Objects.push_back(Line(0, i, 5, i, i % 2 == 0 ? 15 : 0));
  }
  // One very large fill stands between small ones, and one pour has no fill lines at all, so both
  // uneven and empty shares of work occur.
  for (const std::int32_t fillLines : {3, 140000, 0, 64}) {
    auto pour = std::make_unique<THPCBCopperPour>();
    pour->TimeStamp = board.NewTimeStamp();
    pour->KiCadLayer = 15;
    pour->Outline.push_back(Line(0, 0, 100, 0, 15));
    pour->Outline.push_back(Line(100, 0, 0, 0, 15));
    for (std::int32_t y = 0; y < fillLines; ++y) {
      // The end x depends on the number of lines, 103 for the pour with 3 and 164 for the one with
      // 64, so fill records put into the wrong zone show up as a difference.
      pour->FillLines.push_back({.PositionX = 0,
                                 .PositionY = -y,
                                 .EndX = 100 + fillLines,
                                 .EndY = -y,
                                 .Width = 10,
                                 .KiCadLayer = 15,
                                 .TimeStamp = pour->TimeStamp});
    }
    board.Objects.push_back(std::move(pour));
  }
  const testsupport::TempFolder folder("board-threads");
  std::string texts[2];
  const unsigned threads[2] = {1, 4};
  for (int k = 0; k < 2; ++k) {
    output::OutputBatch batch;
    const std::string path = folder.File("T" + std::to_string(threads[k]) + ".BRD");
    app::SaveLegacyBoard(board, path, batch, threads[k]);
    batch.CommitAll();
    texts[k] = testsupport::ReadFile(path);
  }
  // A third text, made without the save path, so that an error common to both saved files is
  // noticed as well.
  const std::string serial = BoardFileText(board);
  // Guards the size the test depends on: below 4 MiB the board might no longer be large enough to
  // be shared among threads.
  ASSERT_GT(serial.size(), std::size_t{4} << 20);
  EXPECT_TRUE(texts[0] == serial);
  EXPECT_TRUE(texts[1] == serial) << "sizes " << texts[1].size() << " and " << serial.size();
}

TEST(BoardFiles, SaveFailureNamesTheFileAndLeavesNothing) {
  const testsupport::TempFolder scratch("board-fail");
  const std::filesystem::path& folder = scratch.Path();
  // The folder "missing" is never created, so the file cannot be written there.
  const std::string path = (folder / "missing" / "OUT.BRD").string();
  THPCB board;
  try {
    SaveBoard(board, path);
    // Reached only when the save did not throw; FAIL records the failure and leaves the test.
    FAIL() << "no error";
  } catch (const pcad::Error& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  // An output name taken by a folder is not replaced.
  const auto taken = folder / "TAKEN.BRD";
  std::filesystem::create_directory(taken);
  EXPECT_THROW(SaveBoard(board, taken.string()), pcad::Error);
  EXPECT_TRUE(std::filesystem::is_directory(taken));
  // The one entry left is TAKEN.BRD itself. A leftover temporary file from either failed save, or
  // a newly created "missing" folder, would raise the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace velmora::board
