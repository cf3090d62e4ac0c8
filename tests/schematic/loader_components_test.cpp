// Component definitions, aliases and placed symbols.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/LoaderReference.h"

namespace velmora::schematic {
namespace {

using test::MemoryLoad;

// The mode is handed to MemoryLoad together with the text. The component tests load in library
// mode, the placed-symbol tests in schematic mode.
constexpr pcad::ConversionMode kLibrary = pcad::ConversionMode::SymbolLibrary;
constexpr pcad::ConversionMode kSheet = pcad::ConversionMode::Schematic;

// Both steps are checked: at() throws for an index out of range, and the cast to a reference
// throws std::bad_cast for an object of another class. A wrong sheet thus fails the test instead
// of reading bad memory.
const THSCHModule& ModuleAt(const THSCH& sheet, std::size_t i) {
  return dynamic_cast<const THSCHModule&>(*sheet.Objects.at(i));
}

TEST(LoaderComponentsTest, CreateComponentReadsHeaderPatternAndDescription) {
  MemoryLoad load(kLibrary, R"(
(library
 (compDef "C_1" (originalName "  Name ")
  (compHeader (numParts 0) (refDesPrefix " U"))
  (attachedPattern (patternName "SO8"))
  (attachedPattern (padPinMap))
  (attr "Description X")
  (attr "Description XY")
  (attr "description ZZ")
  (attr "DescriptionXYZ")
  (attachedSymbol (partNum 1) (altType IEEE) (symbolName "IEEE"))
  (attachedSymbol (partNum 2) (altType  Normal ) (symbolName " N2 "))
  (attachedSymbol (partNum 2) (symbolName "None"))
  (attachedSymbol (partNum 0) (altType Normal) (symbolName "P0"))
  (attachedSymbol (partNum 11) (altType Normal) (symbolName "P11"))
  (attachedSymbol (altType Normal) (symbolName "P"))
  (attachedSymbol (partNum 3) (altType Normal))
 )
 (compDef "Nameless")
))");
  LoadLibrary(load.loader);
  ASSERT_EQ(load.sheet.Objects.size(), 2u);
  const THSCHModule& m = ModuleAt(load.sheet, 0);
  // Leading blanks of the name removed, trailing ones kept.
  EXPECT_EQ(m.TypeText.Text, "Name ");
  EXPECT_EQ(m.RefDesPrefix.Text, " U");
  EXPECT_EQ(m.NumParts, 0);
  // A second attachedPattern without a name leaves the first one's.
  EXPECT_EQ(m.PatternName, "SO8");
  // "Description " and one character is too short; the last long one wins.
  EXPECT_EQ(m.Description, "XY");
  // Only "Normal" symbols in 1 to 10; the name as written.
  const std::array<std::string, 11> names{"", "", " N2 ", "", "", "", "", "", "", "", ""};
  EXPECT_EQ(m.SymbolNames, names);
  EXPECT_EQ(ModuleAt(load.sheet, 1).TypeText.Text, "");
  EXPECT_EQ(load.diagnostics.Messages(),
            (std::vector<std::string>{
                "library/compDef 1/attachedPattern 2: no patternName; the pattern name is left as "
                "it was",
                "library/compDef 1/attachedSymbol 4: part number 0 is outside 1 to 10; the "
                "attached symbol is skipped",
                "library/compDef 1/attachedSymbol 5: part number 11 is outside 1 to 10; the "
                "attached symbol is skipped",
                "library/compDef 1/attachedSymbol 6: no partNum; the attached symbol is skipped",
                "library/compDef 1/attachedSymbol 7: no symbolName; the attached symbol is skipped",
                "library/compDef 2: no originalName; the component gets an empty name",
                // The IEEE view and the one without altType are left out.
                "library/compDef 1: 1 component attaches symbols of views other than Normal "
                "(IEEE, DeMorgan): the symbol libraries take the Normal view of each part only, "
                "the others are left out of them",
            }));
  EXPECT_EQ(load.status.Last(), "Creating Component : ");
}

// An alias may stand before or after its component, and both components called LATER receive both
// of its aliases. Each alias is added with a blank in front, which explains the leading blank in
// the results. "FIRST " still finds FIRST, so the blank at its end does not count.
TEST(LoaderComponentsTest, AliasesAttachToEveryComponentOfTheirNameInDocumentOrder) {
  MemoryLoad load(kLibrary, R"(
(library
 (compAlias "A1" "LATER")
 (compDef "X" (originalName "FIRST"))
 (compDef "Y" (originalName "LATER"))
 (compAlias "A2" "LATER")
 (compAlias "LOST" "NONE")
 (compAlias "A3" "FIRST ")
 (compDef "Z" (originalName "LATER"))
))");
  LoadLibrary(load.loader);
  ASSERT_EQ(load.sheet.Objects.size(), 3u);
  EXPECT_EQ(ModuleAt(load.sheet, 0).Aliases, " A3");
  EXPECT_EQ(ModuleAt(load.sheet, 1).Aliases, " A1 A2");
  EXPECT_EQ(ModuleAt(load.sheet, 2).Aliases, " A1 A2");
  // Z, the last compDef, is named LATER. The status text still shows it at the end, so attaching
  // the aliases leaves no text of its own.
  EXPECT_EQ(load.status.Last(), "Creating Component : LATER");
}

TEST(LoaderComponentsTest, ComponentErrorsNameTheElement) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"(library (compDef (compHeader (numParts two))))",
       "library/compDef/compHeader/numParts: \" two\" is not an integer"},
      {"(library (compDef (attachedSymbol (partNum 1.0) (altType Normal) (symbolName \"S\"))))",
       "library/compDef/attachedSymbol/partNum: \" 1.0\" is not an integer"},
      {"(library (symbolDef \"S\" (pin (pinNum 1) (rotation +90.0)))"
       " (compDef (originalName \"C\") (compHeader (numParts 1)) (compPin \"1\" (symPinNum 1) "
       "(partNum 1)) (attachedSymbol (partNum 1) (altType Normal) (symbolName \"S\"))))",
       "library/symbolDef/pin/rotation: \"+90.0\" is not a number here: a sign is not allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MemoryLoad load(kLibrary, c.text);
    try {
      LoadLibrary(load.loader);
      ADD_FAILURE() << "no error";
    } catch (const pcad::Error& e) {
      EXPECT_EQ(e.Detail(), c.message);
    }
  }
}

