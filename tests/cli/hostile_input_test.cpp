// Hostile and odd input through velmora-cli: no silent empty results, no raw
// bytes on the terminal, no blocking, no mixed set of outputs. One input of
// tests/data/cli-hostile per finding.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/CliRunner.h"

// POSIX leaves the declaration of environ to the program. SpawnCli hands it to posix_spawn so that
// the child gets the environment of the test process.
extern char** environ;

namespace velmora {
namespace {

using testsupport::CliResult;
using testsupport::ReadFile;
using testsupport::RunCli;
using testsupport::TempFolder;
using testsupport::WriteFile;
namespace fs = std::filesystem;

// Inputs are copied from here into a temporary folder before each run, so that outputs and
// leftovers never land among the test data.
const fs::path kData = fs::path(VELMORA_TEST_DATA) / "cli-hostile";

// Looks only at the direct entries of the folder, but searches their whole path: a folder whose
// own path held ".partial-" would make every entry match. A missing folder makes the iterator
// throw.
bool HasTemporaries(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().string().find(".partial-") != std::string::npos) return true;
  }
  return false;
}

struct HostileCase {
  const char* file;
  // Passed as the first argument of the run, so one file can be tried from both sides in two rows.
  const char* side;
  int exitCode;
  // An empty list is a demand too: stderr must then be empty.
  std::vector<std::string> err;  // each found in stderr
  // Must not be null, since the loop reads its first character to tell whether a file is expected.
  const char* output;            // a file written, or empty
};

TEST(HostileInputs, EndWithAWordAndNoRawBytes) {
  // Output names are the input's stem in upper case: not_numbers.pcb gives NOT_NUMBERS.BRD. Rows
  // that exit with 0 expect a warning and an output, rows that exit with 1 an error and none. A
  // doubled backslash, as in \\x1B, expects the four printable characters on stderr, not the
  // escape byte itself.
  const HostileCase cases[] = {
      {"attribute_with_content.pcb",
       "board",
       0,
       {"warning: line 9: a line with a skipped attribute is dropped whole, but it also holds "
        "other content; dropped: \"    (line (pt 100 100)"},
       "ATTRIBUTE_WITH_CONTENT.BRD"},
      {"not_numbers.pcb",
       "board",
       0,
       {"warning: pcbDesign/layerContents/line 1/pt 1: \"NaN\" is not a number; the coordinate "
        "reads as 0",
        "warning: pcbDesign/layerContents/line 1/width: \"--5\" is not a number; the size reads as "
        "0",
        "warning: pcbDesign/layerContents/line 2/width: \"10cm\" has unit letters other than mil "
        "or mm; it is read as millimetres"},
       "NOT_NUMBERS.BRD"},
      {"hello.pcb", "board", 1, {"hello.pcb: not a P-CAD ASCII file"}, ""},
      {"schematic_on_board_side.pcb",
       "board",
       0,
       {"warning: the file holds no board or footprint library: it seems to be a schematic, for "
        "the schematic side"},
       "SCHEMATIC_ON_BOARD_SIDE.BRD"},
      {"schematic_on_board_side.pcb",
       "schematic",
       0,
       {"warning: no KiCad file is written: the schematic side converts files named .sch or .lia"},
       "SCHEMATIC_ON_BOARD_SIDE.XML"},
      {"replace_together.pcb",
       "schematic",
       0,
       {"warning: the file holds no schematic or symbol library: it seems to be a board, for the "
        "board side"},
       "REPLACE_TOGETHER.XML"},
      {"terminal_escapes.pcb", "board", 1, {"line 8: \"9\\x1B[2J\" cannot be a list keyword"}, ""},
      {"rotation.pcb",
       "board",
       1,
       {"pcbDesign/layerContents/text/rotation: \"-90.0 deg\" is not a number"},
       ""},
      {"font_height.pcb",
       "board",
       1,
       {"library/textStyleDef/font/fontHeight: \"1e12\" is out of range"},
       ""},
      {"missing_patterns.pcb",
       "board",
       0,
       {"warning: pcbDesign/multiLayer/pattern 1: pattern definition \"NONE\" not found",
        "warning: pcbDesign/multiLayer/pattern 3: pattern definition \"NONE\" not found"},
       "MISSING_PATTERNS.BRD"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.side);
    // A new folder for each row: schematic_on_board_side.pcb runs twice, and outputs of the first
    // run must not satisfy the checks of the second.
    TempFolder dir("hostile");
    fs::copy_file(kData / c.file, dir / c.file);
    const CliResult r =
        RunCli({c.side, "-q", "--junctions=no", (dir / c.file).string()}, dir.Path());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    for (const std::string& part : c.err) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    }
    for (char ch : r.err) {
      // Plain char may be signed; without the cast a byte such as 0xC3 would be negative and be
      // reported as a negative number.
      const auto byte = static_cast<unsigned char>(ch);
      // Newline is the one control character let through. Tab, carriage return, DEL (127) and the
      // bytes of non-ASCII UTF-8 all fail.
      EXPECT_TRUE(byte == '\n' || (byte >= 32 && byte < 127)) << "raw byte " << int(byte);
    }
    if (*c.output) {
      EXPECT_TRUE(fs::exists(dir / c.output));
    }
    EXPECT_FALSE(HasTemporaries(dir.Path()));
  }
}

