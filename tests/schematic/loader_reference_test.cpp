// The indexed look-ups of the loader (symbol definitions per part, compInst
// per placed symbol, components per alias) against the literal walks of
// LoaderReference.h on random documents whose names collide often.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "schematic/LoaderReference.h"

namespace velmora::schematic {
namespace {

// Writes a random library, netlist and sheet as text. The names come from pools of three to five,
// so that duplicate definitions, shared references and references to nothing turn up often. One
// generator feeds every choice, so adding, removing or moving a draw changes the documents of all
// seeds.
class RandomDocument {
 public:
  explicit RandomDocument(unsigned seed) : mRandom(seed) {}

  std::string Make() {
    std::vector<std::string> library;
    const int defs = Pick(0, 7);
    for (int i = 0; i < defs; ++i) library.push_back(SymbolDef(i));
    const int comps = Pick(0, 6);
    for (int i = 0; i < comps; ++i) library.push_back(CompDef());
    const int aliases = Pick(0, 5);
    for (int i = 0; i < aliases; ++i) {
      library.push_back("(compAlias \"A" + std::to_string(i) + "\" \"" + Name("C", 4) + "\")");
    }
    if (Pick(0, 1)) library.push_back("(textStyleDef \"T\" (font (fontHeight 10.0)))");
    // Mixes the kinds, so that an alias can come before or after its component and a symbolDef
    // before or after the compDef that uses it.
    std::shuffle(library.begin(), library.end(), mRandom);

    std::string text = "(library \"L\"\n";
    for (const std::string& item : library) text += " " + item + "\n";
    text += ")\n(netlist \"N\"\n";
    const int insts = Pick(0, 8);
    for (int i = 0; i < insts; ++i) {
      text += " (compInst \"" + Name("U", 5) + "\"";
      // The three children are drawn independently. Several compInsts of one name can then differ
      // in what they hold, which tells "the first one" from "the last one that has it".
      if (Pick(0, 1)) text += " (compRef \"" + Name("R", 3) + "\")";
      if (Pick(0, 1)) text += " (originalName \"" + Name("O", 3) + "\")";
      if (Pick(0, 1)) text += " (compValue \"" + Name("V", 3) + "\")";
      text += ")\n";
      if (Pick(0, 3) == 0) text += " (net \"X\")\n";
    }
    text += ")\n(schematicDesign (sheet\n";
    const int symbols = Pick(0, 6);
    for (int i = 0; i < symbols; ++i) {
      // The operands of + may be evaluated in any order, so the draws in one expression can come
      // out differently with another compiler. A seed names a fixed document only within one build
      // environment.
      text += " (symbol (symbolRef \"" + Name("S", 5) + "\") (refDesRef \"" + Name("U", 5) +
              "\") (pt " + Coord() + " " + Coord() + ")";
      if (Pick(0, 1)) text += " (attr \"RefDes\" \"\" (pt " + Coord() + " 1))";
      if (Pick(0, 1)) text += " (attr \"Value\" \"\" (pt " + Coord() + " 2))";
      text += ")\n";
    }
    return text + "))\n";
  }

 private:
  // Both ends are included: Pick(0, 1) is an even chance, and Pick(0, 3) == 0 holds one time in
  // four.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }
  std::string Coord() { return std::to_string(Pick(-50, 50)); }
  // One of count names, or (rarely) the empty name.
  std::string Name(const char* prefix, int count) {
    // All count + 1 results are equally likely. Name("S", 5) gives S0 to S4 or, one time in six,
    // an empty name.
    const int k = Pick(0, count);
    return k == count ? "" : prefix + std::to_string(k);
  }
  // " RefDes " and the two spellings of Type are there to bring out differences in how attribute
  // names are matched.
  std::string Attr() {
    static const char* const names[] = {"RefDes", "Type", "Type {Type}", "Value", " RefDes "};
    return "(attr \"" + std::string(names[Pick(0, 4)]) + "\" \"\" (pt " + Coord() + " " + Coord() +
           "))";
  }

