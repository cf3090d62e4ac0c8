// The native schematic writers on designs built in the test: awkward names,
// symbols without pins, components of 0 and 200 parts, missing definitions and
// texts the chosen encoding cannot carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "kicad/modern/TextEncoding.h"
#include "kicad/modern/Uuid.h"
#include "kicad/modern/WorkerPool.h"
#include "kicad/modern/schematic/SchematicWriter.h"
#include "kicad/modern/schematic/SymbolLibraryWriter.h"
#include "kicad/modern/schematic/SymbolTable.h"
#include "pcad/Diagnostics.h"
#include "support/CliRunner.h"
#include "support/KiCadReaders.h"
#include "support/KiCadSchematicNets.h"

namespace velmora::kicad::schematic {
namespace {

using testsupport::ParseSExpr;
using testsupport::SNode;
namespace fs = std::filesystem;

// Sets only number, position and length; the other fields keep their defaults.
design::SymbolPin Pin(const std::string& num, std::int32_t x, std::int32_t y) {
  design::SymbolPin pin;
  pin.pinNum = num;
  pin.at = {x, y};
  pin.length = 100;
  return pin;
}

// Pins are numbered from 1 and spaced 100 apart at falling y: three pins lie at 0, -100 and -200.
// The line is added in any case, so a box of 0 pins still has a drawing.
design::SymbolDefinition Box(const std::string& name, int pins) {
  design::SymbolDefinition def;
  def.name = def.originalName = name;
  for (int i = 0; i < pins; ++i) def.pins.push_back(Pin(std::to_string(i + 1), 0, -100 * i));
  def.graphics.lines.push_back({{0, 100}, {200, 100}, 10});
  return def;
}

// Every part uses the same symbol and has one pin: part 3 gets pin number 3, named P3, with "1"
// being the number Box gives its first pin. The name carries the suffix _1 and originalName does
// not; warnings quote the former, written symbols the latter. With 0 parts both lists stay empty.
design::Component ComponentOf(const std::string& name, int parts, const std::string& symbol) {
  design::Component c;
  c.name = name + "_1";
  c.originalName = name;
  c.refDesPrefix = "U";
  c.numParts = parts;
  for (int p = 1; p <= parts; ++p) {
    c.symbolNames.push_back(symbol);
    c.pins.push_back({std::to_string(p), "P" + std::to_string(p), "1", p, "Input"});
  }
  return c;
}

// Results of one run of the writers, kept in memory so that runs can be compared without files.
struct Written {
  std::string library;
  std::vector<std::string> sheets;
  std::vector<std::string> warnings;
  bool lossy = false;
};

Written Write(const design::Design& design, const char* encoding = "CP1252", unsigned threads = 1) {
  const TextEncoding enc = TextEncoding::Choose(encoding, "");
  pcad::CollectingDiagnostics diagnostics;
  Transcoder strings(enc);
  const SymbolTable table = BuildSymbolTable(design, strings, diagnostics, threads);
  Written w;
  WriteSymbolLibrary(
      table, !design.isSchematic, "LIB", strings,
      [&w](std::string_view text) { w.library.append(text); }, threads);
  const UuidSource uuids("LIB");
  WorkerPool pool(threads);
  const SchematicIndex index =
      IndexSchematic(design, table, strings, threads == 1 ? nullptr : &pool);
  for (std::size_t i = 0; i < SchematicFileNames(design.sheets.size(), "LIB").size(); ++i) {
    if (design.sheets.empty()) break;
    std::string& sheet = w.sheets.emplace_back();
    WriteSchematicFile(
        design, table, index, i, "LIB", uuids, strings,
        [&sheet](std::string_view text) { sheet.append(text); }, threads);
  }
  w.warnings = diagnostics.Messages();
  w.lossy = strings.Lossy();
  return w;
}

// Item 0 of a node is its keyword and item 1 the name. Only direct children are listed, so the
// units nested in a symbol do not appear.
std::vector<std::string> SymbolNames(const SNode& library) {
  std::vector<std::string> names;
  for (const SNode* s : library.Children("symbol")) names.push_back(s->items.at(1).atom);
  return names;
}

TEST(KiCadSchematicWriter, AwkwardNamesAreEscapedAndTranscoded) {
  design::Design d;
  d.symbolDefinitions.push_back(Box("S", 1));
  // Quotes and the backslash must survive writing and parsing unchanged. The colon becomes an
  // underscore, as KiCad uses it to separate library and symbol name, and the CP1252 byte E9
  // becomes the UTF-8 pair C3 A9.
  design::Component c = ComponentOf("R \"x\" \\ y:z \xE9", 1, "S");
  c.pins[0].name = "A\"B";
  d.components.push_back(c);
  const Written w = Write(d);
  const SNode library = ParseSExpr(w.library);
  ASSERT_EQ(SymbolNames(library), std::vector<std::string>{"R \"x\" \\ y_z \xC3\xA9"});
  const SNode* unit = library.Child("symbol")->Child("symbol");
  ASSERT_NE(unit, nullptr);
  // The nested unit repeats the full name of its parent, so the same replacements must show up
  // here before the _1_1.
  EXPECT_EQ(unit->items.at(1).atom, "R \"x\" \\ y_z \xC3\xA9_1_1");
  EXPECT_EQ(unit->Child("pin")->Child("name")->items.at(1).atom, "A\"B");
  EXPECT_FALSE(w.lossy);
}

TEST(KiCadSchematicWriter, NamesThatMeetAreNumberedInTableOrder) {
  // Values that become one symbol name, spread over the runs that make the
  // symbols on several threads, an alias among them: numbered in table order
  // on any thread count.
  design::Design d;
  d.symbolDefinitions.push_back(Box("S", 1));
  std::vector<std::string> expected;
  std::map<std::string, int> seen;
  const auto expect = [&](const std::string& base) {
    const int n = ++seen[base];
    expected.push_back(n == 1 ? base : base + "_" + std::to_string(n));
  };
  for (int i = 0; i < 200; ++i) {
    const std::string tail = std::to_string(i % 3);
    d.components.push_back(ComponentOf((i % 2 ? "R:" : "R/") + tail, 1, "S"));
    expect("R_" + tail);
    if (i == 150) {
      d.components.back().aliases.push_back("R:0");
      expect("R_0");
    }
  }
  for (const unsigned threads : {1u, 4u}) {
    EXPECT_EQ(SymbolNames(ParseSExpr(Write(d, "CP1252", threads).library)), expected) << threads;
  }
}

TEST(KiCadSchematicWriter, ComponentsOfNoAndOfManyParts) {
  design::Design d;
  d.symbolDefinitions.push_back(Box("S", 1));
  d.components.push_back(ComponentOf("NONE", 0, "S"));
  d.components.push_back(ComponentOf("MANY", 200, "S"));
  const Written w = Write(d);
  const SNode library = ParseSExpr(w.library);
  const auto symbols = library.Children("symbol");
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0]->Children("symbol").size(), 1u) << "one undrawn unit";
  const auto units = symbols[1]->Children("symbol");
  ASSERT_EQ(units.size(), 200u);
  // Made of the symbol name, the unit number and the body style, so the last of 200 parts is unit
  // 200 in style 1.
  EXPECT_EQ(units[199]->items.at(1).atom, "MANY_200_1");
  // The drawing numbers its pin 1 for every part; the number written is the one from the
  // component.
  EXPECT_EQ(units[199]->Child("pin")->Child("number")->items.at(1).atom, "200");
  ASSERT_EQ(w.warnings.size(), 1u);
  EXPECT_EQ(w.warnings[0],
            "library/compDef \"NONE_1\": no parts; written as a symbol of one undrawn unit");
}

