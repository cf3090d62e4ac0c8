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

// What the legacy files have no records for: the first sheet's ports, bus
// entries, no-connect marks, texts and drawings, and the components' pins of
// part 0. Written alone, they say so; the native files hold them.
TEST(CliSchematicEndToEnd, LegacyFilesAloneWarnOfTheItemsLeftOut) {
  const std::string sheet = "(sheet \"Sheet1\" (sheetNum 1)\n";
  const std::string sheetItems =
      "    (port (pt 1000.0 2000.0) (portType NoAngle_Sgl_Horz) (netNameRef \"NET1\"))\n"
      "    (port (pt 3000.0 2000.0) (portType NoAngle_Sgl_Horz) (netNameRef \"NET1\"))\n"
      "    (busEntry (busNameRef \"DATA\") (pt 2000.0 500.0) (orient Down))\n"
      "    (noConnect (pt 2000.0 3100.0))\n"
      "    (text (pt 100.0 100.0) \"NOTE\" (textStyleRef \"(Default)\"))\n"
      "    (line (pt 0.0 0.0) (pt 500.0 0.0) (width 10.0))\n"
      "    (triplePointArc (pt 0.0 0.0) (pt 100.0 0.0) (pt 100.0 0.0) (width 10.0))\n";
  const std::string sheetWarning =
      "warning: the legacy schematic leaves out the first sheet's 2 ports, 1 bus entry, 1 "
      "no-connect mark, 1 text, 2 lines, arcs and polygons (the KiCad 8 files hold them)";
  const std::string component = "(compDef \"RES_1\"\n";
  const std::string hiddenPins =
      "    (compPin \"3\" (pinName \"VCC\") (partNum 0) (symPinNum 0) (pinType Power))\n"
      "    (compPin \"4\" (pinName \"GND\") (partNum 0) (symPinNum 0) (pinType Power))\n";
  const std::string pinWarning =
      "warning: the legacy symbol library leaves out the 2 pins of part 0 (hidden power pins) "
      "of 1 component (the KiCad 8 files hold them)";
  struct Case {
    const char* name;
    const std::string* after;  // the line the items go after, or none
    const std::string* items;
    const char* format;
    const std::string* warning;  // expected, or none
  };
  for (const Case& c :
       {Case{"sheet items, legacy alone", &sheet, &sheetItems, "legacy", &sheetWarning},
        Case{"sheet items, native too", &sheet, &sheetItems, "both", nullptr},
        Case{"part 0 pins, legacy alone", &component, &hiddenPins, "legacy", &pinWarning},
        Case{"part 0 pins, native too", &component, &hiddenPins, "both", nullptr},
        Case{"nothing left out", nullptr, nullptr, "legacy", nullptr}}) {
    SCOPED_TRACE(c.name);
    TempFolder dir("cli-schematic-items");
    std::string text = ReadFile(kData / "amp.sch");
    if (c.after) {
      const std::size_t at = text.find(*c.after);
      ASSERT_NE(at, std::string::npos);
      text.insert(at + c.after->size(), *c.items);
    }
    testsupport::WriteFile(dir / "amp.sch", text);
    const CliResult r = RunCli({"schematic", "-q", "--junctions=no",
                                std::string("--format=") + c.format, (dir / "amp.sch").string()},
                               dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    if (c.warning) {
      EXPECT_NE(r.err.find(*c.warning), std::string::npos) << r.err;
    }
    // No other such warning, nor this one with other counts.
    EXPECT_EQ(r.err.find("leaves out") != std::string::npos, c.warning != nullptr) << r.err;
  }
}

}  // namespace
}  // namespace velmora
