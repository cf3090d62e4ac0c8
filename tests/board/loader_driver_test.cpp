// The board loader driver: units, layer table, nets, pad nets, placement on the
// sheet, the footprint library path and the entry point on a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BoardOutputSupport.h"
#include "LoaderReference.h"
#include "board/ProcessXMLToPCB.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBVia.h"
#include "pcad/Error.h"

namespace velmora::board {
namespace {

using testing::LoaderFixture;

// The units are trimmed but keep their case: "Mil" stays as written and is not turned into the
// default "mil". The last case also shows that Load accepts a text without a pcbDesign.
TEST(LoaderUnits, FileUnitsTrimmedOrMilByDefault) {
  struct Case {
    const char* text;
    const char* units;
  };
  const Case cases[] = {
      {"(pcbDesign \"b\")", "mil"},
      {"(asciiHeader (asciiVersion 3 0)) (pcbDesign \"b\")", "mil"},
      {"(asciiHeader (fileUnits   mm  )) (pcbDesign \"b\")", "mm"},
      {"(asciiHeader (fileUnits Mil))", "Mil"},
  };
  for (const Case& c : cases) {
    LoaderFixture f(c.text);
    f.loader->Load();
    EXPECT_EQ(f.board.Units, c.units) << c.text;
  }
}

TEST(LoaderLayers, NamesUpperCasedAndMapped) {
  LoaderFixture f(R"(
(pcbDesign "b"
  (layerDef "top silk" (layerNum 4))
  (layerDef "Bottom" (layerNum 6))
  (layerDef "TOP ASSY" (layerNum 7))
  (layerDef "Inner 1" (layerNum 8))
  (layerDef "Board" (layerNum 9))
  (layerDef "bot mask" (layerNum 10))
  (layerDef "Top Paste" (layerNum 27))
  (layerDef "TOP" (layerNum 28))
  (layerDef "BOTTOM")
  (layerDef "tOp")
  (otherThing (layerNum 11))
  (layerDef "bot silk" (layerNum 11))
)
)");
  f.loader->Load();
  std::array<std::int32_t, 28> expected{};
  // The table has 28 entries, for layer numbers 0 to 27. Those that neither a preset nor a
  // layerDef sets are expected to hold 23.
  expected.fill(23);
  // No layerDef here carries the numbers 1 to 3, so these three entries are there without one.
  // Entry 6 differs: the layer named "Bottom" replaces its preset.
  expected[1] = 15;
  expected[2] = 0;
  expected[3] = 27;
  expected[4] = 21;
  expected[6] = 0;
  expected[7] = 24;
  // "Inner 1" is not a name with a mapping of its own and gets 24. That differs from the 23 of a
  // number that no layerDef mentions.
  expected[8] = 24;
  expected[9] = 28;
  expected[10] = 22;
  expected[11] = 20;
  expected[27] = 19;
  // Comparing the whole array also catches a write to a wrong entry. The layer "TOP" with number
  // 28 lies one past the end of the table and must leave no trace in it, which is why the lookup
  // below gives 24 and not the 15 of the top layer.
  EXPECT_EQ(f.board.LayerMap, expected);
  // Numbers without an entry fall back to the "any other name" layer.
  EXPECT_EQ(f.board.KiCadLayerFor(28), 24);
}

// "2.0" is refused although its value is whole: a layer number has to be written as an integer.
// The path says layerDef 2 because two elements share that name.
TEST(LoaderLayers, NonIntegerLayerNumNamesTheElement) {
  LoaderFixture f(
      R"((pcbDesign "b" (layerDef "Top" (layerNum 1)) (layerDef "Bot" (layerNum 2.0))))");
  try {
    f.loader->Load();
    FAIL() << "no error";
  } catch (const pcad::Error& e) {
    EXPECT_NE(std::string(e.what()).find("pcbDesign/layerDef 2/layerNum"), std::string::npos)
        << e.what();
  }
}

TEST(LoaderNets, NodesSplitAtTheFirstBlankAndEverySiblingIsANet) {
  LoaderFixture f(R"(
(netlist "n"
  (net " GND "
    (node "R1" "2")
    (node "  J1")
    (other "U3  A 7 ")
  )
  (net "EMPTY")
  (compInst "R1" (compRef "RES"))
)
)");
  f.loader->Load();
  ASSERT_EQ(f.board.Nets.size(), 3u);
  const THNet& gnd = *f.board.Nets[0];
  EXPECT_EQ(gnd.Name, "GND");
  // Every child of a net that holds such a text counts as a node here, also the one named "other".
  ASSERT_EQ(gnd.Nodes.size(), 3u);
  EXPECT_EQ(gnd.Nodes[0].RefDes, "R1");
  EXPECT_EQ(gnd.Nodes[0].PinName, "2");
  // Leading blanks go before the split. Otherwise the first blank of "  J1" would give an empty
  // reference.
  EXPECT_EQ(gnd.Nodes[1].RefDes, "J1");
  EXPECT_EQ(gnd.Nodes[1].PinName, "");
  EXPECT_EQ(gnd.Nodes[2].RefDes, "U3");
  // What follows the first blank is trimmed at its ends but keeps its inner blank: "U3  A 7 "
  // splits into "U3" and "A 7".
  EXPECT_EQ(gnd.Nodes[2].PinName, "A 7");
  EXPECT_TRUE(f.board.Nets[1]->Nodes.empty());
  // The compInst after the nets becomes a third net named after its own text, and its compRef
  // child does not turn into a node.
  EXPECT_EQ(f.board.Nets[2]->Name, "R1");
  EXPECT_TRUE(f.board.Nets[2]->Nodes.empty());
}

// A footprint with the given pad names (and a via named "1").
THPCBModule& AddModule(THPCB& board, const std::string& name,
                       const std::vector<std::string>& pads) {
  // The via goes in after the pads, so its index equals the number of pads. It shares the name "1"
  // with a pad to show that a match by name alone is not enough.
  auto module = std::make_unique<THPCBModule>(name);
  for (const std::string& pad : pads) module->Objects.push_back(std::make_unique<THPCBPad>(pad));
  auto via = std::make_unique<THPCBVia>();
  via->Name.Text = "1";
  module->Objects.push_back(std::move(via));
  // The reference stays valid when more footprints are added: the board owns the module through a
  // pointer, and growth of the vector moves the pointer but not the module.
  THPCBModule& result = *module;
  board.Objects.push_back(std::move(module));
  return result;
}

void AddNet(THPCB& board, const std::string& name,
            const std::vector<std::pair<std::string, std::string>>& nodes) {
  auto net = std::make_unique<THNet>(name);
  for (const auto& [ref, pin] : nodes) {
    net->Nodes.push_back({ref, pin});
  }
  board.Nets.push_back(std::move(net));
}

// Enough nets to be read in runs on several threads: the same nets in the
// same order as on one, every sibling after the first net among them.
TEST(LoaderNets, SeveralThreadsReadTheNetsOfOne) {
  std::string text = "(netlist \"n\"\n";
  // Each fourth net gets a second node without a pin, so the nets differ in length, and the
  // reference and pin depend on n.
  for (int n = 0; n < 1500; ++n) {
    text += "(net \" N" + std::to_string(n) + " \" (node \"R" + std::to_string(n) + " " +
            std::to_string(n % 3) + "\")" + (n % 4 ? "" : " (node \" U1\")") + ")\n";
    if (n == 700) text += "(compInst \"C1 2\")\n";
  }
  text += ")";
  std::vector<std::string> nets[2];
  for (const unsigned threads : {1u, 4u}) {
    LoaderFixture f(text, threads);
    f.loader->Load();
    for (const auto& net : f.board.Nets) {
      // Each net is flattened into one string with its nodes in order, so a single comparison of
      // the two vectors covers names, nodes and sequence.
      std::string line = net->Name;
      for (const auto& node : net->Nodes) line += " [" + node.RefDes + "|" + node.PinName + "]";
      nets[threads == 4].push_back(line);
    }
  }
  ASSERT_EQ(nets[0].size(), 1501u);
  // The compInst is written after net 700 and so takes index 701, which moves the later nets up by
  // one: N1499 is at 1500. Its pin is 1499 % 3 = 2.
  EXPECT_EQ(nets[0][701], "C1 2");
  EXPECT_EQ(nets[0][1500], "N1499 [R1499|2]");
  EXPECT_EQ(nets[1], nets[0]);
}

TEST(LoaderNets, AssignPadNetsLastNetWinsAndViasStay) {
  THPCB board;
  THPCBModule& r1 = AddModule(board, "R1", {"1", "2", ""});
  THPCBModule& r1Again = AddModule(board, "R1", {"1"});
  THPCBModule& u1 = AddModule(board, "U1", {"1"});
  AddNet(board, "A", {{"R1", "1"}, {"U1", "1"}});
  AddNet(board, "B", {{"R1", "1"}, {"R1", "2"}});
  // Three edge cases: an empty pin matches the pad with the empty name, "r1" does not match "R1"
  // because case counts, and pin "3" has no pad and is passed over.
  AddNet(board, "C", {{"R1", ""}, {"r1", "2"}, {"R1", "3"}});
  AssignPadNets(board);
  // Nets A and B both name this pad, and the later one in the list wins.
  EXPECT_EQ(r1.Objects[0]->NetName, "B");
  EXPECT_EQ(r1.Objects[1]->NetName, "B");
  EXPECT_EQ(r1.Objects[2]->NetName, "C");
  EXPECT_EQ(r1.Objects[3]->NetName, "");  // the via named "1"
  // Two footprints share the reference R1, and both get the net; the search must not stop at the
  // first match.
  EXPECT_EQ(r1Again.Objects[0]->NetName, "B");
  EXPECT_EQ(u1.Objects[0]->NetName, "A");
}

struct PlacementCase {
  const char* name;
  // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
  // of the raw bytes of the struct.
  friend void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }
  std::vector<std::pair<std::int32_t, std::int32_t>> before;
  std::vector<std::pair<std::int32_t, std::int32_t>> after;
  std::int32_t sheetWidth;
  std::int32_t sheetHeight;
};

class LoaderPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The left edge is the smallest positive X, or the smallest X if none is positive, and it moves to
// 10000. In "NonPositiveX" the edge is 2000, so everything shifts by 8000 and -300 lands at 7700,
// left of the margin. Upwards the edge is the smallest Y, but no greater than 0.
TEST_P(LoaderPlacement, MovesOntoTheSheetAndSizesIt) {
  const PlacementCase& c = GetParam();
  LoaderFixture f("");
  for (const auto& [x, y] : c.before) {
    // Each line has both ends on one point, so its extent is that point and the expected numbers
    // follow from it directly.
    auto line = std::make_unique<THPCBLine>();
    line->PositionX = line->EndX = x;
    line->PositionY = line->EndY = y;
    f.board.Objects.push_back(std::move(line));
  }
  f.loader->PlaceBoardOnSheet();
  ASSERT_EQ(f.board.Objects.size(), c.after.size());
  for (std::size_t i = 0; i < c.after.size(); ++i) {
    EXPECT_EQ(f.board.Objects[i]->PositionX, c.after[i].first) << i;
    EXPECT_EQ(f.board.Objects[i]->PositionY, c.after[i].second) << i;
  }
  // Each side is the largest coordinate after the move plus 10000: in "Example" 45000 moves to
  // 50000 and the sheet is 60000 wide. An empty board has no extent and gets the fixed size 11700
  // by 10000.
  EXPECT_EQ(f.board.SheetWidth, c.sheetWidth);
  EXPECT_EQ(f.board.SheetHeight, c.sheetHeight);
  EXPECT_EQ(f.status.Last(), " POSITIONING POSTPROCESS ");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderPlacement,
    ::testing::Values(
        PlacementCase{"Empty", {}, {}, 11700, 10000},
        PlacementCase{"Example",
                      {{5000, -2000}, {45000, 18000}},
                      {{10000, 10000}, {50000, 30000}},
                      60000,
                      40000},
        // X <= 0 does not take part in the left edge.
        PlacementCase{"NonPositiveX",
                      {{0, -100}, {-300, 0}, {2000, 0}},
                      {{8000, 10000}, {7700, 10100}, {10000, 10100}},
                      20000,
                      20100},
        // No X is positive: the left edge is the smallest X; Y > 0 moves
        // down by 10000.
        PlacementCase{
            "NoPositiveX", {{0, 100}, {-500, 200}}, {{10500, 10100}, {10000, 10200}}, 20500, 20200},
        PlacementCase{"NegativeBoard",
                      {{-80000, -30000}, {-20000, -5000}, {-50000, -60000}},
                      {{10000, 40000}, {70000, 65000}, {40000, 10000}},
                      80000,
                      75000},
        PlacementCase{"SmallBoard", {{100, -100}}, {{10000, 10000}}, 20000, 20000}),
    [](const auto& info) { return std::string(info.param.name); });

// Enough objects to be placed in runs on several threads, with the corner's
// and the extent's objects in different runs: the board of one thread.
TEST(LoaderPlacement, SeveralThreadsPlaceTheBoardOfOne) {
  for (const bool anyPositiveX : {true, false}) {
    SCOPED_TRACE(anyPositiveX);
    std::vector<std::pair<std::int32_t, std::int32_t>> placed[2];
    std::int32_t sheet[2][2] = {};
    for (const unsigned threads : {1u, 4u}) {
      LoaderFixture f("", threads);
      // The generator is seeded again for each thread count, so both runs start from the same
      // coordinates in the same order.
      std::mt19937 random(7);
      for (int i = 0; i < 40000; ++i) {
        auto line = std::make_unique<THPCBLine>();
        line->PositionX = std::uniform_int_distribution<std::int32_t>(-900000, 900000)(random);
        line->PositionY = std::uniform_int_distribution<std::int32_t>(-900000, 900000)(random);
        if (!anyPositiveX) line->PositionX = -std::abs(line->PositionX);
        f.board.Objects.push_back(std::move(line));
      }
      // The smallest Y, the smallest (positive) X and the largest X and Y,
      // each far from the first run.
      f.board.Objects[20000]->PositionY = -950000;
      // 1 is the smallest positive X there can be, and the values of 950000 lie outside the random
      // range of 900000, so these objects decide the edges whatever was drawn.
      f.board.Objects[30000]->PositionX = anyPositiveX ? 1 : -950000;
      f.board.Objects[39999]->PositionX = anyPositiveX ? 950000 : -1;
      f.board.Objects[25000]->PositionY = 950000;
      f.loader->PlaceBoardOnSheet();
      for (const auto& object : f.board.Objects) {
        placed[threads == 4].emplace_back(object->PositionX, object->PositionY);
      }
      sheet[threads == 4][0] = f.board.SheetWidth;
      sheet[threads == 4][1] = f.board.SheetHeight;
    }
    EXPECT_EQ(placed[0], placed[1]);
    EXPECT_EQ(sheet[0][0], sheet[1][0]);
    EXPECT_EQ(sheet[0][1], sheet[1][1]);
    // Both variants give the same width. With a left edge of 1 the shift is 9999, so 950000 moves
    // to 959999. With a left edge of -950000 the shift is 960000, and -1 moves to 959999 too. The
    // margin of 10000 comes on top.
    EXPECT_EQ(sheet[0][0], 950000 + 9999 + 10000);
    // The smallest Y, -950000, moves to 10000, so the largest lands at 1910000, and another 10000
    // below it makes 1920000.
    EXPECT_EQ(sheet[0][1], 1900000 + 2 * 10000);
  }
}

// The text has no pcbDesign, just a library and a netlist. The second compDef has no
// attachedPattern but bears the name of a patternDef, and the node "B PIN1" fits the first
// footprint's pad.
constexpr const char* kLibraryText = R"(
(asciiHeader (fileUnits mil))
(library "lib"
  (padStyleDef "P" (holeDiam 10) (padShape (layerNumRef 1) (padShapeType Rect) (shapeWidth 5) (shapeHeight 6)))
  (patternDef "PATA" (originalName "A") (multiLayer (pad (padNum 1) (padStyleRef "P") (pt 100 100))))
  (compDef "PART B" (originalName "B")
    (attachedPattern (patternNum 1) (patternName "PATA")
      (padPinMap (padNum 1) (compPinRef "PIN1"))))
  (textStyleDef "T")
  (compDef "PATA" (originalName "A2"))
)
(netlist "n" (net "N" (node "B PIN1")))
)";