// The lines that stand name the files as given: the control characters of a
// name, which could drive the terminal, are shown as spaces.
TEST(HostileInputs, AFileNameCannotDriveTheTerminal) {
  TempFolder dir("hostile-name");
  // The first name holds the sequence that sets a terminal's title, the second the one that clears
  // the screen. Only the first file is created, so one run shows a name both in a result line and
  // in an error line.
  const std::string converted = "title\x1b]0;owned\x07.pcb", missing = "clear\x1b[2J\r.pcb";
  WriteFile(dir / converted,
            "ACCEL_ASCII \"x\"\n(asciiHeader (fileUnits Mil))\n(pcbDesign \"b\" (layerDef "
            "\"Top\" (layerNum 1) (layerType Signal)))\n");
  const CliResult r =
      RunCli({"board", "--format=legacy", (dir / converted).string(), (dir / missing).string()},
             dir.Path());
  // The missing file alone makes the exit code 1, although the other one is converted.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.out.find((dir / "title ]0;owned .pcb: done: ").string()), std::string::npos) << r.out;
  // Searching backwards from position 0 can match only at the start, so this checks that stderr
  // begins with the message.
  EXPECT_EQ(r.err.rfind("velmora-cli: " + (dir / "clear [2J .pcb: ").string(), 0), 0u) << r.err;
  for (char ch : r.out + r.err) {
    const auto byte = static_cast<unsigned char>(ch);
    EXPECT_TRUE(byte == '\n' || byte >= 32) << "control byte " << int(byte);
  }
}

