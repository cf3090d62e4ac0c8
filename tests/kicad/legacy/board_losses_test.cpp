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
#include "board/THPCBPad.h"
#include "kicad/legacy/BoardLosses.h"
#include "pcad/Diagnostics.h"

namespace velmora::kicad::legacy {
namespace {

TEST(LegacyBoardLosses, WarnsOnceAboutTheCopperArcsAndTheFreePads) {
  const struct {
    const char* name;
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
    line->KiCadLayer = 0;
    board.Objects.push_back(std::move(line));
    for (const std::int32_t layer : c.arcLayers) {
      auto arc = std::make_unique<board::THPCBArc>();
      arc->KiCadLayer = layer;
      board.Objects.push_back(std::move(arc));
    }
    for (std::size_t i = 0; i < c.freePads; ++i) {
      board.FreePads.push_back(std::make_unique<board::THPCBPad>(std::to_string(i)));
    }
    pcad::CollectingDiagnostics diagnostics;
    WarnAboutLegacyBoard(board, diagnostics);
    EXPECT_EQ(diagnostics.Messages(), c.warnings);
  }
}

}  // namespace
}  // namespace velmora::kicad::legacy