TEST(LoaderLibrary, OneFootprintPerCompDefNeitherPlacedNorNetted) {
  LoaderFixture f(kLibraryText);
  f.loader->Load();
  ASSERT_EQ(f.board.Objects.size(), 2u);
  auto& b = static_cast<THPCBModule&>(*f.board.Objects[0]);
  auto& a2 = static_cast<THPCBModule&>(*f.board.Objects[1]);
  EXPECT_EQ(b.Name.Text, "B");
  ASSERT_EQ(b.Objects.size(), 1u);
  // The pad is renamed from its number to the pin by the padPinMap of the attached pattern.
  EXPECT_EQ(b.Objects[0]->Name.Text, "PIN1");
  // The netlist holds a node that fits this footprint and pin, so the empty net shows that pads
  // are left without nets when a library is loaded.
  EXPECT_EQ(b.Objects[0]->NetName, "");
  // 100 mil is 1000 units. The value is not shifted to the margin, in keeping with the sheet size
  // of zero checked below.
  EXPECT_EQ(b.Objects[0]->PositionX, 1000);
  EXPECT_EQ(a2.Name.Text, "A2");
  EXPECT_EQ(a2.Objects.size(), 1u);  // PATA found under the compDef's own name
  EXPECT_EQ(a2.Objects[0]->Name.Text, "P");
  EXPECT_EQ(f.board.SheetWidth, 0);
  EXPECT_EQ(f.board.SheetHeight, 0);
  EXPECT_EQ(f.status.Last(), "Creating Component : A2");
}

