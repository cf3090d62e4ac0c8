// The schematic side through velmora-cli, compared byte for byte with golden
// files in tests/data/cli-schematic. On a mismatch the output is written as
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

const fs::path kData = fs::path(VELMORA_TEST_DATA) / "cli-schematic";

void ExpectGolden(const fs::path& output, const fs::path& folder, const std::string& golden) {
  SCOPED_TRACE(golden);
  ASSERT_TRUE(fs::exists(output)) << output;
  testsupport::ExpectMatchesGolden(testsupport::WithFolderHidden(ReadFile(output), folder),
                                   kData / golden);
}

TEST(CliSchematicEndToEnd, SymbolLibraryGivesLibraryAndDocumentation) {
  TempFolder dir("cli-schematic-lib");
  fs::copy_file(kData / "gates.lia", dir / "gates.lia");
  const CliResult r = RunCli({"schematic", (dir / "gates.lia").string()}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ExpectGolden(dir / "GATES.LIB", dir.Path(), "gates.LIB.expected");
  ExpectGolden(dir / "GATES.DCM", dir.Path(), "gates.DCM.expected");
}

TEST(CliSchematicEndToEnd, SchematicWithAndWithoutReconstructedJunctions) {
  for (const char* answer : {"yes", "no"}) {
    SCOPED_TRACE(answer);
    TempFolder dir(std::string("cli-schematic-") + answer);
    fs::copy_file(kData / "amp.sch", dir / "amp.sch");
    const CliResult r =
        RunCli({"schematic", std::string("--junctions=") + answer, (dir / "amp.sch").string()},
               dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectGolden(dir / "AMP.KiCad.SCH", dir.Path(), std::string("amp-") + answer + ".SCH.expected");
    ExpectGolden(dir / "AMP.KiCad.LIB", dir.Path(), "amp.LIB.expected");
    ExpectGolden(dir / "AMP.KiCad.DCM", dir.Path(), "amp.DCM.expected");
  }
}

// amp.sch has two sheets: the legacy schematic takes the first, the native
// files both.
TEST(CliSchematicEndToEnd, LegacyFilesAloneWarnOfTheSheetsLeftOut) {
  const std::string warning =
      "amp.sch: warning: the legacy schematic holds the first of the file's 2 sheets only (the "
      "KiCad 8 files hold every sheet)";
  for (const char* format : {"legacy", "both"}) {
    SCOPED_TRACE(format);
    TempFolder dir(std::string("cli-schematic-sheets-") + format);
    fs::copy_file(kData / "amp.sch", dir / "amp.sch");
    const CliResult r = RunCli({"schematic", "-q", "--junctions=no",
                                std::string("--format=") + format, (dir / "amp.sch").string()},
                               dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find(warning) != std::string::npos, std::string(format) == "legacy") << r.err;
  }
}

}  // namespace
}  // namespace velmora
