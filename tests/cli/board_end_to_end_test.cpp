// The board side through velmora-cli, compared byte for byte with golden files
// in tests/data/cli-board. On a mismatch the output is written as
// <golden>.actual beside the golden file; review it and copy it over the
// golden file only when the difference is intended.
#include <gtest/gtest.h>

#include <string>

#include "support/CliRunner.h"
#include "support/Golden.h"

namespace velmora {
namespace {

using testsupport::CliResult;
using testsupport::ReadFile;
using testsupport::RunCli;
using testsupport::TempFolder;
namespace fs = std::filesystem;

const fs::path kData = fs::path(VELMORA_TEST_DATA) / "cli-board";

void ExpectGolden(const fs::path& output, const std::string& golden) {
  SCOPED_TRACE(golden);
  ASSERT_TRUE(fs::exists(output)) << output;
  testsupport::ExpectMatchesGolden(ReadFile(output), kData / golden);
}

// Two placed footprints (one on the bottom side), nets, a free via, tracks,
// arcs, a text, a polygon and a hatched pour with a cutout and a thermal.
TEST(CliBoardEndToEnd, BoardGivesTheExpectedBoardFile) {
  TempFolder dir("cli-board-pcb");
  fs::copy_file(kData / "small.pcb", dir / "small.pcb");
  const CliResult r = RunCli({"board", (dir / "small.pcb").string()}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ExpectGolden(dir / "SMALL.BRD", "small.BRD.expected");
  EXPECT_TRUE(fs::exists(dir / "SMALL.XML"));
}

// A patternDefExtended with its graphics variant and a plain patternDef, each
// through a compDef (one with a pin map).
TEST(CliBoardEndToEnd, FootprintLibraryGivesTheExpectedModuleLibrary) {
  TempFolder dir("cli-board-lia");
  fs::copy_file(kData / "small.lia", dir / "small.lia");
  const CliResult r = RunCli({"board", (dir / "small.lia").string()}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ExpectGolden(dir / "SMALL.MOD", "small.MOD.expected");
}

}  // namespace
}  // namespace velmora
