// What a board loader does with input meant to blow it up or to pass unseen:
// the fill budget of a board, element paths of many warnings, numbers that are
// not numbers, and documents that are not for the board side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoaderReference.h"
#include "board/PCBPolygons.h"
#include "board/THPCBCopperPour.h"
#include "pcad/Document.h"
#include "support/CliRunner.h"
#include "support/DocumentOf.h"

namespace velmora::board {
namespace {

using testing::LoaderFixture;

// Reads a test input by file name from the board folder under VELMORA_TEST_DATA.
std::string Data(const std::string& name) {
  return testsupport::ReadFile(std::string(VELMORA_TEST_DATA) + "/board/" + name);
}

// The budget pair is scan lines, then segments. Three islands take 30 of the 35 scan lines and
// leave 5, so a fourth that needs 10 goes over. The whole pour then loses its fill, including the
// islands that did fit.
TEST(LoaderBounds, APourBeyondTheBoardsFillBudgetGetsNoFillAndOneWarning) {
  LoaderFixture f(Data("many_islands.pcb"));
  // Each island takes 10 scan lines: three fit, the fourth does not.
  f.loader->SetFillBudget({35, 1000});
  // Both pours go through one loader and so draw on one budget, in document order; the pour that
  // goes over comes first.
  for (pugi::xml_node e = f.At("pcbDesign").child("layerContents"); e; e = e.next_sibling()) {
    f.loader->ReadLayerContents(e, f.board.Objects);
  }
  ASSERT_EQ(f.board.Objects.size(), 2u);
  const auto& refused = static_cast<THPCBCopperPour&>(*f.board.Objects[0]);
  ASSERT_EQ(refused.FillLines.size(), 6u);  // the thermals stay
  for (const auto& line : refused.FillLines) EXPECT_EQ(line.EndX - line.PositionX, 50);
  // The later, smaller pour still fits what is left.
  const auto& filled = static_cast<THPCBCopperPour&>(*f.board.Objects[1]);
  EXPECT_GE(filled.FillLines.size(), 4u);  // four scan lines, split at inner edges
  // One warning stands for the pour, not one for each island. Its text quotes fixed limits, not
  // the 35 and 1000 set above.
  EXPECT_EQ(
      f.diagnostics.Messages(),
      std::vector<std::string>{
          "pcbDesign/layerContents/copperPour95 1: the board's copper pours need more than "
          "10000000 fill scan lines or 4000000 fill segments in all; this pour gets no fill"});
}

TEST(LoaderBounds, TheFillBudgetCountsSegmentsToo) {
  const std::vector<TVertex> square = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  std::vector<TFillSegment> lines;
  pcad::CollectingDiagnostics diagnostics;
  // Scan lines are plentiful here, so the limit of 5 segments has to be what refuses the fill.
  TFillBudget budget{1e9, 5};
  EXPECT_FALSE(
      FillCopperPour(square, {}, lines, 100, 1, "HORIZPOUR", 15, 1, diagnostics, {}, &budget));
  // A refused fill leaves no partial segments behind for the caller to write out.
  EXPECT_TRUE(lines.empty());
  budget = {1e9, 100};
  EXPECT_TRUE(
      FillCopperPour(square, {}, lines, 100, 1, "HORIZPOUR", 15, 1, diagnostics, {}, &budget));
  // Each stored segment costs one from the budget, and the square costs 10 scan lines. The budget
  // was set anew before this call, so nothing charged by the refused fill shows here.
  EXPECT_EQ(budget.segments, 100 - lines.size());
  EXPECT_EQ(budget.scanLines, 1e9 - 10);
  EXPECT_TRUE(diagnostics.Messages().empty());
}

// One ElementPaths object answers all the queries, so whatever it keeps from earlier ones must not
// change a later answer. ElementPath, asked afresh for each element, is the reference.
TEST(ElementPaths, GiveWhatElementPathGivesForEveryElement) {
  const auto document = testsupport::DocumentOf(
      "(pcbDesign (multiLayer (pattern (pt 1 2)) (via) (pattern (rotation 1)) (pattern))"
      " (layerContents (line)) (layerContents (text (pt 1 2) (pt 3 4))))"
      " (library (" +
      std::string(200, 'k') + " (x)))");
  pcad::ElementPaths paths;
  std::vector<pugi::xml_node> all;
  const pugi::xml_node root = document->document_element();
  // Walks the tree in document order without recursion: down to the first child, else on to the
  // next sibling, else up until a parent has one. Text nodes are passed through but not collected.
  for (pugi::xml_node e = root.first_child(); e;) {
    if (e.type() == pugi::node_element) all.push_back(e);
    if (e.first_child()) {
      e = e.first_child();
      continue;
    }
    while (e != root && !e.next_sibling()) e = e.parent();
    // Climbing back to the root means that the last branch is done.
    if (e == root) break;
    e = e.next_sibling();
  }
  // Asked deepest first, as warnings come.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // Reverse document order asks for children before their parents and for later siblings before
    // earlier ones, so numbers cannot depend on counting up from the first.
    EXPECT_EQ(paths.Of(*it), pcad::ElementPath(*it));
  }
  // Siblings are numbered from 1 among those of the same name, so the via is not counted. An
  // element with no namesake, such as multiLayer, gets no number.
  EXPECT_EQ(paths.Of(root.child("pcbDesign").child("multiLayer").last_child()),
            "pcbDesign/multiLayer/pattern 3");
  EXPECT_EQ(paths.Of(root.child("pcbDesign").last_child().child("text").last_child()),
            "pcbDesign/layerContents 2/text/pt 2");
  // A name of 200 characters is cut to its first 80 and marked with dots; the names after it are
  // kept.
  EXPECT_EQ(paths.Of(root.child("library").first_child().first_child()),
            "library/" + std::string(80, 'k') + ".../x");
}

TEST(ElementPaths, ShowTheFirstAndLastNamesOfADeepElement) {
  std::string text;
  // No list is closed, so each one nests in the one before. The names repeat every ten levels, and
  // the deepest, i = 99999, is n9.
  for (int i = 0; i < 100000; ++i) text += "(n" + std::to_string(i % 10) + " ";
  const auto document = testsupport::DocumentOf(text);
  pugi::xml_node deepest = document->document_element();
  while (deepest.first_child()) deepest = deepest.first_child();
  // A deep path keeps its first six names and its last nine.
  const std::string expected = "n0/n1/n2/n3/n4/n5/.../n1/n2/n3/n4/n5/n6/n7/n8/n9";
  EXPECT_EQ(pcad::ElementPath(deepest), expected);
  pcad::ElementPaths paths;
  EXPECT_EQ(paths.Of(deepest), expected);
  // One level up, the last nine names shift by one and run from n0 to n8.
  EXPECT_EQ(paths.Of(deepest.parent()), "n0/n1/n2/n3/n4/n5/.../n0/n1/n2/n3/n4/n5/n6/n7/n8");
}

TEST(LoaderBounds, ManyPatternsWithoutDefinitionsAreNumberedInOrder) {
  std::string patterns;
  for (int i = 0; i < 2000; ++i) patterns += "(pattern (patternRef \"P\"))";
  LoaderFixture f("(library \"l\") (pcbDesign \"b\" (multiLayer " + patterns + "))");
  f.loader->Load();
  const auto messages = f.diagnostics.Messages();
  ASSERT_EQ(messages.size(), 2000u);
  // Messages count from 0 and patterns from 1, so the last message names pattern 2000.
  EXPECT_EQ(messages[1999],
            "pcbDesign/multiLayer/pattern 2000: pattern definition \"P\" not found; the pattern is "
            "left out");
}

// The kinds are bad coordinates, bad sizes and unknown unit letters. "--5", "0x10" and "inf" come
// after the first of their kind and give no message of their own. "1MM" gives none either, so an
// upper-case unit is accepted.
TEST(LoaderBounds, NumbersThatAreNotNumbersWarnOncePerKind) {
  LoaderFixture f(
      "(pcbDesign \"b\" (layerContents (layerNumRef 1)"
      " (line (pt NaN 0) (pt 1 --5) (width 1.5.5))"
      " (line (pt 0x10 0) (pt 1 1) (width inf))"
      " (line (pt 1 1) (pt 2 2) (width 3in))"
      " (line (pt 1MM 1) (pt 2 2) (width 3))))");
  f.loader->Load();
  EXPECT_EQ(f.diagnostics.Messages(),
            (std::vector<std::string>{
                "pcbDesign/layerContents/line 1/pt 1: \"NaN\" is not a number; the coordinate "
                "reads as 0 (other such coordinates are not reported)",
                "pcbDesign/layerContents/line 1/width: \"1.5.5\" is not a number; the size reads "
                "as 0 (other such sizes are not reported)",
                "pcbDesign/layerContents/line 3/width: \"3in\" has unit letters other than mil or "
                "mm; it is read as mils (other such numbers are not reported)"}));
}

TEST(LoaderBounds, ADocumentForTheOtherSideIsNamedInAWarning) {
  struct Case {
    const char* text;
    const char* warning;  // empty: none
  };
  // A patternDef or a compDef alone makes a library fit for the board side, but a compDef beside a
  // symbolDef does not: that file is taken for a symbol library.
  const Case cases[] = {
      {"(pcbDesign \"b\")", ""},
      {"(library \"l\" (patternDef \"p\"))", ""},
      {"(library \"l\" (compDef \"c\"))", ""},
      {"(schematicDesign \"s\")",
       "the file holds no board or footprint library: it seems to be a schematic, for the "
       "schematic side"},
      {"(library \"l\" (symbolDef \"s\") (compDef \"c\"))",
       "the file holds no board or footprint library: it seems to be a symbol library, for the "
       "schematic side"},
      {"(asciiHeader (fileUnits Mil))",
       "the file holds no board, footprint library, schematic or symbol library; nothing is "
       "converted"},
  };
  for (const Case& c : cases) {
    LoaderFixture f(c.text);
    f.loader->Load();
    const auto messages = f.diagnostics.Messages();
    if (*c.warning == '\0') {
      EXPECT_TRUE(messages.empty()) << c.text;
    } else {
      // Comparing the whole list also fails if a second warning comes along.
      EXPECT_EQ(messages, std::vector<std::string>{c.warning}) << c.text;
    }
  }
}

}  // namespace
}  // namespace velmora::board
