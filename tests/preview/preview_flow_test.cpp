// The preview in a conversion: written beside the outputs with --preview and
// listed among the written files, handed to the user interface before the
// KiCad files are written (so a later failure leaves it shown), and written
// only with the conversion's other files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Flows.h"
#include "pcad/Diagnostics.h"
#include "pcad/Error.h"
#include "pcad/StatusLine.h"
#include "preview/SmallBoard.h"
#include "preview/SvgQuery.h"
#include "support/TempFolder.h"

namespace velmora::app {
namespace {

namespace fs = std::filesystem;
using preview::test::Svg;

const char kSheet[] = R"PCAD(ACCEL_ASCII "sheet.sch"
(asciiHeader (asciiVersion 3 0) (fileUnits Mil))
(library "Library_1")
(schematicDesign "SchDesign_1"
  (sheet "Sheet1" (sheetNum 1)
    (wire (line (pt 100 100) (pt 500 100) (width 10) (netNameRef "N1")))
    (junction (pt 300 100) (netNameRef "N1"))
  )
)
)PCAD";

const char kSymbolLibrary[] = R"PCAD(ACCEL_ASCII "parts.lia"
(asciiHeader (asciiVersion 3 0) (fileUnits Mil))
(library "Library_1"
  (compDef "RES" (originalName "RES") (compHeader (numPins 0) (numParts 1) (refDesPrefix "R")))
)
)PCAD";

using testsupport::ReadFile;

class PreviewFlow : public ::testing::Test {
 protected:
  std::string Fixture(const char* name, const char* text) {
    const fs::path path = mDir / name;
    testsupport::WriteFile(path, text);
    return path.string();
  }

  ConversionResult Convert(Side side, const std::string& path, const ConversionOptions& options,
                           std::size_t previewLimit = 0) {
    pcad::SilentStatusLine status;
    pcad::CollectingDiagnostics diagnostics;
    FlowCallbacks callbacks{status, diagnostics, {}, {}};
    callbacks.showPreview = [this](const std::string& svg) { mShown.push_back(svg); };
    callbacks.previewLimit = previewLimit;
    return RunConversion(side, path, callbacks, options);
  }

  testsupport::TempFolder mFolder{"preview"};
  const fs::path& mDir = mFolder.Path();
  std::vector<std::string> mShown;
};

struct Case {
  Side side;
  const char* name;
  const char* text;
  const char* drawing;  // the class of the preview's root
  std::vector<std::string> written;
};

