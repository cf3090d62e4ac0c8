/*
 * Runs velmora-cli on small board files and checks exit codes, messages and the XML document
 * written beside each input. Most tests start from kSmallBoard in a temporary folder of their own,
 * so they share no files. Between them they cover the document's structure, refusal to overwrite
 * the input, batches with failing files, parallel runs and command line errors. Exit code 1 stands
 * for a failed conversion, 2 for a command line that is not accepted.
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

// Each oddity is checked below: the header attr is dropped, the negative coordinate gets a prefix,
// and the string behind the via must stay behind it.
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
  // parse_ws_pcdata keeps text nodes made of white space alone, which the default would drop.
  ASSERT_TRUE(doc.load_file(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
  const pugi::xml_node root = doc.document_element();
  std::vector<std::string> top;
  for (pugi::xml_node c : root.children()) top.emplace_back(c.name());
  // The leading word and the quoted name are not lists, so they become value elements ahead of the
  // two lists.
  EXPECT_EQ(top, (std::vector<std::string>{"value", "value", "asciiHeader", "pcbDesign"}));
  EXPECT_STREQ(root.first_child().child_value(), "ACCEL_ASCII");
  EXPECT_FALSE(root.child("asciiHeader").child("attr"));
  EXPECT_STREQ(root.child("asciiHeader").child("fileUnits").child_value(), " Mil");
  const pugi::xml_node design = root.child("pcbDesign");
  EXPECT_STREQ(design.attribute("Name").value(), "Board 1");
  EXPECT_STREQ(design.child("layerDef").attribute("Name").value(), "Top");
  EXPECT_STREQ(design.child("layerDef").child("layerNum").child_value(), " 1");
  const pugi::xml_node via = design.child("multiLayer").child("via");
  // The text keeps its leading space, and the minus sign gets an underscore: -10.0 is stored as
  // _-10.0.
  EXPECT_STREQ(via.child("pt").child_value(), " _-10.0 20.5");
  EXPECT_STREQ(via.next_sibling().name(), "value");
  EXPECT_STREQ(via.next_sibling().child_value(), "after");
}

TEST(CliBoard, RefusesToOverwriteItsOwnInput) {
  TempFolder dir("cli-self");
  // The output name is the input name in capitals with .XML, so this input maps onto itself.
  WriteFile(dir / "BOARD.XML", kSmallBoard);
  const CliResult r = RunCli({"board", (dir / "BOARD.XML").string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("velmora-cli: " + (dir / "BOARD.XML").string() + ": "), std::string::npos);
  EXPECT_NE(r.err.find("would overwrite its own input"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir / "BOARD.XML"), kSmallBoard);
}

TEST(CliBoard, FailingFileDoesNotStopTheOthers) {
  TempFolder dir("cli-batch");
  WriteFile(dir / "good.pcb", kSmallBoard);
  // An XML name cannot start with a digit, so 1layer has no element to become. The good file comes
  // last in the batch, behind two failures.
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
    WriteFile(dir / name, std::string(kSmallBoard) + "(extra " + std::to_string(i) + ")\n");
    files.push_back((dir / name).string());
  }
  std::vector<std::string> args{"board", "-q", "-j", "1"};
  args.insert(args.end(), files.begin(), files.end());
  ASSERT_EQ(RunCli(args, dir.Path()).exitCode, 0);
  // Read before the second run, which writes to the same names. The differing extra number in each
  // file exposes outputs that get mixed up.
  std::vector<std::string> serial;
  for (int i = 0; i < 6; ++i) serial.push_back(ReadFile(dir / ("B" + std::to_string(i) + ".XML")));
  // Index 3 is the value after -j; adding an argument before it would shift this.
  args[3] = "6";
  const CliResult r = RunCli(args, dir.Path());
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");  // -q: no outcome lines
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(ReadFile(dir / ("B" + std::to_string(i) + ".XML")), serial[i]);
  }
}

struct UsageCase {
  std::vector<std::string> args;
  int exitCode;
  const char* printed;
};

TEST(CliUsage, ExitStatusAndTexts) {
  TempFolder dir("cli-usage");
  // x.pcb and x.sch do not exist in the folder, yet the code is 2 and not 1: arguments are judged
  // before files are opened.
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
    // args is empty in one case, so args[0] needs the guard.
    EXPECT_EQ(r.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args[0]) << r.err;
    EXPECT_NE((r.out + r.err).find(c.printed), std::string::npos) << r.out << r.err;
  }
}

}  // namespace
}  // namespace velmora
