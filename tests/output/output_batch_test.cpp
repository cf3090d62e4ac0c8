// The outputs of one conversion are replaced together or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "output/OutputFile.h"
#include "pcad/Error.h"
#include "support/CliRunner.h"

namespace velmora::output {
namespace {

using pcad::Error;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

// Nothing but the named files (no temporaries left behind).
std::vector<std::string> Names(const fs::path& folder) {
  // Folders are listed by name and not entered. Sorting is needed because directory order is not
  // fixed.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Adds outputs in four ways: a text saved at once, a chunked file, a filled folder and a file
// already written under another name. A.SCH has no earlier version, so creating is covered as well
// as replacing.
TEST(OutputBatch, RenamesEveryOutputOnlyAtCommitAll) {
  TempFolder dir("batch-commit");
  WriteFile(dir / "A.XML", "old xml");
  WriteFile(dir / "A.BRD", "old brd");
  fs::create_directories(dir / "A.pretty");
  WriteFile(dir / "A.pretty" / "old.kicad_mod", "old");

  OutputBatch batch;
  SaveTextFile(batch, (dir / "A.XML").string(), "new xml");
  ChunkedTextFile brd(batch, (dir / "A.BRD").string());
  brd.Text() = "new brd";
  brd.Commit();
  // The folder is filled under a temporary name and then swapped as a whole, so old.kicad_mod has
  // to vanish and not mix with the new file.
  const std::string folder = OutputBatch::MakeTemporaryFolder((dir / "A.pretty").string());
  WriteFile(fs::path(folder) / "new.kicad_mod", "new");
  batch.Add(folder, (dir / "A.pretty").string());
  WriteFile(dir / "A.SCH.tmp", "new sch");
  batch.Add((dir / "A.SCH.tmp").string(), (dir / "A.SCH").string());

  // Complete, but nothing is replaced yet; the temporary XML can be read.
  EXPECT_EQ(ReadFile(dir / "A.XML"), "old xml");
  // The lookup takes the final path, which is how a later step can read an output before it is in
  // place.
  EXPECT_EQ(ReadFile(batch.TemporaryPathOf((dir / "A.XML").string())), "new xml");
  batch.CommitAll();
  EXPECT_EQ(ReadFile(dir / "A.XML"), "new xml");
  EXPECT_EQ(ReadFile(dir / "A.BRD"), "new brd");
  EXPECT_EQ(ReadFile(dir / "A.SCH"), "new sch");
  EXPECT_EQ(Names(dir / "A.pretty"), std::vector<std::string>{"new.kicad_mod"});
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"A.BRD", "A.SCH", "A.XML", "A.pretty"}));
  EXPECT_EQ(batch.FinalPaths().size(), 4u);
}

TEST(OutputBatch, AFailureLeavesEveryPreviousFile) {
  TempFolder dir("batch-fail");
  WriteFile(dir / "B.XML", "old xml");
  {
    // A later output fails while being written: the batch is dropped.
    OutputBatch batch;
    SaveTextFile(batch, (dir / "B.XML").string(), "new xml");
    // The folder does not exist, so the constructor throws. The batch then leaves scope without
    // CommitAll and has to remove its temporary for B.XML, or Names would list it.
    EXPECT_THROW(OutputFile(batch, (dir / "missing" / "B.BRD").string()), Error);
  }
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"B.XML"});
  EXPECT_EQ(ReadFile(dir / "B.XML"), "old xml");

  // The rename itself fails for the second output: the first is put back.
  WriteFile(dir / "B.BRD.new", "new brd");
  // A file cannot be renamed onto a folder. B.XML was added before it, so there is a finished
  // replacement to undo.
  fs::create_directories(dir / "B.BRD");
  OutputBatch batch;
  SaveTextFile(batch, (dir / "B.XML").string(), "new xml");
  batch.Add((dir / "B.BRD.new").string(), (dir / "B.BRD").string());
  try {
    batch.CommitAll();
    FAIL();
  } catch (const Error& e) {
    // The error names the final path and not the temporary B.BRD.new.
    EXPECT_EQ(e.File(), (dir / "B.BRD").string());
    EXPECT_NE(e.Detail().find("Is a directory"), std::string::npos) << e.Detail();
  }
  EXPECT_EQ(ReadFile(dir / "B.XML"), "old xml");
  EXPECT_TRUE(fs::is_directory(dir / "B.BRD"));
}

TEST(OutputFile, RefusesAFolderOfItsNameAtOnce) {
  TempFolder dir("batch-folder");
  fs::create_directories(dir / "C.BRD");
  OutputBatch batch;
  try {
    OutputFile file(batch, (dir / "C.BRD").string());
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot replace the file: Is a directory"),
              std::string::npos);
  }
}

// The outputs of conversions running side by side (an archive, the window)
// get the modes the process's umask gives, files and folders alike, and the
// umask stays as it was.
TEST(OutputFile, NewOutputsTakeTheUmaskOnEveryThread) {
  TempFolder dir("batch-modes");
  const mode_t previous = ::umask(027);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&dir, t] {
      for (int i = 0; i < 100; ++i) {
        OutputBatch batch;
        const std::string name = std::to_string(t) + "-" + std::to_string(i);
        SaveTextFile(batch, dir.File(name + ".BRD"), "brd");
        if (i % 10 == 0) {
          const std::string pretty = dir.File(name + ".pretty");
          batch.Add(OutputBatch::MakeTemporaryFolder(pretty), pretty);
        }
        batch.CommitAll();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const mode_t after = ::umask(previous);
  EXPECT_EQ(after, 027);
  int files = 0, folders = 0;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    struct stat info {};
    ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
    const bool folder = S_ISDIR(info.st_mode);
    (folder ? folders : files) += 1;
    EXPECT_EQ(info.st_mode & 07777, folder ? 0750u : 0640u) << entry.path();
  }
  EXPECT_EQ(files, 800);
  EXPECT_EQ(folders, 80);
}

}  // namespace
}  // namespace velmora::output
