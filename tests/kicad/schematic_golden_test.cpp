// The native schematic side through velmora-cli, compared byte for byte with
// golden files in tests/data/kicad-schematic: a two-sheet schematic (a
// two-part component, a rotated, a mirrored and a turned symbol, every pin
// type and style, arcs both ways, a bus with entries, ports, a power symbol, a
// T on a wire, nets joined by name on one sheet and across both, a symbol
// without component, a missing symbol definition) and a symbol library with an
// alias and a component of no parts. On a mismatch the output is written as
// <golden>.actual; accept it with scripts/update-golden after review.
#include <gtest/gtest.h>

#include <string>

#include "support/CliRunner.h"
#include "support/Golden.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(VELMORA_TEST_DATA) / "kicad-schematic";

void ExpectGolden(const fs::path& output, const std::string& golden) {
  SCOPED_TRACE(golden);
  ASSERT_TRUE(fs::exists(output)) << output;
  testsupport::ExpectMatchesGolden(testsupport::ReadFile(output), kData / golden);
}

TEST(KiCadSchematicGolden, TwoSheetSchematic) {
  testsupport::TempFolder dir("kicad-schematic-golden");
  fs::copy_file(kData / "two_sheets.sch", dir / "two_sheets.sch");
  const auto r = testsupport::RunCli(
      {"schematic", "--junctions=no", "--format=kicad", (dir / "two_sheets.sch").string()},
      dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("symbol definition \"MISSING\" not found; drawn as an empty box"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("library/symbolDef \"LONE\": placed without a component definition"),
            std::string::npos)
      << r.err;
  for (const char* file : {"TWO_SHEETS.kicad_sch", "TWO_SHEETS-1.kicad_sch",
                           "TWO_SHEETS-2.kicad_sch", "TWO_SHEETS.kicad_sym"}) {
    ExpectGolden(dir / file, std::string(file) + ".expected");
  }
  EXPECT_FALSE(fs::exists(dir / "TWO_SHEETS.KiCad.SCH")) << "--format=kicad writes no legacy file";
}

TEST(KiCadSchematicGolden, SymbolLibraryWithAlias) {
  testsupport::TempFolder dir("kicad-symbol-golden");
  fs::copy_file(kData / "alias.lia", dir / "alias.lia");
  const auto r = testsupport::RunCli({"schematic", (dir / "alias.lia").string()}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("compDef \"EMPTY_1\": no parts"), std::string::npos) << r.err;
  ExpectGolden(dir / "ALIAS.kicad_sym", "ALIAS.kicad_sym.expected");
  EXPECT_TRUE(fs::exists(dir / "ALIAS.LIB"));
  EXPECT_FALSE(fs::exists(dir / "ALIAS.kicad_pro")) << "a library has no project";
}

// Converting twice writes the same bytes (uuids come from the file's name).
TEST(KiCadSchematicGolden, Deterministic) {
  testsupport::TempFolder a("kicad-schematic-det-a");
  testsupport::TempFolder b("kicad-schematic-det-b");
  for (const auto* dir : {&a, &b}) {
    fs::copy_file(kData / "two_sheets.sch", *dir / "two_sheets.sch");
    ASSERT_EQ(
        testsupport::RunCli(
            {"schematic", "-q", "--junctions=no", (*dir / "two_sheets.sch").string()}, dir->Path())
            .exitCode,
        0);
  }
  for (const char* file :
       {"TWO_SHEETS.kicad_sch", "TWO_SHEETS-1.kicad_sch", "TWO_SHEETS.kicad_sym"}) {
    EXPECT_EQ(testsupport::ReadFile(a / file), testsupport::ReadFile(b / file)) << file;
  }
}

}  // namespace
}  // namespace velmora
