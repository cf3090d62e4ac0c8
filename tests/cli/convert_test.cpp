// velmora-cli convert on a folder tree: each file's side from its extension and
// content, the outputs beside the inputs or mirrored under --out, the report
// lines, the summary, conflicts and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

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
const std::string kBoard =
    kHeader + "(pcbDesign \"b\" (layerDef \"Top\" (layerNum 1) (layerType Signal)))\n";
// Footprints with the component definitions that map their pads to pins.
const std::string kFootprints =
    kHeader +
    "(library \"L\" (padStyleDef \"S\" (holeDiam 10))\n"
    "(patternDef \"P\" (originalName \"P\") (multiLayer (pad (padNum 1) (padStyleRef \"S\") "
    "(pt 0 0))))\n"
    "(compDef \"C\" (originalName \"C\") (compHeader (numPins 1) (numParts 1))\n"
    " (attachedPattern (patternNum 1) (patternName \"P\") (padPinMap (padNum 1) (compPinRef "
    "\"1\")))))\n";

void CopySample(const std::string& name, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(fs::path(VELMORA_SAMPLES) / name, to);
}

// The archive: samples in folders, copies with upper-case extensions, a library
// of each kind, a binary file, a bad file and an unrelated one.
void MakeArchive(const fs::path& in) {
  CopySample("i8048_8048_board.PCB", in / "boards" / "i8048.PCB");
  fs::create_directories(in / "boards" / "old");
  WriteFile(in / "boards" / "old" / "small.Pcb", kBoard);
  CopySample("rbsc_carnivore2.sch", in / "sheets" / "CARNIVORE.SCH");
  CopySample("mbit_Modulebit_open_Eagle.sym.lia", in / "libs" / "symbols.LIA");
  CopySample("ghzsig_ul_ds.lia", in / "libs" / "both.lia");
  WriteFile(in / "libs" / "footprints.lia", kFootprints);
  WriteFile(in / "binary.pcb", std::string("\0\x01PCAD binary\0\0", 16) + std::string(500, '\xff'));
  WriteFile(in / "bad.sch", kHeader + "(schematicDesign (3dModel 1))\n");
  WriteFile(in / "notes.txt", "not a design\n");
}

struct Expected {
  const char* input;  // relative to the archive
  const char* side;   // "" for null
  const char* status;
  std::vector<const char*> outputs;  // relative to the output folder
  const char* error;                 // part of the error, "" for none
};

const std::vector<Expected>& ArchiveCases() {
  static const std::vector<Expected> cases = {
      {"bad.sch", "schematic", "failed", {}, "\"3dModel\" cannot be a list keyword"},
      {"binary.pcb", "", "failed", {}, "not a P-CAD ASCII file: it holds binary data"},
      // Its 10 pads outside the footprints are left out of the legacy board.
      {"boards/i8048.PCB",
       "board",
       "warnings",
       {"boards/I8048.XML", "boards/I8048.BRD", "boards/I8048.kicad_pcb", "boards/I8048.kicad_pro"},
       ""},
      {"boards/old/small.Pcb",
       "board",
       "converted",
       {"boards/old/SMALL.XML", "boards/old/SMALL.BRD", "boards/old/SMALL.kicad_pcb",
        "boards/old/SMALL.kicad_pro"},
       ""},
      // A pad point "-29.5276," (a comma after a decimal point) reads as 0.
      {"libs/both.lia",
       "both",
       "warnings",
       {"libs/BOTH.XML", "libs/BOTH.MOD", "libs/BOTH.pretty", "libs/BOTH.LIB", "libs/BOTH.DCM",
        "libs/BOTH.kicad_sym"},
       ""},
      // Its pad style has a hole but no copper: the native footprint warns.
      {"libs/footprints.lia",
       "board",
       "warnings",
       {"libs/FOOTPRINTS.XML", "libs/FOOTPRINTS.MOD", "libs/FOOTPRINTS.pretty"},
       ""},
      // 32 of its components attach IEEE and DeMorgan views, which are left out.
      {"libs/symbols.LIA",
       "schematic",
       "warnings",
       {"libs/SYMBOLS.XML", "libs/SYMBOLS.LIB", "libs/SYMBOLS.DCM", "libs/SYMBOLS.kicad_sym"},
       ""},
      {"notes.txt", "", "skipped", {}, "not a P-CAD extension (.txt)"},
      {"sheets/CARNIVORE.SCH",
       "schematic",
       "converted",
       {"sheets/CARNIVORE.XML", "sheets/CARNIVORE.KiCad.LIB", "sheets/CARNIVORE.KiCad.DCM",
        "sheets/CARNIVORE.KiCad.SCH", "sheets/CARNIVORE.kicad_sch", "sheets/CARNIVORE-1.kicad_sch",
        "sheets/CARNIVORE-2.kicad_sch", "sheets/CARNIVORE.kicad_sym", "sheets/CARNIVORE.kicad_pro"},
       ""},
  };
  return cases;
}