// The question asked on a terminal names the file as the other lines do: its
// control characters, which could drive the terminal, are shown as spaces.
TEST(HostileInputs, AQuestionCannotDriveTheTerminal) {
  TempFolder dir("hostile-question");
  const std::string name = "title\x1b]0;owned\x07.sch";
  fs::copy_file(fs::path(VELMORA_TEST_DATA) / "cli-schematic" / "amp.sch", dir / name);
  int terminal = -1;
  // The child gets a pseudo-terminal as stdin, stdout and stderr, which lets the run ask its
  // question; the parent reads and answers through the other end.
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  // The child must do nothing but exec. If that fails, _exit leaves without running the exit
  // handlers inherited from the test process, and 127 then fails the exit code check below.
  if (child == 0) {
    const std::string path = (dir / name).string();
    ::execl(VELMORA_CLI, VELMORA_CLI, "schematic", "--format=legacy", path.c_str(), nullptr);
    ::_exit(127);
  }
  // Everything the run shows on its terminal; the question is answered "n".
  std::string shown;
  // The text read so far keeps the prompt, so without this flag another "n" would be sent after
  // every later read.
  bool answered = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // Waits in slices of 100 ms, so that a silent run cannot hold the loop past the deadline.
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    // On Linux, reading after the other side has closed fails with EIO instead of returning 0, so
    // a negative result is a normal end here.
    if (got <= 0) break;  // the run has ended and closed its terminal
    shown.append(buffer, static_cast<std::size_t>(got));
    // Searches all the text so far, not just the last buffer, because the prompt may be split over
    // two reads.
    if (!answered && shown.find("[y/N]") != std::string::npos) {
      ASSERT_EQ(::write(terminal, "n\n", 2), 2);
      answered = true;
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(terminal);
  EXPECT_TRUE(answered) << shown;
  // A run ended by a signal counts as -1. Declining the question is not an error, hence 0.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << shown;
  EXPECT_NE(shown.find("title ]0;owned .sch: Question: "), std::string::npos) << shown;
  // Looks for the one sequence instead of any control byte, as the terminal itself turns each
  // newline into carriage return and line feed.
  EXPECT_EQ(shown.find("\x1b]0;owned"), std::string::npos) << shown;
}

TEST(HostileInputs, CarriageReturnLineEndsReadAsLineFeeds) {
  TempFolder dir("hostile-cr");
  fs::copy_file(kData / "cr_only.pcb", dir / "cr_only.pcb");
  fs::copy_file(kData / "cr_only_lf.pcb", dir / "cr_only_lf.pcb");
  const CliResult r =
      RunCli({"board", "-q", (dir / "cr_only.pcb").string(), (dir / "cr_only_lf.pcb").string()},
             dir.Path());
  // Stops here on failure, since the comparison below needs both outputs.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string cr = ReadFile(dir / "CR_ONLY.BRD");
  EXPECT_EQ(cr, ReadFile(dir / "CR_ONLY_LF.BRD"));
  // Two outputs without any content would also be equal; a track shows that the board was really
  // read.
  EXPECT_NE(cr.find("$TRACK"), std::string::npos);
}

TEST(HostileInputs, AHugeKeywordGivesAShortMessage) {
  TempFolder dir("hostile-long");
  // The keyword is a "1" followed by 5 << 20 = 5,242,880 letters.
  WriteFile(dir / "long.pcb",
            "ACCEL_ASCII \"long\"\n(pcbDesign (1" + std::string(5 << 20, 'k') + "))\n");
  const CliResult r = RunCli({"board", (dir / "long.pcb").string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_LT(r.err.size(), 400u);
  // The message keeps the first 80 characters of the keyword, the "1" and 79 letters, then puts an
  // ellipsis.
  EXPECT_NE(r.err.find("\"1" + std::string(79, 'k') + "...\" cannot be a list keyword"),
            std::string::npos)
      << r.err;
}

TEST(HostileInputs, AFailedConversionReplacesNoneOfItsOutputs) {
  TempFolder dir("hostile-together");
  fs::copy_file(kData / "replace_together.pcb", dir / "replace_together.pcb");
  WriteFile(dir / "REPLACE_TOGETHER.XML", "previous xml");
  // A folder under the output's name cannot be replaced by a file, while the .XML beside it could
  // be. That makes one of the two replacements fail.
  fs::create_directories(dir / "REPLACE_TOGETHER.BRD");
  const CliResult failed = RunCli({"board", (dir / "replace_together.pcb").string()}, dir.Path());
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("REPLACE_TOGETHER.BRD: cannot replace the file: Is a directory; no "
                            "file of this conversion was replaced"),
            std::string::npos)
      << failed.err;
  EXPECT_EQ(ReadFile(dir / "REPLACE_TOGETHER.XML"), "previous xml");
  EXPECT_FALSE(HasTemporaries(dir.Path()));

  // Removes a folder only if it is empty and throws otherwise, so the failed run must have put
  // nothing inside it.
  fs::remove(dir / "REPLACE_TOGETHER.BRD");
  // The same command now succeeds, which shows that the folder was the cause of the failure and
  // not the input.
  const CliResult done = RunCli({"board", (dir / "replace_together.pcb").string()}, dir.Path());
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_NE(ReadFile(dir / "REPLACE_TOGETHER.XML"), "previous xml");
  EXPECT_TRUE(fs::is_regular_file(dir / "REPLACE_TOGETHER.BRD"));
}

TEST(HostileInputs, AFifoIsRefusedAtOnce) {
  TempFolder dir("hostile-fifo");
  // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
  ASSERT_EQ(::mkfifo((dir / "pipe.pcb").c_str(), 0600), 0);
  const CliResult r = RunCli({"board", (dir / "pipe.pcb").string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("pipe.pcb: not a regular file (a FIFO, socket or device)"),
            std::string::npos)
      << r.err;
}

// Starts velmora-cli with stdout on the write end of a pipe whose read end is
// closed (every write fails) and stderr into errPath.
pid_t SpawnCli(const std::vector<std::string>& args, int stdoutFd, const fs::path& errPath) {
  std::vector<std::string> all{VELMORA_CLI};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of all, which must not be changed or destroyed before the
  // spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they are added. With stdin on /dev/null, a
  // read ends at once instead of waiting for input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Only the child's descriptor 1 is set; stdoutFd stays open in the parent, and the caller has to
  // close it.
  posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TEST(HostileInputs, AClosedStandardOutputEndsNothingButIsReported) {
  TempFolder dir("hostile-pipe");
  fs::copy_file(kData / "replace_together.pcb", dir / "a.pcb");
  fs::copy_file(kData / "replace_together.pcb", dir / "b.pcb");
  // The read end is closed before the spawn, so the child's writes find no reader from the very
  // first one.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  const pid_t pid =
      SpawnCli({"board", "-j", "1", (dir / "a.pcb").string(), (dir / "b.pcb").string()}, fds[1],
               dir / "err");
  ::close(fds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Writing to such a pipe raises SIGPIPE, which by default kills the process; the run has to
  // survive it and exit by itself.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // Both files are converted although the lines about them cannot be shown; the lost output only
  // turns the exit code to 1.
  EXPECT_TRUE(fs::exists(dir / "A.BRD"));
  EXPECT_TRUE(fs::exists(dir / "B.BRD"));
  EXPECT_NE(ReadFile(dir / "err").find("velmora-cli: cannot write to standard output"),
            std::string::npos);
}

TEST(HostileInputs, HangupStopsTheRunAndLeavesNoTemporaryFile) {
  TempFolder dir("hostile-hup");
  std::string big =
      "ACCEL_ASCII \"big\"\n(asciiHeader (fileUnits Mil))\n(library \"l\")\n"
      "(pcbDesign \"b\"\n(multiLayer\n";
  // Each line takes 52 bytes, so the file is about 20 MB: enough work for the signal to arrive
  // while a temporary file still exists.
  for (int i = 0; i < 400000; ++i) big += "(pattern (patternRef \"NONE\") (pt 1 2) (rotation 0))\n";
  big += "))\n";
  WriteFile(dir / "big.pcb", big);
  const int devNull = ::open("/dev/null", O_WRONLY);
  const pid_t pid = SpawnCli({"board", (dir / "big.pcb").string()}, devNull, dir / "err");
  ::close(devNull);
  // Once its .XML is being written, the run is well past setting up its handlers.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!HasTemporaries(dir.Path()) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // If the wait timed out, the signal would prove nothing about cleaning up, so the test stops
  // here.
  ASSERT_TRUE(HasTemporaries(dir.Path()));
  ::kill(pid, SIGHUP);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  // The run catches the signal and chooses this code itself; a shell would report a death by
  // SIGHUP as 129.
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_FALSE(HasTemporaries(dir.Path()));
  // The output must not appear under its final name either, as it would be incomplete.
  EXPECT_FALSE(fs::exists(dir / "BIG.XML"));
  EXPECT_NE(ReadFile(dir / "err").find("big.pcb: interrupted"), std::string::npos);
}

}  // namespace
}  // namespace velmora