TEST(LoaderEntryPoint, LoadsAFileAndNamesTheFailingElement) {
  testing::TempFolder folder;
  const std::string good = folder.File("lib.lia");
  testing::WriteFile(good, kLibraryText);
  pcad::SilentStatusLine status;
  pcad::CollectingDiagnostics diagnostics;
  const std::string xml = testing::MakeIntermediateDocument(good);
  {
    // The entry point takes the path of the intermediate XML document, not that of the P-CAD file,
    // so the conversion has to come first.
    auto board = ProcessXMLToPCB(status, xml, diagnostics);
    EXPECT_EQ(board->Objects.size(), 2u);
  }

  const std::string bad = folder.File("bad.pcb");
  testing::WriteFile(bad, R"(
(library "l" (patternDef "X" (originalName "X")))
(pcbDesign "b"
  (multiLayer
    (pattern (patternRef "X") (refDesRef "R1") (rotation 90.0))
    (pattern (patternRef "X") (refDesRef "R2") (rotation -90.0))
  )
)
)");
  const std::string badXml = testing::MakeIntermediateDocument(bad);
  try {
    ProcessXMLToPCB(status, badXml, diagnostics);
    FAIL() << "no error";
  } catch (const pcad::Error& e) {
    // The path names the second pattern, so the first one, with a valid rotation, was read before
    // the error. find is used because other text may come before the path.
    EXPECT_NE(std::string(e.what()).find(
                  "pcbDesign/multiLayer/pattern 2/rotation: \"-90.0\" is not a number"),
              std::string::npos)
        << e.what();
  }
  // A missing file gives the same exception type as bad contents, so a caller needs one handler
  // for both.
  EXPECT_THROW(ProcessXMLToPCB(status, folder.File("missing.XML"), diagnostics), pcad::Error);
}

