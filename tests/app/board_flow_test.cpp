// A board conversion on one thread and on several: the native board is then
// written beside the legacy files, and the files, their order and the
// warnings must be those of one thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Flows.h"
#include "pcad/Diagnostics.h"
#include "pcad/StatusLine.h"
#include "support/TempFolder.h"

namespace velmora::app {
namespace {

namespace fs = std::filesystem;

// Warned about by the load (a pattern without a definition), the legacy board
// (a copper arc) and the native board (a tenth user layer), in that order.
std::string BoardText() {
  std::string text =
      "ACCEL_ASCII \"board.pcb\"\n(asciiHeader (asciiVersion 3 0) (fileUnits Mil))\n"
      "(pcbDesign \"PcbDesign_1\"\n  (layerDef \"Top\" (layerNum 1) (layerType Signal))\n";
  for (int n = 0; n < 10; ++n) {
    text += "  (layerDef \"Doc" + std::to_string(n) + "\" (layerNum " + std::to_string(30 + n) +
            ") (layerType NonSignal))\n";
  }
  text +=
      "  (multiLayer (pattern (patternRef \"NONE\") (refDesRef \"U1\") (pt 0 0)))\n"
      "  (layerContents (layerNumRef 1)\n"
      "    (line (pt 100 200) (pt 1000 250) (width 10))\n"
      "    (arc (pt 500 500) (radius 100) (startAngle 0.0) (sweepAngle 90.0) (width 10)))\n"
      "  (layerContents (layerNumRef 39) (line (pt 0 0) (pt 10 10) (width 5)))\n"
      ")\n";
  return text;
}

TEST(BoardFlow, NativeBoardBesideTheLegacyFilesGivesTheFilesAndWarningsOfOneThread) {
  const testsupport::TempFolder folder("board-flow");
  const fs::path input = folder.Path() / "board.pcb";
  testsupport::WriteFile(input, BoardText());
  struct Run {
    std::vector<std::string> warnings;
    std::vector<std::string> files;  // names, in the order written
    std::vector<std::string> texts;
  } runs[2];
  const unsigned threads[2] = {1, 4};
  for (int k = 0; k < 2; ++k) {
    pcad::SilentStatusLine status;
    pcad::CollectingDiagnostics diagnostics;
    FlowCallbacks callbacks{status, diagnostics, {}, {}};
    ConversionOptions options;
    options.preview = true;
    options.threads = threads[k];
    options.outputFolder = (folder.Path() / ("out" + std::to_string(threads[k]))).string();
    const ConversionResult result = RunConversion(Side::Board, input.string(), callbacks, options);
    runs[k].warnings = diagnostics.Messages();
    for (const std::string& path : result.writtenFiles) {
      runs[k].files.push_back(fs::path(path).filename().string());
      runs[k].texts.push_back(testsupport::ReadFile(path));
    }
  }
  ASSERT_EQ(runs[0].warnings.size(), 3u) << testing::PrintToString(runs[0].warnings);
  EXPECT_NE(runs[0].warnings[1].find("copper arc"), std::string::npos) << runs[0].warnings[1];
  EXPECT_NE(runs[0].warnings[2].find("nine user layers"), std::string::npos) << runs[0].warnings[2];
  EXPECT_EQ(runs[1].warnings, runs[0].warnings);
  EXPECT_EQ(runs[1].files, runs[0].files);
  EXPECT_EQ(runs[1].texts, runs[0].texts);
  EXPECT_EQ(runs[0].files.size(), 5u);  // .XML, preview, .BRD, .kicad_pcb, .kicad_pro
}

}  // namespace
}  // namespace velmora::app
