// The indexed pad net assignment and look-ups against their literal forms, on
// random boards and libraries.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "LoaderReference.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBVia.h"

namespace velmora::board {
namespace {

// Few names, with blanks and case differences, so that matches and near misses
// are frequent.
const std::vector<std::string> kNames = {"A", "A ", " A", "a", "A B", "A_B", "B", ""};

// The distribution includes both ends, hence size() - 1; an empty list would wrap that to the
// largest size_t, so from must hold at least one string. The result refers into from.
const std::string& Pick(std::mt19937& random, const std::vector<std::string>& from) {
  return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
}

// scale: how many times more objects and nets at most.
std::unique_ptr<THPCB> RandomBoard(std::uint32_t seed, int scale = 1) {
  // Seed and scale alone fix the sequence of draws, so two calls with the same arguments build
  // equal but separate boards. The tests need this, because both assignments write net names into
  // the board they are given.
  std::mt19937 random(seed);
  auto board = std::make_unique<THPCB>();
  const int objects = std::uniform_int_distribution<int>(0, 12 * scale)(random);
  for (int i = 0; i < objects; ++i) {
    // One object in six is a bare line with a name from the same list as the footprints, so a line
    // may look like a match by name alone.
    const int kind = std::uniform_int_distribution<int>(0, 5)(random);
    if (kind == 0) {
      auto line = std::make_unique<THPCBLine>();
      line->Name.Text = Pick(random, kNames);
      board->Objects.push_back(std::move(line));
      continue;
    }
    auto module = std::make_unique<THPCBModule>(Pick(random, kNames));
    const int pads = std::uniform_int_distribution<int>(0, 8)(random);
    for (int p = 0; p < pads; ++p) {
      // About a quarter of a footprint's children are vias, which draw their names from the same
      // list as the pads.
      if (random() % 4 == 0) {
        auto via = std::make_unique<THPCBVia>();
        via->Name.Text = Pick(random, kNames);
        module->Objects.push_back(std::move(via));
      } else {
        module->Objects.push_back(std::make_unique<THPCBPad>(Pick(random, kNames)));
      }
    }
    board->Objects.push_back(std::move(module));
  }
  const int nets = std::uniform_int_distribution<int>(0, 6 * scale)(random);
  for (int n = 0; n < nets; ++n) {
    // Net names are unique (N0, N1, ...) while the nodes repeat a few names, so choosing another
    // net for a pad shows up as a different name.
    auto net = std::make_unique<THNet>("N" + std::to_string(n));
    const int nodes = std::uniform_int_distribution<int>(0, 6)(random);
    for (int k = 0; k < nodes; ++k) {
      THNetNode& node = net->Nodes.emplace_back();
      node.RefDes = Pick(random, kNames);
      node.PinName = Pick(random, kNames);
    }
    board->Nets.push_back(std::move(net));
  }
  return board;
}

std::vector<std::string> NetNames(const THPCB& board) {
  std::vector<std::string> names;
  for (const auto& object : board.Objects) {
    if (object->ObjectKind != Kind::Module) continue;
    for (const auto& child : static_cast<const THPCBModule&>(*object).Objects) {
      // Children without a net add an empty string, so the same index means the same child in both
      // boards.
      names.push_back(child->NetName);
    }
  }
  return names;
}

TEST(LoaderReference, AssignPadNetsMatchesTheScanOfEveryFootprint) {
  int assigned = 0;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    auto product = RandomBoard(seed);
    auto reference = RandomBoard(seed);
    AssignPadNets(*product);
    testing::ReferenceAssignPadNets(*reference);
    const auto names = NetNames(*product);
    ASSERT_EQ(names, NetNames(*reference)) << "seed " << seed;
    for (const auto& name : names) assigned += !name.empty();
  }
  EXPECT_GT(assigned, 100);  // the boards do exercise matches
}

// Enough nodes to share out, most of them naming pads that other nets name too.
TEST(LoaderReference, AssignPadNetsOnSeveralThreadsMatchesTheScan) {
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    auto product = RandomBoard(seed, 300);
    auto reference = RandomBoard(seed, 300);
    std::size_t nodes = 0;
    for (const auto& net : product->Nets) nodes += net->Nodes.size();
    // At scale 300 the draw gives 0 to 1800 nets of 0 to 6 nodes each, so the node count is
    // checked before the comparison is taken to mean anything.
    ASSERT_GT(nodes, std::size_t{1500});
    AssignPadNets(*product, 4);
    testing::ReferenceAssignPadNets(*reference);
    ASSERT_EQ(NetNames(*product), NetNames(*reference)) << "seed " << seed;
  }
}

