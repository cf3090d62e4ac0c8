// Input that the native board files cannot take as it is: coordinates beyond
// KiCad's range, pour islands and cutouts that enclose nothing, an unknown
// code page, and what must survive a failure (a footprint folder, a project).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/CliRunner.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunCli;
using testsupport::TempFolder;
using testsupport::WriteFile;

// On its own this text is a complete footprint library, and with a pcbDesign after it a board.
// Coordinates are in mils, and the single pad of FAR sits at x 900000, that is 900000 * 0.0254 =
// 22860 mm, more than ten times what KiCad's 32-bit nanometre coordinates reach (about 2147 mm). A
// board that never places FAR is not affected by it.
const std::string kHeader =
    "ACCEL_ASCII \"t.pcb\"\n(asciiHeader (asciiVersion 3 0) (fileUnits Mil))\n"
    "(library \"L\"\n"
    "  (padStyleDef \"P\" (holeDiam 30)\n"
    "    (padShape (layerNumRef 1) (padShapeType Ellipse) (shapeWidth 60) (shapeHeight 60)))\n"
    "  (patternDef \"FAR\" (originalName \"FAR\")\n"
    "    (multiLayer (pad (padNum 1) (padStyleRef \"P\") (pt 900000 0))))\n"
    "  (compDef \"FAR\" (originalName \"FAR\") (attachedPattern (patternNum 1) (patternName "
    "\"FAR\")))\n"
    ")\n";

// Puts contents inside pcbDesign after the one layer it declares, number 1, which the tests'
// layerNumRef 1 refers to. Empty contents gives a board without objects.
std::string Board(const std::string& contents) {
  return kHeader + "(pcbDesign \"D\"\n  (layerDef \"Top\" (layerNum 1) (layerType Signal))\n" +
         contents + ")\n";
}