std::vector<nlohmann::json> ReportLines(const fs::path& path) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// Every file under root (relative names) with a digest of its content, in which
// from is read as to (the schematic's LIBS: line names its library's path).
std::map<std::string, std::size_t> Tree(const fs::path& root, const std::string& from = "",
                                        const std::string& to = "") {
  std::map<std::string, std::size_t> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string text = ReadFile(entry.path());
    for (std::size_t at = from.empty() ? std::string::npos : text.find(from);
         at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
    files[fs::relative(entry.path(), root).string()] = std::hash<std::string>{}(text);
  }
  return files;
}

// Checks the report against the cases: one line per input, with side, status,
// outputs (under outRoot), error and the input's size.
void CheckReport(const fs::path& report, const fs::path& in, const fs::path& outRoot) {
  std::map<std::string, nlohmann::json> byInput;
  for (const nlohmann::json& line : ReportLines(report)) {
    EXPECT_TRUE(byInput.emplace(line.at("input").get<std::string>(), line).second) << line.dump();
  }
  EXPECT_EQ(byInput.size(), ArchiveCases().size());
  for (const Expected& c : ArchiveCases()) {
    SCOPED_TRACE(c.input);
    const auto found = byInput.find((in / c.input).string());
    ASSERT_NE(found, byInput.end());
    const nlohmann::json& line = found->second;
    EXPECT_EQ(line.at("side"), *c.side ? nlohmann::json(c.side) : nlohmann::json());
    EXPECT_EQ(line.at("status"), c.status);
    std::vector<std::string> outputs;
    for (const char* o : c.outputs) outputs.push_back((outRoot / o).string());
    EXPECT_EQ(line.at("outputs").get<std::vector<std::string>>(), outputs);
    for (const std::string& o : outputs) EXPECT_TRUE(fs::exists(o)) << o;
    if (*c.error) {
      EXPECT_NE(line.at("error").get<std::string>().find(c.error), std::string::npos)
          << line.dump();
    } else {
      EXPECT_TRUE(line.at("error").is_null()) << line.dump();
    }
    EXPECT_EQ(line.at("bytes").get<std::uintmax_t>(), fs::file_size(in / c.input));
    EXPECT_GE(line.at("seconds").get<double>(), 0.0);
    EXPECT_TRUE(line.at("warnings").is_array());
  }
}

