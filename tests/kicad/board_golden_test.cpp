// Native board and footprint files of small designs with every object kind,
// compared byte for byte with golden files in tests/data/kicad-board. On a
// mismatch the output is written as <golden>.actual beside the golden file;
// review it and accept it with scripts/update-golden only when intended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/CliRunner.h"
#include "support/Golden.h"
#include "support/KiCadReaders.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunCli;
using testsupport::TempFolder;

const fs::path kData = fs::path(VELMORA_TEST_DATA) / "kicad-board";

// every_kind.pcb: a bottom footprint, each pad kind and shape, arcs both ways
// and a full copper circle, a zone with an island and a cutout, an unfilled
// zone, a keep-out, a plane layer, a blind via, a free pad, justified and
// multi-line texts, Windows-1252 texts. cyrillic.pcb: Windows-1251 texts.
TEST(KiCadBoardGolden, BoardsGiveTheExpectedFilesThatEveryReaderAccepts) {
  TempFolder dir("kicad-board-golden");
  std::vector<fs::path> written;
  for (const std::string name : {"every_kind", "cyrillic"}) {
    SCOPED_TRACE(name);
    fs::copy_file(kData / (name + ".pcb"), dir / (name + ".pcb"));
    const auto r =
        RunCli({"board", "-q", "--format=kicad", (dir / (name + ".pcb")).string()}, dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const fs::path board = dir / (upper + ".kicad_pcb");
    ASSERT_TRUE(fs::exists(board));
    testsupport::ExpectMatchesGolden(ReadFile(board), kData / (name + ".kicad_pcb.expected"));
    EXPECT_EQ(ReadFile(dir / (upper + ".kicad_pro")),
              "{\n  \"meta\": {\n    \"filename\": \"" + upper +
                  ".kicad_pro\",\n    \"version\": 1\n  }\n}\n");
    written.push_back(board);
  }
  for (const auto& report : testsupport::ReadWithKiCadReaders(written, dir.Path())) {
    EXPECT_EQ(testsupport::RefusingReaders(report), "") << report.value("file", "");
  }
}

// Three footprints, two of whose names ("SO/2", "so:2") are not file names and
// become the same one when made safe.
TEST(KiCadBoardGolden, FootprintLibraryGivesTheExpectedFolder) {
  TempFolder dir("kicad-board-golden-lia");
  fs::copy_file(kData / "every_kind.lia", dir / "every_kind.lia");
  const auto r = RunCli({"board", "--format=kicad", (dir / "every_kind.lia").string()}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("EVERY_KIND.pretty"), std::string::npos) << r.out;
  const fs::path folder = dir / "EVERY_KIND.pretty";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"DIP2.kicad_mod", "SO_2.kicad_mod", "so_2_2.kicad_mod"}));
  std::vector<fs::path> files;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    testsupport::ExpectMatchesGolden(ReadFile(folder / name),
                                     kData / "every_kind.pretty" / (name + ".expected"));
    files.push_back(folder / name);
  }
  for (const auto& report : testsupport::ReadWithKiCadReaders(files, dir.Path())) {
    EXPECT_EQ(testsupport::RefusingReaders(report), "") << report.value("file", "");
  }
}

}  // namespace
}  // namespace velmora