TEST(KiCadBoardBadInput, CoordinateBeyondKiCadsRangeIsAnErrorNamingTheElement) {
  struct Case {
    const char* what;
    std::string board;
    const char* named;
  };
  // The footprint is placed at 1000 mil (25.4 mm), yet the message gives 22860 mm and not 22885.4:
  // it quotes the pad's offset inside the footprint. The track ends at 90000000 mil, and only the
  // start of its message is compared, up to the opening parenthesis of the position.
  const Case cases[] = {
      {"track",
       Board("  (layerContents (layerNumRef 1)\n    (line (pt 1000 1000) (pt 90000000 "
             "1000) (width 10)))\n"),
       "line on F.Cu at ("},
      {"footprint",
       Board("  (multiLayer (pattern (patternRef \"FAR\") (refDesRef \"U7\") (pt 1000 "
             "1000)))\n"),
       "footprint \"U7\": a coordinate lies at 22860 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir("kicad-board-range");
    WriteFile(dir / "t.pcb", c.board);
    const auto r = RunCli({"board", "--format=kicad", (dir / "t.pcb").string()}, dir.Path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("velmora-cli: " + (dir / "t.pcb").string() + ": " + c.named),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("beyond KiCad's range"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "T.kicad_pcb"));
  }
}

TEST(KiCadBoardBadInput, UnusableIslandsAndCutoutsLeaveTheZoneUnfilledWithAWarning) {
  TempFolder dir("kicad-board-islands");
  // The first island goes from (0,0) to (100,0) and back, so its area is 0. The second is a
  // triangle of 100 * 100 / 2 = 5000 square mils, and its cutout starts at (500,500), well outside
  // it.
  WriteFile(dir / "t.pcb",
            Board("  (layerContents (layerNumRef 1)\n"
                  "    (copperPour95 (pourType SolidPour) (netNameRef \"GND\") (width 10)\n"
                  "      (pcbPoly (pt 0 0) (pt 100 0) (pt 100 100) (pt 0 100))\n"
                  "      (island (islandOutline (pt 0 0) (pt 100 0) (pt 0 0)))\n"
                  "      (island (islandOutline (pt 0 0) (pt 100 0) (pt 100 100))\n"
                  "        (cutout (cutoutOutline (pt 500 500) (pt 600 500) (pt 600 600))))))\n"));
  const auto r = RunCli({"board", "--format=kicad", (dir / "t.pcb").string()}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("warning: a poured island of the copper pour of net \"GND\" on F.Cu "
                       "encloses no area"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("1 cutouts of an island are not inside it"), std::string::npos) << r.err;
  const std::string pcb = ReadFile(dir / "T.kicad_pcb");
  // One usable island: one filled area, without the cutout.
  std::size_t fills = 0;
  for (std::size_t at = pcb.find("(filled_polygon"); at != std::string::npos;
       at = pcb.find("(filled_polygon", at + 1)) {
    ++fills;
  }
  EXPECT_EQ(fills, 1u);
}

TEST(KiCadBoardBadInput, UnknownEncodingIsAUsageError) {
  TempFolder dir("kicad-board-encoding");
  WriteFile(dir / "t.pcb", Board(""));
  const auto r = RunCli({"board", "--encoding=NO-SUCH-PAGE", (dir / "t.pcb").string()}, dir.Path());
  // Exit code 2 marks a bad command line, 1 a conversion that failed. The option is refused before
  // the first output is written, which the missing T.XML shows.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--encoding: unknown text encoding \"NO-SUCH-PAGE\""), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir / "T.XML"));
}

// Bytes the chosen code page cannot take become U+FFFD, with one warning for
// the whole file however many texts hold them.
TEST(KiCadBoardBadInput, UntranscodableBytesWarnOncePerFile) {
  TempFolder dir("kicad-board-lossy");
  // Neither 0xFF nor 0xFE can occur in UTF-8, so each text holds exactly one byte that cannot be
  // decoded.
  WriteFile(dir / "t.pcb", Board("  (layerContents (layerNumRef 1)\n"
                                 "    (text (pt 100 100) \"A\xff\")\n"
                                 "    (text (pt 200 100) \"B\xfe\")))\n"));
  const auto r =
      RunCli({"board", "--format=kicad", "--encoding=UTF-8", (dir / "t.pcb").string()}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string warning = "warning: some texts hold bytes that are not UTF-8 text";
  const std::size_t first = r.err.find(warning);
  EXPECT_NE(first, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(warning, first + 1), std::string::npos) << r.err;
  const std::string pcb = ReadFile(dir / "T.kicad_pcb");
  // EF BF BD is U+FFFD in UTF-8. The letter before it and the closing quote straight after it show
  // that just the bad byte was replaced.
  EXPECT_NE(pcb.find("\"A\xEF\xBF\xBD\""), std::string::npos);
  EXPECT_NE(pcb.find("\"B\xEF\xBF\xBD\""), std::string::npos);
}

// A library that fails half way leaves the previous folder as it was, and no
// temporary folder (nor any other output of the conversion) behind.
TEST(KiCadBoardBadInput, FailedLibraryLeavesThePreviousFolder) {
  TempFolder dir("kicad-board-pretty");
  fs::create_directories(dir / "T.pretty");
  WriteFile(dir / "T.pretty" / "OLD.kicad_mod", "old");
  // Without a pcbDesign the header is a library, and its only footprint fails the range check
  // while T.pretty already holds an older file.
  WriteFile(dir / "t.lia", kHeader);
  const auto r = RunCli({"board", "--format=kicad", (dir / "t.lia").string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("footprint \"FAR\": a coordinate lies at 22860 mm"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(dir / "T.pretty" / "OLD.kicad_mod"), "old");
  std::size_t entries = 0;
  // Counts the top level only: a leftover temporary folder or a T.XML would make it 3.
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2u) << "t.lia and the previous T.pretty only";
}

// A project file of the board's name is the user's: it is neither replaced
// nor reported as written.
TEST(KiCadBoardBadInput, ExistingProjectFileIsKept) {
  TempFolder dir("kicad-board-project");
  WriteFile(dir / "t.pcb", Board(""));
  WriteFile(dir / "T.kicad_pro", "mine");
  const auto r = RunCli({"board", (dir / "t.pcb").string()}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "T.kicad_pro"), "mine");
  // Without --format the board is written in both forms, T.BRD and T.kicad_pcb. The line break
  // straight after the second name shows that T.kicad_pro is not listed behind it.
  EXPECT_NE(r.out.find("T.BRD " + (dir / "T.kicad_pcb").string() + "\n"), std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace velmora