// Nothing is escaped, so a name must not contain a quote itself; none in kNames does.
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// A library whose children mix every kind of definition in random order.
std::string RandomDocument(std::mt19937& random) {
  static const std::vector<std::string> kinds = {
      "padStyleDef", "viaStyleDef",  "patternDef", "patternDefExtended",
      "compDef",     "textStyleDef", "otherThing"};
  std::string text = "(library \"l\"\n";
  const int children = std::uniform_int_distribution<int>(0, 20)(random);
  for (int i = 0; i < children; ++i) {
    const std::string& kind = Pick(random, kinds);
    text += "  (" + kind + " " + Quoted(Pick(random, kNames));
    // The second number is drawn only for a patternDef. Its originalName is picked independently
    // of its name, so the two may differ, or one may equal the name of another pattern.
    if (kind == "patternDef" && random() % 2 == 0) {
      text += " (originalName " + Quoted(Pick(random, kNames)) + ")";
    }
    text += ")\n";
  }
  text += ")\n(netlist \"n\"\n";
  const int instances = std::uniform_int_distribution<int>(0, 10)(random);
  for (int i = 0; i < instances; ++i) {
    // About one entry in four is a net with a name from the same list, so a net may stand before
    // an instance of the same name.
    text += std::string(random() % 4 == 0 ? "  (net " : "  (compInst ") +
            Quoted(Pick(random, kNames)) + ")\n";
  }
  text += ")\n(pcbDesign \"b\" (multiLayer))\n";
  return text;
}

TEST(LoaderReference, IndexedLookUpsFindTheFirstMatchOfTheWalks) {
  // One generator runs through all rounds, so the document of a late round can be rebuilt only by
  // repeating the rounds before it.
  std::mt19937 random(7);
  std::vector<std::string> queries = kNames;
  // The loop reads kNames, not queries, since push_back may move the elements of the list it
  // grows.
  for (const auto& name : kNames) queries.push_back(pcad::ValidateName(name));
  int found = 0;
  for (int round = 0; round < 300; ++round) {
    testing::LoaderFixture f(RandomDocument(random));
    const pugi::xml_node library = f.root.child("library");
    const pugi::xml_node multiLayer = f.At("pcbDesign/multiLayer");
    for (const std::string& name : queries) {
      for (const char* kind : {"padStyleDef", "viaStyleDef"}) {
        const pugi::xml_node expected = testing::ReferenceFindStyle(multiLayer, kind, name);
        // pugixml compares nodes by identity, not content, so a later definition with the same
        // name fails here. Two null nodes are equal, which covers names found by neither side.
        ASSERT_EQ(f.loader->FindStyle(kind, name), expected) << kind << " '" << name << "'";
        found += !expected.empty();
      }
      const pugi::xml_node pattern = testing::ReferenceFindPatternDef(library, name);
      ASSERT_EQ(f.loader->FindPatternDef(library, name), pattern) << "'" << name << "'";
      ASSERT_EQ(f.loader->FindCompDef(library, name), testing::ReferenceFindCompDef(library, name))
          << "'" << name << "'";
      ASSERT_EQ(f.loader->FindCompInst(name), testing::ReferenceFindCompInst(multiLayer, name))
          << "'" << name << "'";
      found += !pattern.empty();
    }
  }
  // 16 queries with 3 counted look-ups each over 300 rounds make 14400 chances; this keeps the
  // test from passing on null results alone.
  EXPECT_GT(found, 1000);
}

}  // namespace
}  // namespace velmora::board
