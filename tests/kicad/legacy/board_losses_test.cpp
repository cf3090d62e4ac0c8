// The copper arcs the legacy board file has no record for, counted on the
// board's copper layers only, and the pads outside the footprints, which it
// has no place for: each kind reported in one warning.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/THPCB.h"
#include "board/THPCBArc.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBPadShape.h"
#include "board/THPCBVia.h"
#include "kicad/legacy/BoardLosses.h"
#include "pcad/Diagnostics.h"

namespace velmora::kicad::legacy {
namespace {

// A case's messages are compared as a whole list, so the test also fixes their order, arcs before
// pads, and fails on any extra warning.
TEST(LegacyBoardLosses, WarnsOnceAboutTheCopperArcsAndTheFreePads) {
  const struct {
    const char* name;
    // Layers 0 and 15 count as copper here, 21 and 28 do not: {15, 21} gives 1, while {0, 15, 0}
    // gives 3, since two arcs on one layer count twice.
    std::vector<std::int32_t> arcLayers;
    std::size_t freePads;
    std::vector<std::string> warnings;
  } cases[] = {
      {"none on copper", {21, 28}, 0, {}},
      {"one",
       {15, 21},
       0,
       {"1 copper arc is left out of the legacy board file, which has no copper "
        "arcs (the KiCad 8 board keeps them)"}},
      {"several",
       {0, 15, 0},
       0,
       {"3 copper arcs are left out of the legacy board file, which has no "
        "copper arcs (the KiCad 8 board keeps them)"}},
      {"one free pad",
       {21},
       1,
       {"1 pad outside the footprints is left out of the legacy board file, which holds pads "
        "only in footprints (the KiCad 8 board keeps them, each as a footprint of its own)"}},
      {"arcs and free pads",
       {0},
       2,
       {"1 copper arc is left out of the legacy board file, which has no copper "
        "arcs (the KiCad 8 board keeps them)",
        "2 pads outside the footprints are left out of the legacy board file, which holds pads "
        "only in footprints (the KiCad 8 board keeps them, each as a footprint of its own)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    board::THPCB board;
    // A copper line is a track, not a loss.
    auto line = std::make_unique<board::THPCBLine>();
    // On copper on purpose: a counter that looked at the layer but not at the kind of object would
    // report one loss too many in all the cases.
    line->KiCadLayer = 0;
    board.Objects.push_back(std::move(line));
    for (const std::int32_t layer : c.arcLayers) {
      auto arc = std::make_unique<board::THPCBArc>();
      arc->KiCadLayer = layer;
      board.Objects.push_back(std::move(arc));
    }
    for (std::size_t i = 0; i < c.freePads; ++i) {
      // Free pads go into a list of their own, not into Objects; the index only serves as a pad
      // name.
      board.FreePads.push_back(std::make_unique<board::THPCBPad>(std::to_string(i)));
    }
    pcad::CollectingDiagnostics diagnostics;
    WarnAboutLegacyBoard(board, diagnostics);
    EXPECT_EQ(diagnostics.Messages(), c.warnings);
  }
}

// A footprint pad or via none of whose shapes has a width or height gets no
// record in the legacy files: counted, and warned about for the board and
// for the footprint library alike.
TEST(LegacyBoardLosses, WarnsOnceAboutTheFootprintPadsWithoutASizedShape) {
  using Sizes = std::vector<std::pair<std::int32_t, std::int32_t>>;
  // A single nonzero side is enough to count as sized: the pad {{0, 0}, {0, 5}} is kept because of
  // its second shape, so the first case loses nothing.
  const struct {
    const char* name;
    std::vector<Sizes> pads;  // each pad's shapes, the last one a via
    // Counts pads and vias, not shapes: the pad with two {0, 0} shapes adds 1, and the via beside
    // it makes 2.
    std::size_t lost;
  } cases[] = {
      {"every pad sized", {{{10, 10}}, {{0, 0}, {0, 5}}, {{5, 5}}}, 0},
      {"one pad without shapes", {{}, {{10, 10}}, {{5, 5}}}, 1},
      {"pad and via of zero size", {{{0, 0}, {0, 0}}, {{10, 10}}, {{0, 0}}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    board::THPCB board;
    auto module = std::make_unique<board::THPCBModule>("M");
    for (std::size_t i = 0; i < c.pads.size(); ++i) {
      std::unique_ptr<board::THPCBPad> pad;
      // The last entry becomes a via, held through a pad pointer, so one count has to cover both
      // kinds in the module's object list.
      if (i + 1 == c.pads.size()) {
        pad = std::make_unique<board::THPCBVia>();
      } else {
        pad = std::make_unique<board::THPCBPad>("1");
      }
      // An empty entry runs this loop zero times and leaves a pad without shapes, which counts as
      // lost just like a pad whose shapes are all 0 by 0.
      for (const auto& [w, h] : c.pads[i]) {
        auto shape = std::make_unique<board::THPCBPadShape>();
        shape->Width = w;
        shape->Height = h;
        // The layer is the same for all shapes, so the cases differ in size alone.
        shape->KiCadLayer = 15;
        pad->Shapes.push_back(std::move(shape));
      }
      module->Objects.push_back(std::move(pad));
    }
    board.Objects.push_back(std::move(module));
    EXPECT_EQ(CountPadsWithoutSize(board), c.lost);

    // Separate collectors keep the two warnings apart; with a shared one, neither list could be
    // compared as a single message.
    pcad::CollectingDiagnostics onBoard, inLibrary;
    WarnAboutLegacyBoard(board, onBoard);
    WarnAboutLegacyLibrary(board, inLibrary);
    // With nothing lost there must be no message at all, rather than one that reports 0 pads.
    if (c.lost == 0) {
      EXPECT_TRUE(onBoard.Messages().empty());
      EXPECT_TRUE(inLibrary.Messages().empty());
      continue;
    }
    // Builds the expected wording from the count: 1 gives "1 footprint pad has no shape", 2 gives
    // "2 footprint pads have no shape". The board and library messages differ only in the file
    // they name.
    const std::string count = std::to_string(c.lost);
    const std::string what = c.lost == 1
                                 ? " footprint pad has no shape with a size and is left out"
                                 : " footprint pads have no shape with a size and are left out";
    const std::string after = c.lost == 1 ? " (the KiCad 8 files write it as a circle)"
                                          : " (the KiCad 8 files write them as circles)";
    EXPECT_EQ(onBoard.Messages(),
              std::vector<std::string>{count + what + " of the legacy board file" + after});
    EXPECT_EQ(inLibrary.Messages(),
              std::vector<std::string>{count + what + " of the legacy footprint library" + after});
  }
}

}  // namespace
}  // namespace velmora::kicad::legacy
