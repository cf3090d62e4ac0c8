// Bad inputs through velmora-cli: each ends as the conversion rules say or with a
// clear error naming the file and what is wrong; nothing crashes and nothing is lost.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "support/CliRunner.h"

namespace velmora {
namespace {

using testsupport::CliResult;
using testsupport::ReadFile;
using testsupport::RunCli;
using testsupport::TempFolder;
using testsupport::WriteFile;
namespace fs = std::filesystem;

const std::string kHeader = "ACCEL_ASCII \"x\"\n(asciiHeader (fileUnits Mil))\n";

// The closing parenthesis is added whether or not the body is balanced, so the body decides what
// it closes: with "((((" five lists are open, this one closes the innermost and four are still
// open at the end.
std::string Board(const std::string& body) {
  return kHeader + "(pcbDesign \"b\"\n" + body + "\n)\n";
}

std::string Library(const std::string& body) {
  return kHeader + "(library \"L\"\n" + body + "\n)\n";
}

// Balanced lists with no pcbDesign among them, four bytes a level after the header. At 200,000
// levels a reader that calls itself once per list could use up its stack.
std::string Nested(int depth) {
  std::string text = kHeader;
  for (int i = 0; i < depth; ++i) text += "(a ";
  for (int i = 0; i < depth; ++i) text += ")";
  return text;
}

// The fixed seed gives the same 65,536 bytes on every run, since the standard defines the sequence
// of mt19937. The cast keeps the low 8 bits of each number, so zero bytes, quotes and parentheses
// can turn up.
std::string Binary() {
  std::mt19937 random(7);
  std::string text(64 * 1024, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

// The exit status the program really gives decides which checks a row meets: output is looked at
// only after exit 0, so failing rows leave it empty. An empty message is found in any text, so it
// demands nothing of the errors.
struct BadInput {
  const char* name;
  const char* side;
  const char* fileName;
  // A function and not a string, so that a large input such as the 100 MB line is built only when
  // its row runs and is freed before the next.
  std::function<std::string()> content;
  int exitCode;         // 0: converts; 1: fails with the message below; -1: either
  const char* message;  // part of the error, or of a warning when converting
  const char* output;   // the KiCad file a successful conversion writes
};

std::vector<BadInput> Cases() {
  // The rows that read a sample capture this string by copy, because their lambdas run after Cases
  // has returned; a reference would dangle.
  const std::string sample = VELMORA_SAMPLES;
  return {
      {"empty file", "board", "e.pcb", [] { return std::string(); }, 1, "not a P-CAD ASCII file",
       ""},
      {"words, no header", "board", "w.pcb", [] { return std::string("hello world\n"); }, 1,
       "not a P-CAD ASCII file", ""},
      {"binary file", "board", "bin.pcb", Binary, 1, "not a P-CAD ASCII file", ""},
      {"header list without the header word", "board", "h.pcb",
       [] { return std::string("(asciiHeader (fileUnits Mil))\n(pcbDesign \"b\")\n"); }, 0, "",
       "H.BRD"},
      {"cut inside a list", "board", "cut.pcb",
       [] { return kHeader + "(pcbDesign \"b\" (layerDef \"Top\" (layerNum 1"; }, 0,
       "warning: the file ends in the middle of a list (pcbDesign/layerDef/layerNum); it "
       "may be cut short",
       "CUT.BRD"},
      {"cut inside a quoted string", "board", "q.pcb", [] { return kHeader + "(pcbDesign \"b"; }, 0,
       "the file ends in the middle of a list (pcbDesign)", "Q.BRD"},
      {"too many closing parentheses", "board", "c.pcb", [] { return Board("))) (x)"); }, 0,
       "warning: line 4: a closing parenthesis with no list open is ignored: one too many before "
       "it may close a list early",
       "C.BRD"},
      {"too many opening parentheses", "board", "o.pcb", [] { return Board("(((("); }, 0, "",
       "O.BRD"},
      {"keyword not an XML name", "board", "k.pcb", [] { return Board("(3dModel 1)"); }, 1,
       "\"3dModel\" cannot be a list keyword", ""},
      {"non-integer layerNum", "board", "l.pcb",
       [] { return Board("(layerDef \"Top\" (layerNum 1.5))"); }, 1,
       "pcbDesign/layerDef/layerNum: \" 1.5\" is not an integer", ""},
      {"layerNum beyond 32 bits", "board", "l2.pcb",
       [] { return Board("(layerDef \"Top\" (layerNum 99999999999))"); }, 1,
       "pcbDesign/layerDef/layerNum: \" 99999999999\" is out of range", ""},
      {"non-integer padNum", "board", "p.lia",
       [] {
         // The pad style, pattern and component refer to each other by names that exist, which
         // leaves 1.5 as the odd value. The value quoted in the error starts with the space that
         // separated it from its keyword.
         return Library(
             "(padStyleDef \"S\" (holeDiam 10))"
             "(patternDef \"P\" (originalName \"P\") (multiLayer (pad (padNum 1.5) (padStyleRef "
             "\"S\") (pt 0 0))))"
             "(compDef \"C\" (originalName \"C\") (compHeader (numPins 1) (numParts 1))"
             " (attachedPattern (patternNum 1) (patternName \"P\")))");
       },
       1, "library/patternDef/multiLayer/pad/padNum: \" 1.5\" is not an integer", ""},
      {"non-integer numParts", "schematic", "n.lia",
       [] {
         return Library(
             "(compDef \"C\" (originalName \"C\") (compHeader (numPins 1) (numParts x)))");
       },
       1, "library/compDef/compHeader/numParts: \" x\" is not an integer", ""},
      {"non-integer partNum", "schematic", "pn.lia",
       [] {
         // 1.0 equals a whole number and is still refused: the decimal point is enough.
         return Library(
             "(compDef \"C\" (originalName \"C\") (compHeader (numPins 1) (numParts 1))"
             " (attachedSymbol (partNum 1.0) (altType Normal) (symbolName \"S\")))");
       },
       1, "library/compDef/attachedSymbol/partNum: \" 1.0\" is not an integer", ""},
      {"rotation with a sign", "board", "r.pcb",
       [] {
         return Board("(layerContents (layerNumRef 6) (text (pt 0 0) \"T\" (rotation -90.0)))");
       },
       1,
       "pcbDesign/layerContents/text/rotation: \"-90.0\" is not a number here: a sign is not "
       "allowed",
       ""},
      {"layerNum with a sign", "board", "ls.pcb",
       [] { return Board("(layerDef \"Top\" (layerNum -1))"); }, 1,
       "pcbDesign/layerDef/layerNum: \" -1\" is not an integer here: a sign is not allowed", ""},
      {"coordinate beyond 32 bits", "board", "big.pcb",
       [] {
         // 300000000 still fits a signed 32-bit integer (at most 2147483647) and passes that limit
         // only when multiplied by 8 or more, so the row concerns the scaled coordinate. The
         // message is matched without a closing quote, which leaves open what follows the number.
         return Board(
             "(layerContents (layerNumRef 1) (line (pt 300000000.0 0) (pt 0 0) (width 10)))");
       },
       1, "\"300000000.0", ""},
      {"nested 200,000 levels", "board", "deep.pcb", [] { return Nested(200000); }, 0, "",
       "DEEP.BRD"},
      {"nested 200,000 levels in a schematic", "schematic", "deep.sch",
       [] {
         // None of these lists is closed: schematicDesign, sheet and 200,000 wires make the
         // 200,002 in the warning. Its path shows the first eight names, the last six of them
         // wires, before it breaks off.
         std::string text = kHeader + "(schematicDesign \"s\" (sheet \"1\" ";
         for (int i = 0; i < 200000; ++i) text += "(wire ";
         return text;
       },
       0,
       "the file ends in the middle of a list (schematicDesign/sheet/wire/wire/wire/wire/"
       "wire/wire/... 200002 lists in all)",
       "DEEP.KiCad.SCH"},
      {"line of 100 MB", "board", "long.pcb",
       [] { return kHeader + "(pcbDesign \"" + std::string(100 * 1024 * 1024, 'x') + "\")\n"; }, 0,
       "", "LONG.BRD"},
      {"pcbDesign twice", "board", "two.pcb",
       [] {
         return Board("") +
                "(pcbDesign \"c\" (layerContents (layerNumRef 1) (line (pt 0 0) (pt 10 0))))\n";
       },
       0, "warning: the file holds 2 pcbDesign sections; only the first is read", "TWO.BRD"},
      {"library twice in a schematic", "schematic", "two.sch",
       [] {
         return Library("") + "(library \"M\" (symbolDef \"S\" (pin (pinNum 1) (pt 0 0))))\n" +
                "(schematicDesign \"s\" (sheet \"1\"))\n";
       },
       0, "warning: the file holds 2 library sections; only the first is read", "TWO.KiCad.SCH"},
      {"board named .lia", "board", "bl.lia",
       [] { return Board("(layerContents (layerNumRef 1) (line (pt 0 0) (pt 10 0) (width 10)))"); },
       0,
       "warning: the file holds a board, but a .lia is converted as a footprint library: 1 of its "
       "objects outside its footprints (tracks, vias, texts, pours) are left out",
       "BL.MOD"},
      {"schematic named .lia", "schematic", "sl.lia",
       [] {
         return kHeader +
                "(schematicDesign \"s\" (sheet \"1\" (wire (line (pt 0 0) (pt 10 0)))))\n";
       },
       0,
       "warning: the file holds a schematic, but a .lia is converted as a symbol library: 1 of its "
       "placed symbols, wires, buses and junctions are left out",
       "SL.LIB"},
      {"schematic on the board side", "board", "s.sch",
       [sample] { return ReadFile(sample + "/rbsc_carnivore2.sch"); }, 0,
       "warning: no KiCad file is written: the board side converts files named .pcb or .lia",
       "S.XML"},
      {"board on the schematic side", "schematic", "b.pcb",
       [sample] { return ReadFile(sample + "/rbsc_carnivore2.pcb"); }, 0,
       "warning: no KiCad file is written: the schematic side converts files named .sch or .lia",
       "B.XML"},
  };
}

// Rows run in folders of their own, so an output found there comes from that row's run. The checks
// are EXPECT and not ASSERT, so a bad row does not stop those after it.
TEST(BadInputs, EndAsTheRulesSayOrWithAClearError) {
  for (const BadInput& c : Cases()) {
    SCOPED_TRACE(c.name);
    TempFolder dir("bad-input");
    const fs::path input = dir / c.fileName;
    const std::string content = c.content();
    WriteFile(input, content);
    const CliResult r = RunCli({c.side, "-q", "--junctions=no", input.string()}, dir.Path());
    if (c.exitCode >= 0) {
      EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    } else {
      EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << r.err;
    }
    // The actual exit status picks the branch, not the expected one, so a row with the wrong
    // status still gets the checks that fit what happened.
    if (r.exitCode == 0) {
      EXPECT_TRUE(fs::exists(dir / c.output)) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.err.find("velmora-cli: " + input.string() + ": "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The C++ runtime's report of an uncaught exception names its type, often one from std::, so
    // that text would show an error that never became a proper message.
    EXPECT_EQ(r.err.find("std::"), std::string::npos) << r.err;
    // Nothing lost: the input is untouched and no half-written file is left.
    EXPECT_EQ(ReadFile(input), content);
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      EXPECT_EQ(entry.path().string().find(".partial-"), std::string::npos) << entry.path();
    }
  }
}

TEST(BadInputs, FileProblems) {
  TempFolder dir("bad-files");
  const std::string board = Board("(layerDef \"Top\" (layerNum 1))");

  const CliResult missing = RunCli({"board", (dir / "none.pcb").string()}, dir.Path());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.pcb: cannot open the file: No such file or directory"),
            std::string::npos);

  // On Linux a folder can be opened for reading and only the read fails, so this case differs from
  // the missing file above.
  fs::create_directories(dir / "folder.pcb");
  const CliResult unreadable = RunCli({"board", (dir / "folder.pcb").string()}, dir.Path());
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_NE(unreadable.err.find("folder.pcb: this is a folder"), std::string::npos)
      << unreadable.err;

  // The output name exists as a folder: the .BRD is refused, so the .XML is not
  // replaced either.
  WriteFile(dir / "out.pcb", board);
  fs::create_directories(dir / "OUT.BRD");
  const CliResult asFolder = RunCli({"board", (dir / "out.pcb").string()}, dir.Path());
  EXPECT_EQ(asFolder.exitCode, 1);
  EXPECT_NE(asFolder.err.find((dir / "OUT.BRD").string() +
                              ": cannot replace the file: Is a directory; no file of this "
                              "conversion was replaced"),
            std::string::npos)
      << asFolder.err;
  EXPECT_FALSE(fs::exists(dir / "OUT.XML"));

  // A folder the user may not write in (root writes anywhere, so only checked
  // for other users; the full-disk test below covers a failing write for root).
  if (::geteuid() != 0) {
    fs::create_directories(dir / "locked");
    WriteFile(dir / "locked" / "l.pcb", board);
    // Without the write bit the input can still be found and read, but no file can be created
    // beside it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const CliResult locked = RunCli({"board", (dir / "locked" / "l.pcb").string()}, dir.Path());
    // Given back before the checks, because files in a folder without write permission cannot be
    // deleted afterwards.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_NE(locked.err.find("L.XML: cannot create the file: Permission denied"),
              std::string::npos)
        << locked.err;
  }

  // An output folder that does not exist as one (a path through a file).
  WriteFile(dir / "plain", "");
  const CliResult notFolder = RunCli({"board", (dir / "plain" / "x.pcb").string()}, dir.Path());
  EXPECT_EQ(notFolder.exitCode, 1);
}

TEST(BadInputs, DiskThatFillsUpLeavesNoHalfFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  TempFolder dir("bad-full");
  const fs::path small = dir / "small";
  fs::create_directories(small);
  // Being root is not enough everywhere, for instance in a container without the right to mount,
  // so a failed mount skips the test.
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=200k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  // Big enough that its .XML does not fit.
  std::string body;
  for (int i = 0; i < 4000; ++i) body += "(layerDef \"L" + std::to_string(i) + "\" (layerNum 5))\n";
  const std::string board = Board(body);
  // The board is 126,954 bytes, below the 153,600 where substr would cut it, and takes up most of
  // the 204,800 of the mount. Under 78,000 bytes remain for the .XML, which needs more.
  WriteFile(small / "full.pcb", board.substr(0, 150 * 1024));
  const CliResult r = RunCli({"board", (small / "full.pcb").string()}, dir.Path());
  // EXPECT and not ASSERT from here on: a fatal failure would return before the umount and leave
  // the file system mounted.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("FULL.XML: cannot write the file: No space left on device"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(small / "FULL.XML"));
  for (const auto& entry : fs::directory_iterator(small)) {
    EXPECT_EQ(entry.path().string().find(".partial-"), std::string::npos) << entry.path();
  }
  ::umount(small.c_str());
}

// A limit on the size of the files a process writes (ulimit -f) fails the
// write that passes it, as a full disk does: the error names the file, and no
// half file is left.
TEST(BadInputs, FileSizeLimitLeavesNoHalfFile) {
  TempFolder dir("bad-size-limit");
  std::string body;
  for (int i = 0; i < 4000; ++i) body += "(layerDef \"L" + std::to_string(i) + "\" (layerNum 5))\n";
  // Written before the limit is lowered: the limit binds this process too, and the input is
  // 126,954 bytes against the 65,536 allowed later.
  WriteFile(dir / "big.pcb", Board(body));
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  rlimit small = limit;
  // Only the soft limit is lowered. The hard one stays, so the old value can be set again without
  // special rights.
  small.rlim_cur = 64 * 1024;
  // Child processes inherit the limit, which is how it reaches velmora-cli.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const CliResult r = RunCli({"board", (dir / "big.pcb").string()}, dir.Path());
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // Passing the limit also raises SIGXFSZ, which by default ends the process. This message can
  // appear only if the program survives the signal and sees the write fail.
  EXPECT_NE(r.err.find("BIG.XML: cannot write the file: File too large"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir / "BIG.XML"));
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    EXPECT_EQ(entry.path().string().find(".partial-"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace velmora