TEST(CliConvert, ArchiveBesideTheInputs) {
  TempFolder dir("convert-beside");
  const fs::path in = dir / "archive";
  MakeArchive(in);
  const CliResult r = RunCli(
      {"convert", "-v", "--report", (dir / "report.jsonl").string(), in.string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1) << r.err;
  CheckReport(dir / "report.jsonl", in, in);

  EXPECT_NE(r.err.find("velmora-cli: " + (in / "binary.pcb").string() + ": not a P-CAD ASCII file"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find((in / "notes.txt").string() + ": skipped: not a P-CAD extension (.txt)"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find((in / "libs" / "footprints.lia").string() + ": done: "), std::string::npos)
      << r.out;
  // The summary: counts, each failed file with its first error, the time.
  for (const char* row :
       {"  converted                       2\n", "  converted with warnings         4\n",
        "  failed                          2\n", "  skipped                         1\n",
        "  time "}) {
    EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
  }
  EXPECT_NE(r.out.find("    " + (in / "bad.sch").string() + ": line 3: \"3dModel\" cannot be"),
            std::string::npos)
      << r.out;

  // Run again: what the first run wrote is skipped, the inputs convert the same.
  const std::map<std::string, std::size_t> before = Tree(in);
  const CliResult again = RunCli({"convert", "-q", in.string()}, dir.Path());
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err.find("KiCad.SCH"), std::string::npos) << again.err;
  EXPECT_EQ(Tree(in), before);
}

TEST(CliConvert, OutMirrorsTheTreeAndLeavesTheInputsAlone) {
  TempFolder dir("convert-out");
  const fs::path in = dir / "archive";
  MakeArchive(in);
  const std::map<std::string, std::size_t> before = Tree(in);
  const fs::path out = dir / "kicad" / "new";
  const CliResult r = RunCli({"convert", "-q", "-j", "3", "--out", out.string(), "--report",
                              (dir / "report.jsonl").string(), in.string()},
                             dir.Path());
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "");  // -q
  CheckReport(dir / "report.jsonl", in, out / "archive");
  EXPECT_EQ(Tree(in), before);

  // A file given by itself writes straight into the folder.
  const CliResult single = RunCli(
      {"convert", "--out", (dir / "one").string(), (in / "boards" / "old" / "small.Pcb").string()},
      dir.Path());
  EXPECT_EQ(single.exitCode, 0) << single.err;
  EXPECT_TRUE(fs::exists(dir / "one" / "SMALL.BRD"));
}

// The output root is not walked where it lies inside a folder given, but a
// folder given that is the output root itself is converted.
TEST(CliConvert, OutputRootAmongTheFoldersGiven) {
  TempFolder dir("convert-out-root");
  struct Case {
    const char* what;
    std::string out;   // relative to the case's folder
    std::string path;  // given to convert, relative to the case's folder
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"root inside the folder", "in/kicad", "in", {"in/kicad/in/A.XML"}},
      {"root is the folder", "in", "in", {"in/in/A.XML", "in/in/kicad/OLD.XML"}},
      {"root is the folder as .", "in", "in/.", {"in/A.XML", "in/kicad/OLD.XML"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = dir / std::to_string(n++);
    fs::create_directories(root / "in" / "kicad");
    WriteFile(root / "in" / "a.pcb", kBoard);
    WriteFile(root / "in" / "kicad" / "old.pcb", kBoard);
    const fs::path report = root / "report.jsonl";
    const CliResult r = RunCli({"convert", "-q", "--out", (root / c.out).string(), "--report",
                                report.string(), (root / c.path).string()},
                               dir.Path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReportLines(report).size(), c.written.size());
    for (const std::string& file : c.written) EXPECT_TRUE(fs::exists(root / file)) << file;
  }
}

TEST(CliConvert, ConflictsAreReportedNotReplaced) {
  TempFolder dir("convert-conflict");
  const fs::path in = dir / "in";
  fs::create_directories(in);
  WriteFile(in / "A.PCB", kBoard);
  WriteFile(in / "a.pcb", kBoard + "(other)\n");
  WriteFile(in / "b.pcb", kBoard);
  // The folder, and b.pcb and a.pcb (itself a conflict) once more through a
  // second path.
  const CliResult r =
      RunCli({"convert", "--report", (dir / "report.jsonl").string(), in.string(),
              (dir / "in" / "." / "b.pcb").string(), (dir / "in" / "." / "a.pcb").string()},
             dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  std::map<std::string, std::string> statuses;
  std::map<std::string, std::string> errors;
  for (const nlohmann::json& line : ReportLines(dir / "report.jsonl")) {
    statuses[line.at("input")] = line.at("status");
    if (!line.at("error").is_null()) errors[line.at("input")] = line.at("error");
  }
  const std::string upper = (in / "A.PCB").string(), lower = (in / "a.pcb").string(),
                    b = (in / "b.pcb").string(), bAgain = (dir / "in" / "." / "b.pcb").string(),
                    lowerAgain = (dir / "in" / "." / "a.pcb").string();
  EXPECT_EQ(statuses, (std::map<std::string, std::string>{{upper, "converted"},
                                                          {lower, "conflict"},
                                                          {b, "converted"},
                                                          {bAgain, "conflict"},
                                                          {lowerAgain, "conflict"}}));
  EXPECT_EQ(errors[lower], "conflict: it would write " + (in / "A.XML").string() + ", which " +
                               upper + " writes too; not converted");
  EXPECT_EQ(errors[bAgain], "conflict: the same file as " + b + ", reached twice; converted once");
  EXPECT_EQ(errors[lowerAgain], "conflict: the same file as " + lower +
                                    ", reached twice; not converted, as that is a conflict too");
  EXPECT_NE(r.err.find("velmora-cli: " + lower + ": conflict: "), std::string::npos) << r.err;
  // A.XML holds A.PCB's document, not a.pcb's.
  EXPECT_EQ(ReadFile(in / "A.XML").find("other"), std::string::npos);
}

// A schematic of several sheets writes NAME-1.kicad_sch and on, which only its
// conversion finds out: one of them that another input writes is a conflict
// too, whichever is converted first, and the other input's file stays.
TEST(CliConvert, SheetFileOfAnotherInputIsAConflict) {
  TempFolder dir("convert-sheet-conflict");
  const auto sheet = [](int number, int end) {
    return " (sheet \"S" + std::to_string(number) + "\" (sheetNum " + std::to_string(number) +
           ")\n (wire (line (pt 100 100) (pt " + std::to_string(end) +
           " 100) (width 10) (netNameRef \"N\"))))\n";
  };
  for (const std::string jobs : {"1", "4"}) {
    SCOPED_TRACE("-j " + jobs);
    const fs::path in = dir / ("j" + jobs);
    fs::create_directories(in);
    WriteFile(in / "amp.sch",
              kHeader + "(schematicDesign \"s\"\n" + sheet(1, 500) + sheet(2, 500) + ")\n");
    WriteFile(in / "amp-1.sch", kHeader + "(schematicDesign \"s\"\n" + sheet(1, 900) + ")\n");
    const fs::path report = dir / ("report" + jobs + ".jsonl");
    const CliResult r =
        RunCli({"convert", "-j", jobs, "--format=kicad", "--report", report.string(), in.string()},
               dir.Path());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    std::map<std::string, nlohmann::json> lines;
    for (const nlohmann::json& line : ReportLines(report)) lines[line.at("input")] = line;
    const std::string multi = (in / "amp.sch").string(), single = (in / "amp-1.sch").string();
    EXPECT_EQ(lines[single].at("status"), "converted");
    EXPECT_EQ(lines[multi].at("status"), "conflict");
    EXPECT_EQ(lines[multi].at("error"), "conflict: it would write " +
                                            (in / "AMP-1.kicad_sch").string() + ", which " +
                                            single + " writes too; not converted");
    // amp-1.sch's wire ends at 900 mil (22.86 mm); no file of amp.sch was written.
    EXPECT_NE(ReadFile(in / "AMP-1.kicad_sch").find("(xy 22.86 "), std::string::npos);
    EXPECT_FALSE(fs::exists(in / "AMP.kicad_sch"));
    EXPECT_FALSE(fs::exists(in / "AMP-2.kicad_sch"));
  }
}

// The board and the schematic of one design share NAME.XML: both convert, the
// board first in one job, so the files are the same whatever the number of jobs.
TEST(CliConvert, BoardAndSchematicOfOneDesignConvertTogether) {
  TempFolder dir("convert-pair");
  const std::string sheet =
      kHeader +
      "(schematicDesign \"s\" (sheet \"S\" (sheetNum 1)\n"
      " (wire (line (pt 100 100) (pt 500 100) (width 10) (netNameRef \"N1\")))))\n";
  std::map<std::string, std::map<std::string, std::size_t>> trees;
  for (const std::string jobs : {"1", "8"}) {
    SCOPED_TRACE("-j " + jobs);
    const fs::path in = dir / ("j" + jobs);
    fs::create_directories(in);
    WriteFile(in / "amp.pcb", kBoard);
    WriteFile(in / "amp.sch", sheet);
    for (const char* other : {"b.pcb", "c.pcb", "d.pcb"}) WriteFile(in / other, kBoard);
    const fs::path report = dir / ("report" + jobs + ".jsonl");
    const CliResult r = RunCli(
        {"convert", "--preview", "-j", jobs, "--report", report.string(), in.string()}, dir.Path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, nlohmann::json> lines;
    for (const nlohmann::json& line : ReportLines(report)) lines[line.at("input")] = line;
    const std::string pcb = (in / "amp.pcb").string(), sch = (in / "amp.sch").string();
    EXPECT_EQ(lines[pcb].at("status"), "converted");
    EXPECT_EQ(lines[sch].at("status"), "warnings");
    EXPECT_EQ(lines[sch].at("warnings"),
              nlohmann::json::array({(in / "AMP.XML").string() +
                                     " now holds this schematic's document; the board's (" + pcb +
                                     ") was replaced"}));
    for (const char* file : {"AMP.BRD", "AMP.board.preview.svg", "AMP.KiCad.SCH", "AMP.kicad_sch",
                             "AMP.kicad_pro", "AMP.schematic.preview.svg"}) {
      EXPECT_TRUE(fs::exists(in / file)) << file;
    }
    EXPECT_NE(ReadFile(in / "AMP.XML").find("schematicDesign"), std::string::npos);
    trees[jobs] = Tree(in, (dir / "j8").string(), (dir / "j1").string());
  }
  EXPECT_EQ(trees["1"], trees["8"]);
}

TEST(CliConvert, ExitStatus) {
  TempFolder dir("convert-exit");
  WriteFile(dir / "good.pcb", kBoard);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* printed;
  };
  const Case cases[] = {
      {{"convert", "-q", (dir / "good.pcb").string()}, 0, ""},
      {{"convert", "-q", (dir / "missing").string()}, 1, "missing: no such file or folder"},
      {{"convert"}, 2, "PATH"},
      {{"convert", "--report", (dir / "no" / "r.jsonl").string(), (dir / "good.pcb").string()},
       2,
       "cannot write the report"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args, dir.Path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << r.err;
    EXPECT_NE((r.out + r.err).find(c.printed), std::string::npos) << r.out << r.err;
  }
}

// Interrupted: exit 130, the files finished stay with their report lines, the
// one cut off leaves no partial file, and nothing more is started.
TEST(CliConvert, InterruptKeepsFinishedFilesAndNoPartialOne) {
  TempFolder dir("convert-interrupt");
  constexpr int kCopies = 40;
  for (int i = 0; i < kCopies; ++i) {
    CopySample("i8048_8048_board.PCB", dir / "in" / ("b" + std::to_string(i) + ".pcb"));
  }
  const std::string report = (dir / "report.jsonl").string();
  const std::string in = (dir / "in").string();
  std::vector<std::string> args{VELMORA_CLI, "convert", "-q", "-j", "1", "--report", report, in};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Once the first file is done, interrupt.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadFile(report).find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(::kill(pid, SIGINT), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);

  int converted = 0;
  for (const nlohmann::json& line : ReportLines(report)) {
    const std::string state = line.at("status");
    // The sample converts with a warning (its pads outside the footprints).
    ASSERT_TRUE(state == "warnings" || state == "interrupted") << line.dump();
    if (state != "warnings") continue;
    ++converted;
    for (const std::string output : line.at("outputs"))
      EXPECT_GT(fs::file_size(output), 0u) << output;
  }
  EXPECT_GE(converted, 1);
  EXPECT_LT(converted, kCopies);
  for (const auto& entry : fs::directory_iterator(dir / "in")) {
    EXPECT_EQ(entry.path().string().find(".partial-"), std::string::npos) << entry.path();
  }
}

// The README's recipe for spreading an archive over machines, with two local
// workers (--sshlogin 2/:) in place of remote ones: one convert per top-level
// file or folder, the report files merged afterwards. The outputs and the
// merged report match one convert of the whole archive.
TEST(CliConvert, GnuParallelRecipeMatchesOneRun) {
  TempFolder dir("convert-parallel");
  const fs::path in = dir / "archive";
  MakeArchive(in);
  fs::create_directories(dir / "reports");
  const std::string cli = testsupport::ShellQuote(VELMORA_CLI);
  const std::string recipe =
      "cd " + testsupport::ShellQuote(in.string()) +
      " && find . -mindepth 1 -maxdepth 1 | parallel --sshlogin 2/: --workdir . " + cli +
      " convert -q -j 2 --out ../kicad --report ../reports/{#}.jsonl {}"
      "; echo $? > ../parallel.status; cat ../reports/*.jsonl > ../report.jsonl";
  ASSERT_EQ(
      std::system(("bash -c " + testsupport::ShellQuote(recipe) + " >/dev/null 2>&1").c_str()), 0);
  // parallel's exit status counts the failed jobs: bad.sch and binary.pcb.
  EXPECT_EQ(ReadFile(dir / "parallel.status"), "2\n");

  const std::string one = "cd " + testsupport::ShellQuote(in.string()) + " && " + cli +
                          " convert -q --out ../single --report ../single.jsonl . >/dev/null 2>&1";
  EXPECT_EQ(WEXITSTATUS(std::system(one.c_str())), 1);
  EXPECT_EQ(Tree(dir / "kicad", "../kicad/", "../single/"), Tree(dir / "single"));
  EXPECT_FALSE(Tree(dir / "kicad").empty());

  // The same inputs with the same statuses and errors; the outputs differ only in the root.
  const auto summary = [](const fs::path& report, const std::string& root) {
    std::map<std::string, std::string> lines;
    for (nlohmann::json line : ReportLines(report)) {
      for (nlohmann::json& o : line.at("outputs")) {
        std::string text = o;
        o = text.substr(text.find(root) + root.size());
      }
      lines[line.at("input")] = line.at("status").get<std::string>() + " " +
                                line.at("outputs").dump() + " " + line.at("error").dump();
    }
    return lines;
  };
  EXPECT_EQ(summary(dir / "report.jsonl", "../kicad/"),
            summary(dir / "single.jsonl", "../single/"));
  EXPECT_EQ(summary(dir / "report.jsonl", "../kicad/").size(), ArchiveCases().size());
}

// On a terminal (script gives it one): the progress bar and the summary stand
// for the outcome lines; errors still appear.
TEST(CliConvert, OnATerminalOneProgressBarAndTheSummary) {
  TempFolder dir("convert-terminal");
  fs::create_directories(dir / "in");
  WriteFile(dir / "in" / "a.pcb", kBoard);
  WriteFile(dir / "in" / "b.sch", "EESchema Schematic File Version 2\n");
  const std::string command = "script -qec " +
                              testsupport::ShellQuote(testsupport::ShellQuote(VELMORA_CLI) +
                                                      " convert " + (dir / "in").string()) +
                              " /dev/null > " + (dir / "typescript").string() + " 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::string shown = ReadFile(dir / "typescript");
  EXPECT_NE(shown.find("] 2/2 files, 0.0/0.0 MB, 0:00, --:-- left: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("b.sch: not a P-CAD ASCII file"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Summary:"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(": done:"), std::string::npos) << shown;
}

// Names and messages that are not UTF-8 (code page bytes) go into the report as
// Latin-1 instead of breaking it.
TEST(CliConvert, ReportOfANameThatIsNotUtf8) {
  TempFolder dir("convert-latin1");
  WriteFile(dir / "caf\xe9.pcb", kBoard);
  const CliResult r = RunCli(
      {"convert", "-q", "--report", (dir / "r.jsonl").string(), (dir / "caf\xe9.pcb").string()},
      dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<nlohmann::json> lines = ReportLines(dir / "r.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("input"), (dir / "caf\xc3\xa9.pcb").string());
  EXPECT_EQ(lines[0].at("outputs")[0], (dir / "CAF\xc3\xa9.XML").string());
}

}  // namespace
}  // namespace velmora
