// The real board-side samples load and write without error, with the facts
// their README states.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BoardOutputSupport.h"
#include "LoaderReference.h"
#include "board/ProcessXMLToPCB.h"
#include "board/THPCBPolygon.h"

namespace velmora::board {
namespace {

// The board is owned here, so pointers and references taken from it, such as those Pours returns,
// are valid only while this object lives.
struct Loaded {
  std::unique_ptr<THPCB> board;
  std::string output;
  std::vector<std::string> warnings;
};

// Loads a sample and writes its legacy board file (a board) or module library (a library).
enum class Written { Board, Library };
Loaded LoadSample(const testing::TempFolder& folder, const std::string& name, Written written) {
  const std::string input = folder.File(name);
  // copy_file throws if the target exists, so one folder can take a given sample only once.
  std::filesystem::copy_file(std::string(VELMORA_SAMPLES) + "/" + name, input);
  const std::string xml = testing::MakeIntermediateDocument(input);
  pcad::SilentStatusLine status;
  pcad::CollectingDiagnostics diagnostics;
  Loaded loaded;
  loaded.board = ProcessXMLToPCB(status, xml, diagnostics);
  loaded.output = written == Written::Board ? test::BoardFileText(*loaded.board)
                                            : test::ModuleLibraryText(*loaded.board);
  // The writers above are not given the diagnostics, so these are the messages of the load alone.
  loaded.warnings = diagnostics.Messages();
  return loaded;
}

std::size_t Count(const THPCB& board, Kind kind) {
  std::size_t n = 0;
  for (const auto& object : board.Objects) n += object->ObjectKind == kind;
  return n;
}

std::size_t Count(const std::string& text, const std::string& line) {
  std::size_t n = 0;
  // This counts substrings, not whole lines, so callers anchor the text themselves, with a
  // trailing space or a leading line break. The search resumes one character further on, so
  // overlapping matches count too.
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

// Objects of the kind on the board and inside its footprints.
std::size_t CountAll(const THPCB& board, Kind kind) {
  std::size_t n = 0;
  for (const auto& object : board.Objects) {
    n += object->ObjectKind == kind;
    if (object->ObjectKind != Kind::Module) continue;
    for (const auto& child : static_cast<const THPCBModule&>(*object).Objects) {
      n += child->ObjectKind == kind;
    }
  }
  return n;
}

// The copper pours, each with its time stamp.
std::vector<const THPCBPolygon*> Pours(const THPCB& board) {
  std::vector<const THPCBPolygon*> pours;
  for (const auto& object : board.Objects) {
    if (object->ObjectKind == Kind::CopperPour && object->TimeStamp != 0) {
      pours.push_back(static_cast<const THPCBPolygon*>(object.get()));
    }
  }
  return pours;
}

TEST(LoaderSamples, Carnivore2Board) {
  testing::TempFolder folder;
  const Loaded loaded = LoadSample(folder, "rbsc_carnivore2.pcb", Written::Board);
  EXPECT_EQ(Count(*loaded.board, Kind::Module), 151u);
  EXPECT_EQ(loaded.board->Nets.size(), 228u);
  const auto pours = Pours(*loaded.board);
  ASSERT_EQ(pours.size(), 1u);
  EXPECT_GT(pours[0]->FillLines.size(), 100u);  // its island is filled solid
  EXPECT_GT(Count(loaded.output, "$CZONE_OUTLINE"), 0u);
  EXPECT_EQ(Count(loaded.output, "$MODULE "), 151u);
  // The edge connector's 24 keep-outs on all layers are not read.
  EXPECT_EQ(loaded.warnings,
            (std::vector<std::string>{
                "library/patternDefExtended 13/patternGraphicsDef/multiLayer/polyKeepOut 1: the "
                "footprint's keep-out on all layers is left out of the KiCad files (other such "
                "keep-outs are not reported)"}));
  EXPECT_GE(loaded.board->SheetWidth, 11700);
}

TEST(LoaderSamples, MicrobitBoard) {
  testing::TempFolder folder;
  const Loaded loaded = LoadSample(folder, "mbit_MB_004.pcb", Written::Board);
  EXPECT_EQ(Count(*loaded.board, Kind::Module), 125u);
  EXPECT_EQ(CountAll(*loaded.board, Kind::Via), 468u);
  // Both pours come without islands, so they have nothing to fill.
  EXPECT_EQ(Pours(*loaded.board).size(), 2u);
  EXPECT_EQ(Count(loaded.output, "$MODULE "), 125u);
  // Its 7 dimensions are not read.
  EXPECT_EQ(loaded.warnings,
            (std::vector<std::string>{
                "pcbDesign/layerContents 9/dimension 1: the dimension is left out of the KiCad "
                "files, which get no P-CAD dimensions (other dimensions are not reported)"}));
}

TEST(LoaderSamples, DesignSparkFootprintLibrary) {
  testing::TempFolder folder;
  const Loaded loaded = LoadSample(folder, "ghzsig_ul_ds.lia", Written::Library);
  ASSERT_EQ(Count(*loaded.board, Kind::Module), 1u);
  const auto& module = static_cast<const THPCBModule&>(*loaded.board->Objects[0]);
  EXPECT_EQ(module.Name.Text, "ADCLK905BCPZ-R2");
  EXPECT_EQ(CountAll(*loaded.board, Kind::Pad), 17u);
  EXPECT_EQ(loaded.board->SheetWidth, 0);
  EXPECT_NE(loaded.output.find("$MODULE ADCLK905BCPZ-R2\r\n"), std::string::npos);
  EXPECT_GT(Count(loaded.output, "\r\nDS "), 4u);
}

}  // namespace
}  // namespace velmora::board