  std::string SymbolDef(int ordinal) {
    std::string s = "(symbolDef";
    // Leaving the name out altogether is a different case from an empty name, which the pool can
    // also give. The originalName comes from the same pool, so it can equal the name of another
    // definition.
    if (Pick(0, 5) != 0) s += " \"" + Name("S", 5) + "\"";
    if (Pick(0, 2) == 0) s += " (originalName \"" + Name("S", 5) + "\")";
    const int pins = Pick(0, 4);
    for (int i = 0; i < pins; ++i) {
      s += " (pin (pinNum " + std::to_string(Pick(0, 3)) + ") (pt " + Coord() + " " + Coord() + ")";
      if (Pick(0, 1)) s += " (pinLength " + std::to_string(Pick(1, 400)) + ".0)";
      s += ")";
    }
    // The width tells which definition drew a part.
    s += " (line (pt 0 0) (pt 1 1) (width " + std::to_string(ordinal + 2) + ".0))";
    if (Pick(0, 2) == 0) s += " (arc (pt 0 0) (radius 10.0) (startAngle 45.0) (sweepAngle 90.0))";
    const int attrs = Pick(0, 3);
    for (int i = 0; i < attrs; ++i) s += " " + Attr();
    return s + ")";
  }

  // Pins and attached symbols use parts 1 to 3 whatever numParts says, which may even be 0, and
  // several attached symbols may claim the same part. One compPin in four has no symPinNum.
  std::string CompDef() {
    std::string s = "(compDef \"D\" (originalName \"" + Name("C", 4) +
                    "\") (compHeader (numParts " + std::to_string(Pick(0, 3)) + "))";
    const int pins = Pick(0, 5);
    for (int i = 0; i < pins; ++i) {
      s += " (compPin \"" + std::to_string(i + 1) + "\"";
      if (Pick(0, 3) != 0) s += " (symPinNum " + std::to_string(Pick(1, 3)) + ")";
      s += " (partNum " + std::to_string(Pick(1, 3)) + "))";
    }
    const int attached = Pick(0, 4);
    for (int i = 0; i < attached; ++i) {
      s += " (attachedSymbol (partNum " + std::to_string(Pick(1, 3)) + ") (altType " +
           (Pick(0, 3) ? "Normal" : "IEEE") + ") (symbolName \"" + Name("S", 5) + "\"))";
    }
    return s + ")";
  }

  std::mt19937 mRandom;
};

TEST(LoaderReferenceTest, IndexedLookUpsMatchTheLiteralWalks) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    const std::string text = RandomDocument(seed).Make();
    // The trace carries the whole document, so a failure can be reproduced from the log even where
    // the seed would give another text.
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + text);

    test::MemoryLoad product(pcad::ConversionMode::SymbolLibrary, text);
    LoadLibrary(product.loader);
    // The library is loaded first and the sheet is then read with the same loader, so components
    // come before placed symbols in the dump. The reference side below follows the same order.
    product.loader.SetMode(pcad::ConversionMode::Schematic);
    ReadSheet(product.loader, product.Find({"schematicDesign", "sheet"}));

    // A second load of the same text, so the two sides share no loader, sheet or diagnostics.
    test::MemoryLoad reference(pcad::ConversionMode::SymbolLibrary, text);
    test::ReferenceLoadLibrary(reference.loader);
    reference.loader.SetMode(pcad::ConversionMode::Schematic);
    for (pugi::xml_node s = reference.Find({"schematicDesign", "sheet", "symbol"}); s;
         s = s.next_sibling("symbol")) {
      reference.sheet.Objects.push_back(test::ReferenceCreateSymbol(reference.loader, s));
    }

    // Fatal, so the loop ends at the first seed that differs and the log holds a single document.
    ASSERT_EQ(test::Dump(product.sheet), test::Dump(reference.sheet));
  }
}

}  // namespace
}  // namespace velmora::schematic
