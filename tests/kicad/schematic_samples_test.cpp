/*
 * Converts P-CAD samples through velmora-cli and checks the KiCad schematics and symbol libraries
 * it writes against the design they came from. Convert runs the CLI in a scratch folder and then
 * reads the .XML left there back into a Design, which is the expected side of every test. For
 * schematics the tests compare item counts reported by outside readers and then the nets pin for
 * pin; for libraries they compare symbol and pin counts. Both suites take pairs of a source and
 * the base name of its outputs. The CLI has to run first, since the .XML is its product.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "pcad/Diagnostics.h"
#include "pcad/StatusLine.h"
#include "schematic/ProcessXMLToSCH.h"
#include "support/CliRunner.h"
#include "support/KiCadReaders.h"
#include "support/KiCadSchematicNets.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using schematic::design::Design;

// Converts a sample on the schematic side and reads its design back from the .XML.
struct Converted {
  fs::path folder;
  // Base name of the outputs, as in NAME.XML and NAME.kicad_sch. The test supplies it; it is not
  // derived from the sample here.
  std::string name;  // NAME
  // Comes from the intermediate .XML and not from the KiCad files, so it can serve as the expected
  // value for them.
  Design design;
};

// Works on a copy in the scratch folder, where the outputs are then looked up. A bad exit code is
// an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a value,
// so the .XML is still read after a failed run.
Converted Convert(const testsupport::TempFolder& scratch, const std::string& sample,
                  const std::string& name) {
  Converted c{scratch.Path(), name, {}};
  const fs::path input = scratch / fs::path(sample).filename().string();
  // A bare name is looked up in the sample folder and a path with a slash is taken as it stands.
  // The copy keeps only the last part: kicad-schematic/two_sheets.sch becomes two_sheets.sch.
  fs::copy_file(
      sample.find('/') == std::string::npos ? fs::path(VELMORA_SAMPLES) / sample : fs::path(sample),
      input);
  const auto result =
      testsupport::RunCli({"schematic", "--junctions=no", input.string()}, scratch.Path());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  pcad::SilentStatusLine status;
  pcad::CollectingDiagnostics diagnostics;
  // Called for its last argument, which receives the design. The diagnostics of this second pass
  // are collected but not checked.
  schematic::ProcessXMLToSCH(status, (scratch / (name + ".XML")).string(), diagnostics, {},
                             &c.design);
  return c;
}

// Adds one figure per sheet over the design, giving 0 without sheets. The parameter is a plain
// function pointer, so a lambda passed here must capture nothing and return exactly std::size_t.
std::size_t Count(const Design& d, std::size_t (*of)(const schematic::design::Sheet&)) {
  std::size_t n = 0;
  for (const auto& sheet : d.sheets) n += of(sheet);
  return n;
}

// A sample's name, or a fixture's path below the test data.
std::string Source(const std::string& name) {
  // A fixture comes back with a slash in it, which is what makes Convert take it as a path.
  return name.find('/') == std::string::npos ? name : std::string(VELMORA_TEST_DATA) + "/" + name;
}

// The second string names the outputs, the scratch folder and the test itself, so it must be
// unique and hold only letters, digits and underscores.
class SchematicSample : public testing::TestWithParam<std::pair<const char*, const char*>> {};

// Every reader accepts every file, with the source's symbols, and at least its
// wires, junctions and labels (wires split at junctions, junctions added at T
// points, labels added where P-CAD joins a net by name only).
TEST_P(SchematicSample, ReadersAcceptEveryFileWithTheSourceCounts) {
  testsupport::TempFolder scratch(std::string("schsample-") + GetParam().second);
  const Converted c = Convert(scratch, Source(GetParam().first), GetParam().second);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(c.folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".kicad_sch" || ext == ".kicad_sym") files.push_back(entry.path());
  }
  // A directory iterator promises no order; sorting keeps the order of files and failure texts the
  // same on every run.
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 2u);
  std::size_t symbols = 0, wires = 0, junctions = 0, labels = 0;
  for (const auto& report : testsupport::ReadWithKiCadReaders(files, scratch.Path())) {
    EXPECT_EQ(testsupport::RefusingReaders(report), "") << report.value("file", "");
    const auto& counts = report["consumers"]["kicadts"]["counts"];
    const auto& plain = report["plain_reading"]["counts"];
    if (report.value("file", "").ends_with(".kicad_sym")) {
      // One symbol for the component and one for each alias: a component with two aliases asks for
      // 3. These are definitions, not placed symbols, so the library skips the sums below.
      std::size_t expected = 0;
      for (const auto& component : c.design.components) expected += 1 + component.aliases.size();
      EXPECT_GE(counts.value("symbols", 0u), expected);
      continue;
    }
    // The sums use the kicadts figures, so they must first agree with the plain reading; otherwise
    // an item dropped in parsing would look like one never written.
    EXPECT_EQ(counts, plain) << "a reader dropped items of " << report.value("file", "");
    symbols += counts.value("symbols", 0u);
    wires += counts.value("wires", 0u);
    junctions += counts.value("junctions", 0u);
    labels += counts.value("labels", 0u);
  }
  EXPECT_EQ(symbols, Count(c.design, [](const auto& s) { return s.symbols.size(); }));
  EXPECT_GE(wires, Count(c.design, [](const auto& s) { return s.wires.size(); }));
  EXPECT_GE(junctions, Count(c.design, [](const auto& s) { return s.junctions.size(); }));
  // Every port asks for a label, a wire only if it shows its name: two ports and five wires, three
  // of them named, ask for at least 5.
  EXPECT_GE(labels, Count(c.design, [](const auto& s) {
              std::size_t shown = s.ports.size();
              for (const auto& w : s.wires) shown += w.showName ? 1 : 0;
              return shown;
            }));
}

// The nets of the written schematic by KiCad's rules are the P-CAD netlist's, pin for pin.
TEST_P(SchematicSample, KiCadConnectivityIsThePcadNetlist) {
  testsupport::TempFolder scratch(std::string("schnets-") + GetParam().second);
  const Converted c = Convert(scratch, Source(GetParam().first), GetParam().second);
  testsupport::KiCadSchematicNets kicad(c.folder / (c.name + ".kicad_sch"));
  std::set<std::string> existing;
  std::set<std::set<std::string>> written;
  // Every pin goes into existing, even one that is alone on its net, while written keeps nets of
  // two or more pins. The P-CAD side is cut the same way below, so an unconnected pin is no
  // difference.
  for (auto& net : kicad.Nets()) {
    existing.insert(net.begin(), net.end());
    if (net.size() > 1) written.insert(net);
  }
  std::set<std::set<std::string>> expected;
  std::size_t missing = 0;
  for (const auto& net : c.design.nets) {
    std::set<std::string> pins;
    for (const auto& [ref, pin] : net.nodes) {
      // A power symbol's pin is its net's name, not a pin of the netlist.
      if (kicad.PowerReferences().count("#" + ref)) continue;
      // Must have the same form as the strings from Nets(), or every pin would count as missing:
      // pin 3 of U1 is U1:3.
      const std::string key = ref + ":" + pin;
      if (existing.count(key)) {
        pins.insert(key);
      } else {
        // A lost pin is counted here and left out of its net, so the remaining pins can still
        // match and the loss is not reported a second time as a changed net.
        ++missing;
      }
    }
    // Tested after the filtering: a net of one component pin and one power pin shrinks to a single
    // pin and is dropped.
    if (pins.size() > 1) expected.insert(pins);
  }
  EXPECT_EQ(missing, 0u) << "netlist pins that the schematic lacks";
  std::vector<std::string> differences;
  for (const auto& net : expected) {
    if (!written.count(net)) {
      std::string text = "P-CAD net {";
      for (const auto& pin : net) text += pin + " ";
      text += "} in KiCad:";
      for (const auto& other : written) {
        // Finds the counterpart by the net's first pin in string order, which exists because only
        // sets of two or more were inserted. If {U1:1 U2:3 U3:5 U4:2} was split in half, this
        // shows the half with U1:1 and the loop below reports the other.
        if (other.count(*net.begin())) {
          text += " {";
          for (const auto& pin : other) text += pin + " ";
          text += "}";
        }
      }
      differences.push_back(text);
    }
  }
  // The reverse direction names nets that exist only in KiCad. Two P-CAD nets merged into one give
  // three differences: two from the loop above and one from here.
  for (const auto& net : written) {
    if (!expected.count(net))
      differences.push_back("KiCad net not in P-CAD: " + *net.begin() + " (" +
                            std::to_string(net.size()) + " pins)");
  }
  std::string text;
  // Twenty lines at most keep a badly broken conversion readable; the full number is still
  // printed.
  for (std::size_t i = 0; i < differences.size() && i < 20; ++i) text += differences[i] + "\n";
  EXPECT_TRUE(differences.empty()) << differences.size() << " differences:\n" << text;
}

INSTANTIATE_TEST_SUITE_P(Samples, SchematicSample,
                         testing::Values(std::pair{"a600_a600_8mb_2008.sch", "A600_A600_8MB_2008"},
                                         std::pair{"rbsc_carnivore2.sch", "RBSC_CARNIVORE2"},
                                         std::pair{"i8048_8048_board.SCH", "I8048_8048_BOARD"},
                                         std::pair{"kicad-schematic/two_sheets.sch", "TWO_SHEETS"}),
                         [](const auto& info) { return std::string(info.param.second); });

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Takes the same kind of pair as SchematicSample, but here the output name may hold a dot.
class SymbolLibrarySample : public testing::TestWithParam<std::pair<const char*, const char*>> {};

// Every reader accepts the library, with one symbol per component and alias
// and every component pin.
TEST_P(SymbolLibrarySample, ReadersAcceptItWithTheSourceCounts) {
  testsupport::TempFolder scratch(std::string("symsample-") + GetParam().second);
  const Converted c = Convert(scratch, Source(GetParam().first), GetParam().second);
  const fs::path library = c.folder / (c.name + ".kicad_sym");
  ASSERT_TRUE(fs::exists(library));
  std::size_t symbols = 0;
  std::size_t pins = 0;
  for (const auto& component : c.design.components) {
    symbols += 1 + component.aliases.size();
    // An alias repeats the pins of its component: 8 pins and two aliases make 24.
    pins += component.pins.size() * (1 + component.aliases.size());
  }
  for (const auto& report : testsupport::ReadWithKiCadReaders({library}, scratch.Path())) {
    EXPECT_EQ(testsupport::RefusingReaders(report), "");
    // For a library alone the counts must match exactly, where the schematic test accepts extra
    // symbols.
    EXPECT_EQ(report["consumers"]["kicadts"]["counts"].value("symbols", 0u), symbols);
    EXPECT_EQ(report["plain_reading"]["counts"].value("symbols", 0u), symbols);
    EXPECT_EQ(report["consumers"]["kicad-to-circuit-json"]["counts"].value("ports", 0u), pins);
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SymbolLibrarySample,
                         testing::Values(std::pair{"mbit_Modulebit_open_Eagle.sym.lia",
                                                   "MBIT_MODULEBIT_OPEN_EAGLE.SYM"},
                                         std::pair{"ghzsig_ul_ds.lia", "GHZSIG_UL_DS"},
                                         std::pair{"kicad-schematic/alias.lia", "ALIAS"}),
                         [](const auto& info) {
                           // GoogleTest allows no dot in a test name, so
                           // MBIT_MODULEBIT_OPEN_EAGLE.SYM is shown with an underscore. Only this
                           // copy changes; the parameter keeps the dot that the file names need.
                           std::string name = info.param.second;
                           for (char& ch : name) {
                             if (ch == '.') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace velmora
