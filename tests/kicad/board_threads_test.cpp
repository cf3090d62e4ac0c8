// The native board written on one thread and on several: the same bytes, the
// same warnings in the same order, and the same error when an item cannot be
// written, with the warnings of the items before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kicad/BoardSupport.h"
#include "kicad/modern/TextEncoding.h"
#include "kicad/modern/board/BoardFile.h"
#include "output/TextSink.h"
#include "pcad/Diagnostics.h"
#include "pcad/Error.h"
#include "support/TempFolder.h"

namespace velmora {
namespace {

const std::string kHeader =
    "ACCEL_ASCII \"t.pcb\"\n(asciiHeader (asciiVersion 3 0) (fileUnits Mil))\n"
    "(library \"L\"\n"
    "  (padStyleDef \"P\" (holeDiam 30)\n"
    "    (padShape (layerNumRef 1) (padShapeType Ellipse) (shapeWidth 60) (shapeHeight 60)))\n"
    "  (patternDef \"R\" (originalName \"R\")\n"
    "    (multiLayer (pad (padNum 1) (padStyleRef \"P\") (pt 0 0))\n"
    "      (pad (padNum 2) (padStyleRef \"P\") (pt 100 0))))\n"
    "  (compDef \"R\" (originalName \"R\") (attachedPattern (patternNum 1) (patternName "
    "\"R\")))\n"
    ")\n";

// Hundreds of footprints and thousands of tracks (several runs of each), the
// tracks' nets first named in one run and named again in others, with pours
// among them whose islands give a warning each time and cutouts outside pours
// that warn once; a track far beyond KiCad's range near the end when far.
std::string ManyItems(bool far) {
  std::string text = kHeader +
                     "(pcbDesign \"D\"\n  (layerDef \"Top\" (layerNum 1) (layerType "
                     "Signal))\n  (multiLayer\n";
  for (int i = 0; i < 200; ++i) {
    text += "    (pattern (patternRef \"R\") (refDesRef \"U" + std::to_string(i) + "\") (pt " +
            std::to_string(1000 + 300 * (i % 20)) + " " + std::to_string(1000 + 300 * (i / 20)) +
            "))\n";
  }
  text += "  )\n  (layerContents (layerNumRef 1)\n";
  for (int i = 0; i < 9000; ++i) {
    const std::string y = std::to_string(100 + i);
    const std::string net = "L" + std::to_string(i % 3 == 0 ? 0 : i / 1000);
    text += "    (line (pt 100 " + y + ") (pt " +
            std::to_string(far && i == 8400 ? 90000000 : 900) + " " + y +
            ") (width 10) (netNameRef \"" + net + "\"))\n";
    if (i % 1500 == 750) {
      text += "    (copperPour95 (pourType SolidPour) (netNameRef \"N" + std::to_string(i) +
              "\") (width 10)\n      (pcbPoly (pt 0 0) (pt 100 0) (pt 100 100) (pt 0 100))\n"
              "      (island (islandOutline (pt 0 0) (pt 100 0) (pt 0 0))))\n"
              "    (polyCutOut (pcbPoly (pt 0 0) (pt 10 0) (pt 10 10)))\n";
    }
  }
  return text + "  )\n)\n";
}

struct Written {
  std::string text;
  std::vector<std::string> warnings;
  std::string error;
};

Written Write(const board::THPCB& board, unsigned threads) {
  const kicad::TextEncoding encoding = kicad::TextEncoding::Choose("UTF-8", "");
  kicad::pcb::BoardWriteOptions options{encoding, "T.PCB", "T"};
  options.threads = threads;
  pcad::CollectingDiagnostics diagnostics;
  output::StringSink sink;
  Written written;
  try {
    kicad::pcb::WriteKiCadBoard(board, options, diagnostics, sink);
  } catch (const pcad::Error& error) {
    written.error = error.what();
  }
  written.text = sink.Text();
  written.warnings = diagnostics.Messages();
  return written;
}

TEST(KiCadBoardThreads, OneThreadAndSeveralWriteTheSameFileAndWarnings) {
  for (const bool far : {false, true}) {
    SCOPED_TRACE(far ? "a track out of range" : "all in range");
    const testsupport::TempFolder folder("board-threads-native");
    testsupport::WriteFile(folder / "t.pcb", ManyItems(far));
    const auto board = testsupport::LoadBoardModel(folder / "t.pcb", folder / "T.XML");
    const Written one = Write(*board, 1);
    if (far) {
      EXPECT_NE(one.error.find("beyond KiCad's range"), std::string::npos) << one.error;
    } else {
      ASSERT_EQ(one.error, "");
      EXPECT_NE(one.text.find("(footprint \"T:R\""), std::string::npos);
      // The nets in the order the objects first name them.
      EXPECT_NE(one.text.find("(net 13 \"L7\")\n\t(net 14 \"L8\")\n\t(net 15 \"N8250\")"),
                std::string::npos);
    }
    // A warning per pour, one for all the cutouts.
    EXPECT_GE(one.warnings.size(), 6u);
    for (const unsigned threads : {2u, 4u, 0u}) {
      const Written several = Write(*board, threads);
      EXPECT_TRUE(several.text == one.text) << threads << " threads";
      EXPECT_EQ(several.warnings, one.warnings) << threads << " threads";
      EXPECT_EQ(several.error, one.error) << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace velmora