// A placed symbol of no component, one whose definition has no pins and one
// whose definition is missing: each is drawn, warned once per definition.
TEST(KiCadSchematicWriter, SymbolsWithoutComponentPinsOrDefinition) {
  design::Design d;
  d.isSchematic = true;
  d.symbolDefinitions.push_back(Box("NOPINS", 0));
  d.sheets.emplace_back();
  for (const char* ref : {"A1", "A2"})
    d.sheets[0].symbols.push_back({"NOPINS", ref, 1, {1000, 1000}, 0, false, {}});
  d.sheets[0].symbols.push_back({"GONE", "B1", 1, {2000, 1000}, 900, true, {}});
  // Shares the missing definition with B1, so it adds no warning of its own; the text names the
  // first symbol that needed it.
  d.sheets[0].symbols.push_back({"GONE", "B2", 1, {3000, 1000}, 0, false, {}});
  const Written w = Write(d);
  ASSERT_EQ(w.warnings.size(), 2u);
  EXPECT_EQ(w.warnings[0],
            "library/symbolDef \"NOPINS\": placed without a component definition; its symbol is "
            "built from the symbol definition");
  EXPECT_EQ(w.warnings[1],
            "schematicDesign/sheet \"\"/symbol \"B1\": symbol definition \"GONE\" not found; "
            "drawn as an empty box");
  ASSERT_EQ(w.sheets.size(), 1u);
  const SNode sheet = ParseSExpr(w.sheets[0]);
  const auto libs = sheet.Child("lib_symbols")->Children("symbol");
  // Four placed symbols need only two entries, as each definition is stored once per sheet, here
  // in the order of first use.
  ASSERT_EQ(libs.size(), 2u);
  EXPECT_EQ(libs[0]->Child("symbol")->Children("pin").size(), 0u);
  EXPECT_NE(libs[1]->Child("symbol")->Child("rectangle"), nullptr) << "the empty box";
  EXPECT_EQ(sheet.Children("symbol").size(), 4u);

  // The checks so far used the test's own parser. The same texts now go to the outside readers,
  // which take files.
  testsupport::TempFolder scratch("kicad-schematic-writer");
  testsupport::WriteFile(scratch / "LIB.kicad_sch", w.sheets[0]);
  testsupport::WriteFile(scratch / "LIB.kicad_sym", w.library);
  for (const auto& report : testsupport::ReadWithKiCadReaders(
           {scratch / "LIB.kicad_sch", scratch / "LIB.kicad_sym"}, scratch.Path())) {
    EXPECT_EQ(testsupport::RefusingReaders(report), "");
  }
}