// A library and a sheet for the placed symbols: symbol definitions with field
// placements, and a netlist.
const char* const kSymbolDocument = R"(
(library
 (textStyleDef "Big" (font (fontHeight 80.0) (strokeWidth 8.0)))
 (symbolDef "ORIG" (originalName "SYM"))
 (symbolDef "SYM"
  (attr "RefDes" "" (pt 10 20) (rotation 90.0) (textStyleRef "Big"))
  (attr "Type" "" (pt 30 40) (isVisible False))
  (attr "Type {Type}" (pt 50 60))
 )
 (symbolDef "SYM" (attr "RefDes" "" (pt 99 99)))
)
(netlist "N"
 (compInst "U1" (compRef "REF1") (originalName "ORIG1") (compValue " 10k "))
 (net "X")
 (compInst "U1" (compRef "REF2"))
 (compInst "U2" (originalName " ONLY "))
 (compInst "U3" (compRef "R3"))
)
(schematicDesign (sheet
 (symbol (symbolRef " SYM ") (refDesRef " U1 ") (partNum 2) (pt 100 200) (isFlipped True)
  (rotation 270.0)
  (attr "Value" "" (pt 1 2) (isVisible False))
  (attr "RefDes" "" (pt 3 4)))
 (symbol (symbolRef "SYM") (refDesRef "U2") (attr "RefDes" "" (pt 3 4)))
 (symbol (symbolRef "SYM") (refDesRef "U3") (isFlipped False))
 (symbol (symbolRef "ORIG") (refDesRef "U9") (attr "Value" "" (pt 7 8)))
))
)";