// A load that takes apart what it has read gives the board, the warnings and
// the errors of one that leaves the document whole: later elements keep the
// numbers in their paths, and the netlist's components are still found.
TEST(LoaderRelease, SameBoardWarningsAndErrorsAsAWholeDocument) {
  // The text ends with the second layerContents and the pcbDesign still open; each case adds its
  // last line and the two closing brackets. Layers of both kinds alternate, so parts already read
  // lie before elements whose numbers still matter.
  const std::string head = R"(
(library "l"
  (padStyleDef "P" (padShape (layerNumRef 1) (padShapeType Rect) (shapeWidth 5) (shapeHeight 6)))
  (patternDef "D" (originalName "D") (multiLayer (pad (padNum 1) (padStyleRef "P")))))
(netlist "n"
  (net "N1" (node "U1 1")) (compInst "U1" (compValue "10k"))
  (net "N2" (node "U2 1")) (compInst "U2" (compValue "4k7")))
(pcbDesign "b"
  (multiLayer (pattern (patternRef "D") (refDesRef "U1") (pt 10 10)))
  (layerContents (layerNumRef 1) (line (pt 0 0) (pt 10 10) (width 1)))
  (multiLayer (via (pt 5 5)) (pattern (patternRef "X"))
    (pattern (patternRef "D") (refDesRef "U2") (pt 20 10) (isFlipped True)))
  (layerContents (layerNumRef 1) (line (pt 1 1) (pt 2 2) (width 1)) )";
  struct Case {
    const char* last;   // the second layerContents' last line
    const char* error;  // the start of the error, or none
  };
  const Case cases[] = {
      {"(line (pt 3 3) (pt 4 4) (width 1))", nullptr},
      {"(line (pt 3 3) (pt 4 x) (width 1))", nullptr},
      {"(line (pt 3 3) (pt 4 99999999999) (width 1))", "pcbDesign/layerContents 2/line 2/pt 2"},
  };
  for (const Case& c : cases) {
    const std::string text = head + c.last + "))";
    std::string results[2];
    for (const bool release : {false, true}) {
      // Each run parses the text anew, since a load that releases what it has read leaves a
      // document that could not serve the other run.
      LoaderFixture f(text);
      // The switch has to be set before Load, as the parts are taken away while the load goes on.
      if (release) f.loader->ReleaseReadParts();
      std::string& result = results[release];
      try {
        f.loader->Load();
        EXPECT_EQ(c.error, nullptr) << "no error";
        result = test::BoardFileText(f.board);
      } catch (const pcad::Error& e) {
        result = e.what();
        EXPECT_TRUE(c.error && result.starts_with(c.error)) << result;
      }
      for (const std::string& message : f.diagnostics.Messages()) result += "\n" + message;
    }
    EXPECT_EQ(results[0], results[1]) << c.last;
    // Pattern "X" has no definition and is warned about. Its path must still say multiLayer 2
    // after the first multiLayer has been released, and it is pattern 1 because the via before it
    // is not counted.
    EXPECT_NE(results[1].find("pcbDesign/multiLayer 2/pattern 1"), std::string::npos) << results[1];
    if (!c.error) {
      // The value 4k7 stands in the compInst of U2, behind the nets in the netlist. Finding it in
      // the board text shows that releasing the nets did not take the component's data along.
      EXPECT_NE(results[1].find("4k7"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace velmora::board