// A byte the encoding cannot carry becomes U+FFFD, and the flow warns once per file.
TEST(KiCadSchematicWriter, LossyTextsAreWarnedOncePerFile) {
  design::Design d;
  d.symbolDefinitions.push_back(Box("S", 1));
  // CP1252 assigns no character to byte 81, so this name cannot be converted.
  d.components.push_back(ComponentOf("\x81\x81", 1, "S"));
  const Written w = Write(d, "CP1252");
  EXPECT_TRUE(w.lossy);
  // These three bytes are U+FFFD in UTF-8.
  EXPECT_NE(w.library.find("\xEF\xBF\xBD"), std::string::npos);

  testsupport::TempFolder scratch("kicad-schematic-lossy");
  fs::copy_file(fs::path(VELMORA_TEST_DATA) / "kicad-schematic" / "two_sheets.sch",
                scratch / "two_sheets.sch");
  // The warning per file comes from the whole flow and not from the writers called by Write, so
  // this half runs the CLI. Under ASCII any byte above 7F is unrepresentable.
  const auto r = testsupport::RunCli(
      {"schematic", "--junctions=no", "--encoding=ASCII", (scratch / "two_sheets.sch").string()},
      scratch.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::size_t warnings = 0;
  // Searching on from at + 1 steps past the last hit, so each occurrence is counted once and the
  // loop ends.
  for (std::size_t at = r.err.find("cannot represent"); at != std::string::npos;
       at = r.err.find("cannot represent", at + 1)) {
    ++warnings;
  }
  EXPECT_EQ(warnings, 1u) << r.err;
  EXPECT_NE(r.err.find("TWO_SHEETS-1.kicad_sch: some texts hold bytes that ASCII cannot represent"),
            std::string::npos)
      << r.err;
}

// Files written on several threads are those written on one, with the same
// warnings in the same order: a design of many components (some missing their
// drawing, some of texts the encoding cannot carry) placed on a sheet of many
// wires, labels and ports, whose pins are on nets (some of references the
// encoding transcodes).
// The type and name of each pin of each library symbol, by symbol name and pin number.
std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> PinsOf(
    const SNode& library) {
  std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> pins;
  for (const SNode* symbol : library.Children("symbol")) {
    auto& of = pins[symbol->items.at(1).atom];
    for (const SNode* unit : symbol->Children("symbol")) {
      for (const SNode* pin : unit->Children("pin")) {
        of[pin->Child("number")->items.at(1).atom] = {pin->items.at(1).atom,
                                                      pin->Child("name")->items.at(1).atom};
      }
    }
  }
  return pins;
}

// A pin that no definition places joins the one net the netlist gives it, in
// the component's symbol, in each alias's copy and in a variant made for a
// placed symbol; a pin on two nets joins none.
TEST(KiCadSchematicWriter, HiddenPinsTakeTheirNetInEveryCopy) {
  design::Design d;
  d.isSchematic = true;
  d.symbolDefinitions.push_back(Box("S", 1));
  d.symbolDefinitions.push_back(Box("S2", 1));
  for (const std::string name : {"G", "H"}) {
    design::Component c = ComponentOf(name, 1, "S");
    c.pins.push_back({"14", "PWR", "", 0, "Power"});
    d.components.push_back(c);
  }
  d.components[0].aliases.push_back("G2");
  d.instances.push_back({"U1", "G_1", "G", "", ""});
  d.instances.push_back({"U2", "H_1", "H", "", ""});
  d.nets.push_back({"VCC", {{"U1", "14"}, {"U2", "14"}}});
  d.nets.push_back({"VDD", {{"U2", "14"}}});
  d.sheets.emplace_back();
  d.sheets[0].symbols.push_back({"S2", "U1", 1, {0, 0}, 0, false, {}});
  d.sheets[0].symbols.push_back({"S", "U2", 1, {1000, 0}, 0, false, {}});
  const auto pins = PinsOf(ParseSExpr(Write(d).library));
  using Pin = std::pair<std::string, std::string>;
  for (const char* symbol : {"G", "G2", "G_S2"}) {
    ASSERT_TRUE(pins.contains(symbol)) << symbol;
    EXPECT_EQ(pins.at(symbol).at("14"), Pin("power_in", "VCC")) << symbol;
    EXPECT_EQ(pins.at(symbol).at("1"), Pin("input", "P1")) << symbol;
  }
  EXPECT_EQ(pins.at("H").at("14"), Pin("passive", "PWR"));
}

// The pins a component's symbol hides though P-CAD places them are warned
// about once per component and kind, listed: a part the component lacks and a
// symPinNum that the part's drawing has no pin for. Part 0 holds P-CAD's
// hidden power pins, and a part without a drawing is reported (or not) as such:
// neither adds a word. The pins are written, hidden, either way.
TEST(KiCadSchematicWriter, LostPinsAreWarnedOncePerComponent) {
  using Pins = std::vector<design::ComponentPin>;
  const struct {
    const char* name;
    int parts;
    std::vector<std::string> symbols;
    Pins pins;
    std::vector<std::string> warnings;
  } cases[] = {
      {"placed, and part 0",
       1,
       {"S"},
       Pins{{"1", "", "1", 1, ""}, {"14", "PWR", "", 0, "Power"}},
       {}},
      {"parts the component lacks",
       1,
       {"S"},
       Pins{{"1", "", "1", 1, ""}, {"3", "", "1", 2, ""}, {"4", "", "1", 2000000000, ""}},
       {"library/compDef \"C_1\": compPin \"3\" (part 2), \"4\" (part 2000000000): the part number "
        "is "
        "outside 1 to 1; the KiCad 8 symbol hides them in unit 1"}},
      {"symbol pins the drawing lacks, after a lacking part",
       1,
       {"S"},
       Pins{{"5", "", "7", 1, ""}, {"6", "", "", 1, ""}, {"7", "", "1", 3, ""}},
       {"library/compDef \"C_1\": compPin \"7\" (part 3): the part number is outside 1 to 1; the "
        "KiCad 8 symbol hides them in unit 1",
        "library/compDef \"C_1\": compPin \"5\" (symPinNum 7 of part 1), \"6\" (no symPinNum of "
        "part 1): no pin of that number in the part's symbol definition; the KiCad 8 symbol hides "
        "them"}},
      {"an undrawn part", 2, {"S"}, Pins{{"1", "", "1", 1, ""}, {"2", "", "1", 2, ""}}, {}},
      {"a missing drawing",
       1,
       {"GONE"},
       Pins{{"1", "", "1", 1, ""}},
       {"library/compDef \"C_1\": part 1: symbol definition \"GONE\" not found; the part is not "
        "drawn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    design::Design d;
    d.symbolDefinitions.push_back(Box("S", 2));
    design::Component component = ComponentOf("C", c.parts, "S");
    component.symbolNames = c.symbols;
    component.pins = c.pins;
    d.components.push_back(component);
    const Written w = Write(d);
    EXPECT_EQ(w.warnings, c.warnings);
    const auto pins = PinsOf(ParseSExpr(w.library));
    EXPECT_EQ(pins.at("C").size(), c.pins.size()) << "every pin is written";
  }
}

// A placed symbol of a part its component lacks is said to be that (not to be
// placed without a component), drawn from its definition or as an empty box;
// a symbol truly without a component is still reported, and a variant whose
// drawing lacks a pin of its part names that drawing.
TEST(KiCadSchematicWriter, PlacedPartsTheComponentLacks) {
  design::Design d;
  d.isSchematic = true;
  d.symbolDefinitions.push_back(Box("S", 1));
  d.symbolDefinitions.push_back(Box("V", 0));
  d.components.push_back(ComponentOf("C", 1, "S"));
  for (const char* ref : {"U1", "U2", "U3", "U4"}) d.instances.push_back({ref, "C_1", "C", "", ""});
  d.sheets.emplace_back();
  d.sheets[0].symbols.push_back({"S", "U1", 1, {0, 0}, 0, false, {}});
  d.sheets[0].symbols.push_back({"S", "U2", 2000000000, {1000, 0}, 0, false, {}});
  d.sheets[0].symbols.push_back({"GONE", "U3", 5, {2000, 0}, 0, false, {}});
  d.sheets[0].symbols.push_back({"S", "X1", 1, {3000, 0}, 0, false, {}});
  d.sheets[0].symbols.push_back({"V", "U4", 1, {4000, 0}, 0, false, {}});
  const Written w = Write(d);
  EXPECT_EQ(
      w.warnings,
      (std::vector<std::string>{
          "schematicDesign/sheet \"\"/symbol \"U2\": part 2000000000 is outside 1 to 1, the "
          "parts of component \"C_1\"; its symbol is built from the symbol definition",
          "schematicDesign/sheet \"\"/symbol \"U3\": part 5 is outside 1 to 1, the parts of "
          "component \"C_1\"",
          "schematicDesign/sheet \"\"/symbol \"U3\": symbol definition \"GONE\" not found; "
          "drawn as an empty box",
          "library/symbolDef \"S\": placed without a component definition; its symbol is built "
          "from the symbol definition",
          "library/compDef \"C_1\": part 1 drawn as symbol definition \"V\" for a placed "
          "symbol: compPin \"1\" (symPinNum 1 of part 1): no pin of that number in the part's "
          "symbol definition; the KiCad 8 symbol hides them",
      }));
}

TEST(KiCadSchematicWriter, SameFilesOnAnyThreadCount) {
  design::Design d;
  d.isSchematic = true;
  d.symbolDefinitions.push_back(Box("S", 2));
  d.sheets.emplace_back();
  design::Sheet& sheet = d.sheets[0];
  for (int n = 0; n < 300; ++n) d.nets.push_back({"N" + std::to_string(n), {}});
  for (int i = 0; i < 700; ++i) {
    const std::string name = (i % 97 == 0 ? "\x81" : "C") + std::to_string(i);
    d.components.push_back(ComponentOf(name, 2, i % 50 == 7 ? "MISSING" : "S"));
    const std::string ref = (i % 89 == 0 ? "\xE9U" : "U") + std::to_string(i);
    d.nets[static_cast<std::size_t>(i % 300)].nodes.emplace_back(ref, std::to_string(1 + i % 2));
    d.instances.push_back({ref, name + "_1", name, "", ""});
    const std::int32_t x = 1000 * (i % 40);
    const std::int32_t y = 1000 * (i / 40);
    sheet.symbols.push_back({"S", ref, 1 + i % 2, {x, y}, 900 * (i % 4), i % 3 == 0, {}});
    design::Wire wire;
    wire.segment = {{x, y - 100}, {x + 600, y - 100}, 10};
    wire.net = "N" + std::to_string(i % 300);
    wire.showName = i % 5 == 0;
    sheet.wires.push_back(wire);
    if (i % 7 == 0) sheet.ports.push_back({{x + 600, y - 100}, wire.net, "NoAngle_Sgl_Horz", 0});
    if (i % 11 == 0) sheet.junctions.push_back({{x + 300, y - 100}, wire.net});
  }
  const Written one = Write(d, "CP1252", 1);
  ASSERT_GT(one.warnings.size(), 10u);
  ASSERT_TRUE(one.lossy);
  for (const unsigned threads : {4u, 0u}) {
    const Written several = Write(d, "CP1252", threads);
    EXPECT_EQ(several.library, one.library) << threads;
    EXPECT_EQ(several.sheets, one.sheets) << threads;
    EXPECT_EQ(several.warnings, one.warnings) << threads;
    EXPECT_TRUE(several.lossy) << threads;
  }
}

// A library's file written as its symbols are made is the one written from
// the whole table, with the same warnings in the same order, on any thread
// count: components over several waves of runs, with aliases, names that
// meet (one of them a name already numbered), parts of missing drawings, pins
// no drawing places (of parts the components lack among them), power components and texts the
// encoding cannot carry.
TEST(KiCadSchematicWriter, LibraryWrittenAsMadeIsTheTables) {
  design::Design d;
  d.symbolDefinitions.push_back(Box("S", 2));
  for (int i = 0; i < 2500; ++i) {
    const std::string name = (i % 97 == 0 ? "\x81" : "C") + std::to_string(i % 1200);
    design::Component c = ComponentOf(name, 2, i % 50 == 7 ? "MISSING" : "S");
    if (i % 13 == 0) c.pins.push_back({"9", "PWR", "", 0, "Power"});
    if (i % 19 == 0) c.pins.push_back({"8", "", "1", 3, "Input"});
    if (i % 23 == 0) c.pins.push_back({"7", "", "5", 1, "Input"});
    if (i % 31 == 0) c.compType = "Power";
    if (i % 17 == 0) c.aliases = {"A" + std::to_string(i % 5), name, name + "_2"};
    d.components.push_back(c);
  }
  ASSERT_TRUE(ComponentSymbols::Fits(d));
  const Written table = Write(d, "CP1252", 1);
  ASSERT_GT(table.warnings.size(), 10u);
  ASSERT_TRUE(table.lossy);
  for (const unsigned threads : {1u, 4u, 0u}) {
    const TextEncoding enc = TextEncoding::Choose("CP1252", "");
    pcad::CollectingDiagnostics diagnostics;
    Transcoder strings(enc);
    WorkerPool pool(threads);
    std::string library;
    WriteComponentLibrary(
        d, "LIB", strings, diagnostics, [&library](std::string_view text) { library.append(text); },
        pool);
    EXPECT_EQ(library, table.library) << threads;
    EXPECT_EQ(diagnostics.Messages(), table.warnings) << threads;
    EXPECT_TRUE(strings.Lossy()) << threads;
  }
  // The file fails part-way (its second piece): the warnings of the
  // components made by then are still given, in order, before the failure.
  const TextEncoding enc = TextEncoding::Choose("CP1252", "");
  pcad::CollectingDiagnostics diagnostics;
  Transcoder strings(enc);
  WorkerPool pool(4);
  int pieces = 0;
  EXPECT_THROW(WriteComponentLibrary(
                   d, "LIB", strings, diagnostics,
                   [&pieces](std::string_view) {
                     if (++pieces == 2) throw std::runtime_error("disk full");
                   },
                   pool),
               std::runtime_error);
  const std::vector<std::string> given = diagnostics.Messages();
  ASSERT_FALSE(given.empty());
  ASSERT_LE(given.size(), table.warnings.size());
  EXPECT_TRUE(std::equal(given.begin(), given.end(), table.warnings.begin()));
}

}  // namespace
}  // namespace velmora::kicad::schematic
