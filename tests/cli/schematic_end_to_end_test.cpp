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

// The first sheet's ports, bus entries, no-connect marks, texts and drawings
// have no record in the legacy schematic: written alone, it says so.
TEST(CliSchematicEndToEnd, LegacyFilesAloneWarnOfTheSheetItemsLeftOut) {
  const std::string items =
      "    (port (pt 1000.0 2000.0) (portType NoAngle_Sgl_Horz) (netNameRef \"NET1\"))\n"
      "    (port (pt 3000.0 2000.0) (portType NoAngle_Sgl_Horz) (netNameRef \"NET1\"))\n"
      "    (busEntry (busNameRef \"DATA\") (pt 2000.0 500.0) (orient Down))\n"
      "    (noConnect (pt 2000.0 3100.0))\n"
      "    (text (pt 100.0 100.0) \"NOTE\" (textStyleRef \"(Default)\"))\n"
      "    (line (pt 0.0 0.0) (pt 500.0 0.0) (width 10.0))\n"
      "    (triplePointArc (pt 0.0 0.0) (pt 100.0 0.0) (pt 100.0 0.0) (width 10.0))\n";
  const std::string warning =
      "warning: the legacy schematic leaves out the first sheet's 2 ports, 1 bus entry, 1 "
      "no-connect mark, 1 text, 2 lines, arcs and polygons (the KiCad 8 files hold them)";
  struct Case {
    const char* name;
    bool withItems;
    const char* format;
    bool warned;
  };
  for (const Case& c : {Case{"legacy alone", true, "legacy", true},
                        Case{"with the native files", true, "both", false},
                        Case{"nothing left out", false, "legacy", false}}) {
    SCOPED_TRACE(c.name);
    TempFolder dir("cli-schematic-items");
    std::string text = ReadFile(kData / "amp.sch");
    const std::string sheet = "(sheet \"Sheet1\" (sheetNum 1)\n";
    ASSERT_NE(text.find(sheet), std::string::npos);
    if (c.withItems) text.insert(text.find(sheet) + sheet.size(), items);
    testsupport::WriteFile(dir / "amp.sch", text);
    const CliResult r = RunCli({"schematic", "-q", "--junctions=no",
                                std::string("--format=") + c.format, (dir / "amp.sch").string()},
                               dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find(warning) != std::string::npos, c.warned) << r.err;
    EXPECT_EQ(r.err.find("leaves out") != std::string::npos, c.warned) << r.err;
  }
}

}  // namespace
}  // namespace velmora
