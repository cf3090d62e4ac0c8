// A file written on a thread of its own holds the text put, in order, takes
// no more room on the disk than its text, and reports a failed write as the
// other outputs do.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "output/BackgroundTextFile.h"
#include "pcad/Error.h"
#include "support/CliRunner.h"

namespace velmora::output {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempFolder;

std::size_t Entries(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Pieces whose bytes tell their place, so that a block written twice, lost or
// out of order shows.
std::vector<std::string> Pieces(const std::vector<std::size_t>& sizes) {
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::string piece = std::to_string(i) + ":";
    while (piece.size() < sizes[i]) piece += static_cast<char>('a' + (piece.size() + i) % 26);
    piece.resize(sizes[i]);
    pieces.push_back(piece);
  }
  return pieces;
}

TEST(BackgroundTextFile, HoldsEveryPieceInOrder) {
  constexpr std::size_t kMb = std::size_t{1} << 20;
  struct Case {
    const char* name;
    std::vector<std::size_t> sizes;
  };
  std::vector<std::size_t> many(300, 40000);  // about 11 blocks of small pieces
  many.insert(many.begin() + 150, 3 * kMb);   // a piece above a block among them
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"small", {10, 3, 7}},
      {"exactly a block", {kMb}},
      {"many", many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir("background-file");
    const fs::path path = dir / "A.kicad_sch";
    const std::vector<std::string> pieces = Pieces(c.sizes);
    std::string expected;
    OutputBatch batch;
    {
      BackgroundTextFile file(batch, path.string());
      for (const std::string& piece : pieces) {
        file.Put(piece);
        expected += piece;
      }
      file.Commit();
    }
    EXPECT_FALSE(fs::exists(path));  // complete, but only the batch renames it
    batch.CommitAll();
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(Entries(dir.Path()), 1u);
    // The room set aside ahead of the writing is given back.
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_LE(static_cast<std::uint64_t>(st.st_blocks) * 512, expected.size() + (64u << 10));
  }
}

TEST(BackgroundTextFile, LeftUncommittedLeavesNothing) {
  TempFolder dir("background-file-abandoned");
  {
    OutputBatch batch;
    BackgroundTextFile file(batch, (dir / "A.kicad_sym").string());
    for (const std::string& piece : Pieces(std::vector<std::size_t>(100, 60000))) file.Put(piece);
  }
  EXPECT_EQ(Entries(dir.Path()), 0u);
}

TEST(BackgroundTextFile, AFailedWriteNamesTheFile) {
  TempFolder dir("background-file-full");
  const std::string path = (dir / "A.kicad_sch").string();
  // A file size limit makes the writes fail past 2 MB, as a full disk would.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 2u << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    OutputBatch batch;
    BackgroundTextFile file(batch, path);
    for (const std::string& piece : Pieces(std::vector<std::size_t>(200, 50000))) file.Put(piece);
    file.Commit();
  } catch (const pcad::Error& e) {
    message = e.what();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_NE(message.find(path), std::string::npos) << message;
  EXPECT_NE(message.find("cannot write"), std::string::npos) << message;
  EXPECT_EQ(Entries(dir.Path()), 0u);
}

}  // namespace
}  // namespace velmora::output