// For the first symbol, (pt 100 200) becomes 100,-200 because Y changes sign, and the rotation
// 270.0 becomes r2700, in tenths of a degree. " U1 " and " SYM " find their targets without the
// blanks, while the value " 10k " is shown as 10k.
TEST(LoaderComponentsTest, CreateSymbolCompletesFromTheNetlistAndTheSymbolDefinition) {
  MemoryLoad load(kSheet, kSymbolDocument);
  // LoadLibrary is not called: the symbol definitions and the netlist are found in the document
  // itself, and the sheet ends up with just the four placed symbols.
  ReadSheet(load.loader, load.Find({"schematicDesign", "sheet"}));
  EXPECT_EQ(test::Dump(load.sheet),
            "units=Mil sheet=0x0\n"
            // Both placements on the symbol: no fall-back. The value from the first U1,
            // the component name from the last one that has one.
            "S 100,-200 r2700 m1 p2 w0 v0 symbol=[SYM 0,0 r0 h0 w0 v0 m0] refdes=[U1 3,-4 r0 h0 w0 "
            "v1 m0] value=[10k 1,-2 r0 h0 w0 v0 m0] comp=REF2\n"
            // Only RefDes on the symbol: both placements from the first SYM, the
            // last Type attribute winning; originalName as value, untrimmed.
            "S 0,0 r0 m0 p0 w0 v0 symbol=[SYM 0,0 r0 h0 w0 v0 m0] refdes=[U2 10,-20 r900 h80 w8 v1 "
            "m0] value=[ ONLY  50,-60 r0 h0 w0 v1 m0] comp= ONLY \n"
            "S 0,0 r0 m0 p0 w0 v0 symbol=[SYM 0,0 r0 h0 w0 v0 m0] refdes=[U3 10,-20 r900 h80 w8 v1 "
            "m0] value=[ 50,-60 r0 h0 w0 v1 m0] comp=R3\n"
            // No compInst; the definition found only by its originalName is not used.
            "S 0,0 r0 m0 p0 w0 v0 symbol=[ORIG 0,0 r0 h0 w0 v0 m0] refdes=[U9 0,0 r0 h0 w0 v0 "
            "m0] value=[ 7,-8 r0 h0 w0 v1 m0] comp=\n");
}

// A placed symbol of a part its component lacks is warned about (the legacy
// schematic keeps its number); one of a part the component has, or of no
// known component, is not.
TEST(LoaderComponentsTest, PlacedPartsTheComponentLacksAreWarnedAbout) {
  MemoryLoad load(kSheet, R"(
(library (compDef "C_1" (originalName "C") (compHeader (numParts 2)))
 (compDef "D_1" (originalName "D")))
(netlist "N" (compInst "U1" (originalName "C")) (compInst "U2" (originalName "D")))
(schematicDesign (sheet
 (symbol (refDesRef "U1") (partNum 2))
 (symbol (refDesRef "U1") (partNum 3))
 (symbol (refDesRef "U2") (partNum 1))
 (symbol (refDesRef "U2") (partNum 2))
 (symbol (refDesRef "U9") (partNum 5))
)))");
  LoadLibrary(load.loader);
  ReadSheet(load.loader, load.Find({"schematicDesign", "sheet"}));
  EXPECT_EQ(load.diagnostics.Messages(),
            (std::vector<std::string>{
                "schematicDesign/sheet/symbol 2: part 3 is outside 1 to 2, the parts of "
                "component \"C\"; the legacy schematic keeps the number",
                // A component of no parts is taken as one of one.
                "schematicDesign/sheet/symbol 4: part 2 is outside 1 to 1, the parts of "
                "component \"D\"; the legacy schematic keeps the number",
            }));
}

TEST(LoaderComponentsTest, SymbolErrorsNameTheElement) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"(schematicDesign (sheet (symbol (partNum x))))",
       "schematicDesign/sheet/symbol/partNum: \" x\" is not an integer"},
      {"(schematicDesign (sheet (symbol (rotation -90.0))))",
       "schematicDesign/sheet/symbol/rotation: \"-90.0\" is not a number here: a sign is not "
       "allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MemoryLoad load(kSheet, c.text);
    try {
      ReadSheet(load.loader, load.Find({"schematicDesign", "sheet"}));
      ADD_FAILURE() << "no error";
    } catch (const pcad::Error& e) {
      EXPECT_EQ(e.Detail(), c.message);
    }
  }
}

}  // namespace
}  // namespace velmora::schematic
