// The copper arcs the legacy board file has no record for: counted on the
// board's copper layers only, and reported in one warning.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/THPCB.h"
#include "board/THPCBArc.h"
#include "board/THPCBLine.h"
#include "kicad/legacy/BoardLosses.h"
#include "pcad/Diagnostics.h"

namespace velmora::kicad::legacy {
namespace {

TEST(LegacyBoardLosses, WarnsOnceAboutTheCopperArcs) {
  const struct {
    const char* name;
    std::vector<std::int32_t> arcLayers;
    std::vector<std::string> warnings;
  } cases[] = {
      {"none on copper", {21, 28}, {}},
      {"one",
       {15, 21},
       {"1 copper arc is left out of the legacy board file, which has no copper "
        "arcs (the KiCad 8 board keeps them)"}},
      {"several",
       {0, 15, 0},
       {"3 copper arcs are left out of the legacy board file, which has no "
        "copper arcs (the KiCad 8 board keeps them)"}},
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
    pcad::CollectingDiagnostics diagnostics;
    WarnAboutLegacyBoard(board, diagnostics);
    EXPECT_EQ(diagnostics.Messages(), c.warnings);
  }
}

}  // namespace
}  // namespace velmora::kicad::legacy
