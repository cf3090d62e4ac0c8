/*
 * Runs velmora-cli on small designs held in this code and checks the exit status, the printed text
 * and the files left on disk. The conversion tests write their inputs into a temporary folder,
 * start the program through RunCli and look for outputs beside the inputs, named by the input's
 * stem in upper case. One shared board text serves the tests of the XML document,
 * self-overwriting, batches and parallel jobs; the later tests walk tables of cases. The exit
 * status is 0 for success, 1 when a file fails and 2 for a wrong command line.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "Version.h"
#include "support/CliRunner.h"

namespace velmora {
namespace {

using testsupport::CliResult;
using testsupport::ReadFile;
using testsupport::RunCli;
using testsupport::TempFolder;
using testsupport::WriteFile;
namespace fs = std::filesystem;

// Several details are here to be checked in the XML: the attr that must vanish from asciiHeader,
// the negative coordinate, and the string "after" that follows a list inside multiLayer. The lines
// end in CR LF.
constexpr const char* kSmallBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(asciiHeader\r\n"
    "  (fileUnits Mil)\r\n"
    "  (attr \"SimType\" \"dropped\")\r\n"
    ")\r\n"
    "(pcbDesign \"Board 1\"\r\n"
    "  (layerDef \"Top\" (layerNum 1) (layerType Signal))\r\n"
    "  (multiLayer (via (viaStyleRef \"V1\") (pt -10.0 20.5)) \"after\")\r\n"
    ")\r\n";

TEST(CliBoard, WritesTheIntermediateDocumentBesideTheInput) {
  TempFolder dir("cli-xml");
  fs::create_directories(dir / "Boards");
  WriteFile(dir / "Boards" / "amp.pcb", kSmallBoard);
  const CliResult r = RunCli({"board", (dir / "Boards" / "amp.pcb").string()}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const fs::path xml = dir / "Boards" / "AMP.XML";
  ASSERT_TRUE(fs::exists(xml));
  EXPECT_NE(r.out.find("AMP.XML"), std::string::npos);

  pugi::xml_document doc;
  // parse_ws_pcdata keeps text nodes made only of white space, which pugixml drops by default.
  // Line breaks between the top-level elements would therefore show up as extra, nameless children
  // in the list below.
  ASSERT_TRUE(doc.load_file(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
  const pugi::xml_node root = doc.document_element();
  std::vector<std::string> top;
  for (pugi::xml_node c : root.children()) top.emplace_back(c.name());
  // The two words before the first list, ACCEL_ASCII and the quoted file name, become value
  // elements.
  EXPECT_EQ(top, (std::vector<std::string>{"value", "value", "asciiHeader", "pcbDesign"}));
  EXPECT_STREQ(root.first_child().child_value(), "ACCEL_ASCII");
  EXPECT_FALSE(root.child("asciiHeader").child("attr"));
  EXPECT_STREQ(root.child("asciiHeader").child("fileUnits").child_value(), " Mil");
  const pugi::xml_node design = root.child("pcbDesign");
  EXPECT_STREQ(design.attribute("Name").value(), "Board 1");
  EXPECT_STREQ(design.child("layerDef").attribute("Name").value(), "Top");
  EXPECT_STREQ(design.child("layerDef").child("layerNum").child_value(), " 1");
  const pugi::xml_node via = design.child("multiLayer").child("via");
  // A negative number gets an underscore before its minus sign, while the positive 20.5 stays as
  // it was.
  EXPECT_STREQ(via.child("pt").child_value(), " _-10.0 20.5");
  EXPECT_STREQ(via.next_sibling().name(), "value");
  EXPECT_STREQ(via.next_sibling().child_value(), "after");
}

TEST(CliBoard, RefusesToOverwriteItsOwnInput) {
  TempFolder dir("cli-self");
  WriteFile(dir / "BOARD.XML", kSmallBoard);
  // The .XML output takes the input's stem in upper case, so for BOARD.XML it is the input itself.
  const CliResult r = RunCli({"board", (dir / "BOARD.XML").string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("velmora-cli: " + (dir / "BOARD.XML").string() + ": "), std::string::npos);
  EXPECT_NE(r.err.find("would overwrite its own input"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir / "BOARD.XML"), kSmallBoard);
}

TEST(CliBoard, FailingFileDoesNotStopTheOthers) {
  TempFolder dir("cli-batch");
  WriteFile(dir / "good.pcb", kSmallBoard);
  // An XML element name cannot start with a digit, so this keyword has no place in the document.
  WriteFile(dir / "bad.pcb", "ACCEL_ASCII \"bad\"\n(pcbDesign (1layer))");
  const std::string missing = (dir / "missing.pcb").string();
  const CliResult r =
      RunCli({"board", "-j", "3", (dir / "bad.pcb").string(), missing, (dir / "good.pcb").string()},
             dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(fs::exists(dir / "GOOD.XML"));
  EXPECT_NE(
      r.err.find("velmora-cli: " + missing + ": cannot open the file: No such file or directory"),
      std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("\"1layer\" cannot be a list keyword"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "BAD.XML"));
}

TEST(CliBoard, ParallelOutputEqualsOneAtATime) {
  TempFolder dir("cli-parallel");
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) {
    const std::string name = "b" + std::to_string(i) + ".pcb";
    // The extra list makes the six documents differ, so output mixed up between jobs would be
    // noticed.
    WriteFile(dir / name, std::string(kSmallBoard) + "(extra " + std::to_string(i) + ")\n");
    files.push_back((dir / name).string());
  }
  std::vector<std::string> args{"board", "-q", "-j", "1"};
  args.insert(args.end(), files.begin(), files.end());
  ASSERT_EQ(RunCli(args, dir.Path()).exitCode, 0);
  std::vector<std::string> serial;
  // Read now, because the second run writes to the same names.
  for (int i = 0; i < 6; ++i) serial.push_back(ReadFile(dir / ("B" + std::to_string(i) + ".XML")));
  // Index 3 is the value after "-j"; the files start at index 4.
  args[3] = "6";
  const CliResult r = RunCli(args, dir.Path());
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");  // -q: no outcome lines
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(ReadFile(dir / ("B" + std::to_string(i) + ".XML")), serial[i]);
  }
}

// Files given together of which a later one writes what an earlier one
// writes: the board of another case of the name, or the schematic whose name
// is that of an earlier schematic's first sheet file (found only once that is
// converted), or the other way round.
struct SharedOutputCase {
  const char* side;
  std::vector<std::pair<std::string, std::string>> files;  // name, content; the last is refused
  const char* shared;                                      // written by both
  const char* kept;                                        // in it: from the first file
  std::vector<std::string> notWritten;                     // by the refused file
};

TEST(CliFiles, LaterFileWritingWhatAnEarlierOneWritesIsRefused) {
  const std::string header = "ACCEL_ASCII \"x\"\n(asciiHeader (fileUnits Mil))\n";
  const auto board = [&](const std::string& name) {
    return header + "(pcbDesign \"" + name +
           "\" (layerDef \"Top\" (layerNum 1) (layerType Signal)))\n";
  };
  // A sheet whose wire ends at end mil.
  const auto sheet = [](int number, int end) {
    return " (sheet \"S" + std::to_string(number) + "\" (sheetNum " + std::to_string(number) +
           ")\n (wire (line (pt 100 100) (pt " + std::to_string(end) +
           " 100) (width 10) (netNameRef \"N\"))))\n";
  };
  const std::string twoSheets =
      header + "(schematicDesign \"s\"\n" + sheet(1, 500) + sheet(2, 500) + ")\n";
  const std::string oneSheet = header + "(schematicDesign \"s\"\n" + sheet(1, 900) + ")\n";
  // In the schematic rows the clash is on AMP-1.kicad_sch: amp.sch has two sheets and writes them
  // as AMP-1 and AMP-2, while amp-1.sch has one sheet and writes it under its own stem. The wire's
  // end, 500 or 900 mil, shows whose file was kept. The board row lists nothing as not written, as
  // both inputs would write the same names.
  const SharedOutputCase cases[] = {
      {"board",
       {{"amp.pcb", board("first")}, {"AMP.PCB", board("later")}},
       "AMP.XML",
       "\"first\"",
       {}},
      // 500 mil is 12.7 mm, 900 mil 22.86 mm.
      {"schematic",
       {{"amp.sch", twoSheets}, {"amp-1.sch", oneSheet}},
       "AMP-1.kicad_sch",
       "(xy 12.7 ",
       {"AMP-1.XML", "AMP-1.kicad_sym"}},
      {"schematic",
       {{"amp-1.sch", oneSheet}, {"amp.sch", twoSheets}},
       "AMP-1.kicad_sch",
       "(xy 22.86 ",
       {"AMP.XML", "AMP.kicad_sch", "AMP-2.kicad_sch"}},
  };
  TempFolder dir("cli-shared-output");
  int run = 0;
  for (const SharedOutputCase& c : cases) {
    // With four jobs the files may be converted at the same time, yet the refusal must still
    // follow the order on the command line and not which one finishes first.
    for (const std::string jobs : {"1", "4"}) {
      const std::string& first = c.files.front().first;
      const std::string& later = c.files.back().first;
      SCOPED_TRACE(std::string(c.side) + " " + first + " " + later + " -j " + jobs);
      // A new folder for each run keeps earlier outputs out of the checks. The board row needs a
      // file system that tells amp.pcb from AMP.PCB.
      const fs::path in = dir / std::to_string(run++);
      fs::create_directories(in);
      std::vector<std::string> args{c.side, "--format=kicad", "-j", jobs};
      for (const auto& [name, content] : c.files) {
        WriteFile(in / name, content);
        args.push_back((in / name).string());
      }
      const CliResult r = RunCli(args, dir.Path());
      EXPECT_EQ(r.exitCode, 1);
      // The whole of stderr is compared, so any further error or warning fails the test too.
      EXPECT_EQ(r.err, "velmora-cli: " + (in / later).string() + ": conflict: it would write " +
                           (in / c.shared).string() + ", which " + (in / first).string() +
                           " writes too; not converted\n");
      EXPECT_NE(r.out.find((in / first).string() + ": done:"), std::string::npos) << r.out;
      EXPECT_NE(ReadFile(in / c.shared).find(c.kept), std::string::npos);
      for (const std::string& file : c.notWritten) EXPECT_FALSE(fs::exists(in / file)) << file;
    }
  }
}

struct UsageCase {
  std::vector<std::string> args;
  int exitCode;
  const char* printed;
};

// Status 2 stands for a command line that cannot be used. The files named in those rows do not
// exist, so the arguments have to be refused before any file is opened; a missing file would give
// 1.
TEST(CliUsage, ExitStatusAndTexts) {
  TempFolder dir("cli-usage");
  const UsageCase cases[] = {
      {{"--version"}, 0, kVersion},
      {{"--help"}, 0, "board"},
      {{}, 2, ""},
      {{"board"}, 2, "FILE"},
      {{"frobnicate", "x"}, 2, ""},
      {{"schematic", "--junctions=maybe", "x.sch"}, 2, "junctions"},
      {{"board", "-j", "0", "x.pcb"}, 2, ""},
  };
  for (const UsageCase& c : cases) {
    const CliResult r = RunCli(c.args, dir.Path());
    EXPECT_EQ(r.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args[0]) << r.err;
    // Both streams are searched together, so a row does not say which one carries the text; an
    // empty text matches anything.
    EXPECT_NE((r.out + r.err).find(c.printed), std::string::npos) << r.out << r.err;
  }
}

}  // namespace
}  // namespace velmora