TEST_F(PreviewFlow, WritesThePreviewBeforeTheKiCadFiles) {
  const Case cases[] = {
      {Side::Board,
       "board.pcb",
       preview::test::kSmallBoard,
       "board",
       {"BOARD.XML", "BOARD.board.preview.svg", "BOARD.BRD"}},
      {Side::Board,
       "lib.lia",
       preview::test::kSmallBoard,
       "footprint-library",
       {"LIB.XML", "LIB.board.preview.svg", "LIB.MOD"}},
      {Side::Schematic,
       "sheet.sch",
       kSheet,
       "schematic",
       {"SHEET.XML", "SHEET.schematic.preview.svg", "SHEET.KiCad.LIB", "SHEET.KiCad.DCM",
        "SHEET.KiCad.SCH"}},
      {Side::Schematic,
       "parts.lia",
       kSymbolLibrary,
       "symbol-library",
       {"PARTS.XML", "PARTS.schematic.preview.svg", "PARTS.LIB", "PARTS.DCM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mShown.clear();
    ConversionOptions options;
    options.preview = true;
    options.format = OutputFormat::Legacy;  // the native files come after, as the legacy ones
    const ConversionResult result = Convert(c.side, Fixture(c.name, c.text), options);
    std::vector<std::string> written;
    for (const std::string& path : result.writtenFiles)
      written.push_back(fs::path(path).filename());
    EXPECT_EQ(written, c.written);
    const std::string file = ReadFile(mDir / c.written[1]);
    ASSERT_EQ(mShown.size(), 1u);
    EXPECT_EQ(mShown.front(), file);
    const Svg svg(file);
    EXPECT_STREQ(svg.Root().attribute("class").value(), c.drawing);
  }
  EXPECT_EQ(Svg(ReadFile(mDir / "BOARD.board.preview.svg")).Count("track"), 2u);
  EXPECT_EQ(Svg(ReadFile(mDir / "SHEET.schematic.preview.svg")).Count("junction"), 1u);
}

// Every sheet of a schematic is a page of the preview, written and shown
// alike, also when only the legacy files are written.
TEST_F(PreviewFlow, DrawsEverySheet) {
  const fs::path input = mDir / "two_sheets.sch";
  fs::copy_file(fs::path(VELMORA_TEST_DATA) / "kicad-schematic" / "two_sheets.sch", input);
  ConversionOptions options;
  options.preview = true;
  options.format = OutputFormat::Legacy;
  Convert(Side::Schematic, input.string(), options);
  const Svg svg(ReadFile(mDir / "TWO_SHEETS.schematic.preview.svg"));
  ASSERT_EQ(mShown.size(), 1u);
  EXPECT_EQ(Svg(mShown.front()).Count("page"), 2u);
  const auto pages = svg.All("page");
  ASSERT_EQ(pages.size(), 2u);
  struct Expected {
    const char* name;
    std::size_t symbols, missing, pins, wires, buses, labels, ports;
  };
  const Expected expected[] = {{"Sheet1", 6, 1, 15, 11, 1, 2, 3}, {"Sheet 2", 1, 0, 8, 4, 0, 0, 0}};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    const auto count = [&](const char* cls) {
      return pages[i].select_nodes((std::string(".//*[@class='") + cls + "']").c_str()).size();
    };
    EXPECT_STREQ(pages[i].attribute("data-name").value(), e.name);
    EXPECT_EQ(count("page-name"), 1u);
    EXPECT_EQ(count("symbol"), e.symbols);
    EXPECT_EQ(count("missing"), e.missing);
    EXPECT_EQ(count("pin"), e.pins);
    EXPECT_EQ(count("wire"), e.wires);
    EXPECT_EQ(count("bus"), e.buses);
    EXPECT_EQ(count("label"), e.labels);
    EXPECT_EQ(count("port"), e.ports);
  }
}

TEST_F(PreviewFlow, ShowsThePreviewWithoutWritingItUnlessAsked) {
  const ConversionResult result =
      Convert(Side::Board, Fixture("board.pcb", preview::test::kSmallBoard), {});
  // .XML, .BRD, .kicad_pcb, .kicad_pro: no preview among them.
  EXPECT_EQ(result.writtenFiles.size(), 4u);
  EXPECT_FALSE(fs::exists(mDir / "BOARD.board.preview.svg"));
  ASSERT_EQ(mShown.size(), 1u);
  EXPECT_EQ(Svg(mShown.front()).Count("track"), 2u);
}

// A board drawn only for a user interface stops at the size it can show, and
// the interface gets an empty text; a preview also written is drawn whole.
TEST_F(PreviewFlow, DrawsNoMoreThanTheInterfaceCanShow) {
  const std::string input = Fixture("board.pcb", preview::test::kSmallBoard);
  Convert(Side::Board, input, {}, 100);
  ConversionOptions options;
  options.preview = true;
  Convert(Side::Board, input, options, 100);
  ASSERT_EQ(mShown.size(), 2u);
  EXPECT_EQ(mShown[0], "");
  EXPECT_EQ(Svg(mShown[1]).Count("track"), 2u);
  EXPECT_EQ(ReadFile(mDir / "BOARD.board.preview.svg"), mShown[1]);
}

// The user interface keeps the preview of a conversion that fails later; the
// preview file, like every output of that conversion, is not put in place.
TEST_F(PreviewFlow, ShowsThePreviewWhenAKiCadFileCannotBeWritten) {
  const std::string input = Fixture("board.pcb", preview::test::kSmallBoard);
  fs::create_directory(mDir / "BOARD.BRD");
  ConversionOptions options;
  options.preview = true;
  EXPECT_THROW(Convert(Side::Board, input, options), pcad::Error);
  ASSERT_EQ(mShown.size(), 1u);
  EXPECT_EQ(Svg(mShown.front()).Count("track"), 2u);
  EXPECT_FALSE(fs::exists(mDir / "BOARD.board.preview.svg"));
}

}  // namespace
}  // namespace velmora::app
