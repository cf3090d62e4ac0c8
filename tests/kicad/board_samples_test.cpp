// The native files of every real sample board and of the sample footprint
// library, read by the third-party KiCad readers: every reader accepts them,
// and their counts equal what the P-CAD design holds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "board/ObjectVisit.h"
#include "kicad/BoardSupport.h"
#include "kicad/modern/TextEncoding.h"
#include "support/CliRunner.h"
#include "support/KiCadReaders.h"
#include "support/SExprTree.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempFolder;

struct Expected {
  int footprints = 0, pads = 0, nets = 0, tracks = 0, vias = 0, zones = 0, filledAreas = 0;
};

bool OnCopper(const board::THPCBComponent& o) { return o.KiCadLayer == 0 || o.KiCadLayer == 15; }

// What the model of the P-CAD design holds, counted as KiCad counts it.
Expected ExpectedOf(const board::THPCB& board) {
  // These are the counts that the kicadts and kicad-to-circuit-json reports must reproduce, so the
  // rules below follow how the native files represent an object, not how many objects the model
  // holds.
  Expected e;
  // A set, because the same net is usually named both in the netlist and by the objects on it, and
  // must count once. A name found only on an object counts too.
  std::set<std::string> nets;
  for (const auto& net : board.Nets) nets.insert(net->Name);
  const auto netOf = [&](const board::THPCBComponent& o) {
    // An empty name means the object is on no net. Inserting it would count the unnamed net twice,
    // since that one is added at the end.
    if (!o.NetName.empty()) nets.insert(o.NetName);
  };
  for (const auto& o : board.Objects) {
    netOf(*o);
    // Visit picks the handler for the object's actual type. Kinds without a handler of their own,
    // such as texts, fall to the last one and add nothing.
    board::Visit(*o, pcad::Overloaded{
                         [&](const board::THPCBModule& module) {
                           ++e.footprints;
                           for (const auto& child : module.Objects) {
                             // A via inside a footprint is written as an unnumbered pad, so it
                             // counts under pads and not under vias.
                             if (child->ObjectKind == board::Kind::Pad ||
                                 child->ObjectKind == board::Kind::Via) {
                               ++e.pads;
                               netOf(*child);
                             }
                           }
                         },
                         [&](const board::THPCBLine& line) {
                           if (OnCopper(line)) ++e.tracks;
                         },
                         [&](const board::THPCBArc& arc) {
                           if (!OnCopper(arc)) return;
                           // The radius is the distance from the centre (Position) to the start
                           // point.
                           const double r =
                               std::hypot(arc.StartX - arc.PositionX, arc.StartY - arc.PositionY);
                           // Angles are in tenths of a degree, so 3600 is a whole turn. An
                           // explicit end point away from the start overrides that: with an angle
                           // of 3600 and an end elsewhere the arc counts as an open one.
                           const bool full =
                               std::abs(arc.Angle) >= 3600 &&
                               !(arc.HasEnd && (arc.EndX != arc.StartX || arc.EndY != arc.StartY));
                           // A full circle counts as two tracks, an open arc as one. Arcs with a
                           // radius below 0.5, or with neither an angle nor an end point, count as
                           // none.
                           if (r >= 0.5 && (arc.Angle != 0 || arc.HasEnd)) e.tracks += full ? 2 : 1;
                         },
                         [&](const board::THPCBVia&) { ++e.vias; },
                         [&](const board::THPCBCopperPour& pour) {
                           // The pour is one zone whatever its number of islands, even with none.
                           // Islands are counted apart, and one with fewer than three outline
                           // points encloses no area.
                           ++e.zones;
                           for (const auto& island : pour.Islands) {
                             if (island.Outline.size() >= 3) ++e.filledAreas;
                           }
                         },
                         [](const board::THPCBComponent&) {},
                     });
  }
  // A free pad becomes a footprint holding just that pad, so it adds one to both counts.
  e.footprints += static_cast<int>(board.FreePads.size());
  e.pads += static_cast<int>(board.FreePads.size());
  for (const auto& pad : board.FreePads) netOf(*pad);
  // Keep-outs are zones too, but have no filled areas.
  e.zones += static_cast<int>(board.KeepOuts.size());
  // The one extra is the unnamed net with code 0. A design with nets A and B therefore expects 3.
  e.nets = static_cast<int>(nets.size()) + 1;
  return e;
}

std::vector<fs::path> SampleBoards() {
  std::vector<fs::path> boards;
  for (const auto& entry : fs::directory_iterator(VELMORA_SAMPLES)) {
    const std::string ext = entry.path().extension().string();
    // The comparison is case-sensitive, so these two spellings are the ones picked up.
    if (ext == ".pcb" || ext == ".PCB") boards.push_back(entry.path());
  }
  // A directory is listed in no fixed order; sorting makes runs repeatable.
  std::sort(boards.begin(), boards.end());
  return boards;
}

// Copies sample into dir and converts it to the native files there.
void ConvertNatively(const fs::path& sample, const TempFolder& dir) {
  // The conversion works on a copy, so that its outputs land in the temporary folder and not among
  // the samples.
  const fs::path copy = dir / sample.filename().string();
  fs::copy_file(sample, copy);
  const auto r = testsupport::RunCli({"board", "-q", "--format=kicad", copy.string()}, dir.Path());
  // A failed ASSERT leaves only this function, which is why callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

TEST(KiCadBoardSamples, EveryReaderAcceptsEveryBoardWithTheDesignsCounts) {
  const std::vector<fs::path> boards = SampleBoards();
  // Without this check an empty samples folder would let the loop below pass without testing
  // anything.
  ASSERT_GE(boards.size(), 4u) << "samples in " << VELMORA_SAMPLES;
  for (const fs::path& sample : boards) {
    SCOPED_TRACE(sample.filename().string());
    TempFolder dir("kicad-board-samples");
    ASSERT_NO_FATAL_FAILURE(ConvertNatively(sample, dir));
    const std::string stem = testsupport::UpperStem(sample);
    const fs::path written = dir / (stem + ".kicad_pcb");
    // The model is built from the same copy that was converted, with its XML under a name of its
    // own in the temporary folder.
    const auto board =
        testsupport::LoadBoardModel(dir / sample.filename().string(), dir / "MODEL.XML");
    const Expected e = ExpectedOf(*board);

    const auto reports = testsupport::ReadWithKiCadReaders({written}, dir.Path());
    ASSERT_EQ(reports.size(), 1u);
    const auto& report = reports[0];
    EXPECT_EQ(testsupport::RefusingReaders(report), "");
    const auto& kicadts = report["consumers"]["kicadts"]["counts"];
    const auto& circuit = report["consumers"]["kicad-to-circuit-json"]["counts"];
    const auto& plain = report["plain_reading"]["counts"];
    EXPECT_EQ(kicadts, plain) << "kicadts dropped something";
    // The default of -1 can never equal an expected count, so a count absent from the report fails
    // instead of passing as zero.
    EXPECT_EQ(kicadts.value("footprints", -1), e.footprints);
    EXPECT_EQ(kicadts.value("pads", -1), e.pads);
    EXPECT_EQ(kicadts.value("nets", -1), e.nets);
    EXPECT_EQ(kicadts.value("tracks", -1), e.tracks);
    EXPECT_EQ(kicadts.value("vias", -1), e.vias);
    EXPECT_EQ(kicadts.value("zones", -1), e.zones);
    EXPECT_EQ(circuit.value("footprints", -1), e.footprints);
    EXPECT_EQ(circuit.value("vias", -1), e.vias);
    // This reader's pours are compared with the filled islands, not with the zones: a pour with
    // two islands expects 2 here and 1 above.
    EXPECT_EQ(circuit.value("copper_pours", -1), e.filledAreas);
  }
}

// Every pad of the native board is on the net that the P-CAD netlist gives
// its component's pin (the last net naming a pin wins, as in P-CAD's reading).
TEST(KiCadBoardSamples, EveryPadIsOnTheNetOfItsPin) {
  for (const fs::path& sample : SampleBoards()) {
    SCOPED_TRACE(sample.filename().string());
    TempFolder dir("kicad-board-pad-nets");
    ASSERT_NO_FATAL_FAILURE(ConvertNatively(sample, dir));
    std::string fileText;
    const auto board =
        testsupport::LoadBoardModel(dir / sample.filename().string(), dir / "MODEL.XML", &fileText);
    // Names in the model are still in the file's own code page, while the written board is UTF-8.
    // Both sides can be compared only after converting with the encoding chosen from the file's
    // text.
    const auto encoding = kicad::TextEncoding::Choose("auto", fileText);
    std::map<std::pair<std::string, std::string>, std::string> pinNets;
    for (const auto& net : board->Nets) {
      for (const auto& node : net->Nodes) {
        pinNets[{encoding.ToUtf8(node.RefDes), encoding.ToUtf8(node.PinName)}] =
            encoding.ToUtf8(net->Name);
      }
    }
    const testsupport::SExpr pcb =
        testsupport::ParseSExpr(ReadFile(dir / (testsupport::UpperStem(sample) + ".kicad_pcb")));
    int padsOnNets = 0;
    for (const testsupport::SExpr* footprint : pcb.Children("footprint")) {
      std::string reference;
      for (const testsupport::SExpr* p : footprint->Children("property")) {
        if (p->Text(1) == "Reference") reference = p->Text(2);
      }
      for (const testsupport::SExpr* pad : footprint->Children("pad")) {
        const testsupport::SExpr* net = pad->Child("net");
        // The net's name is the third element, after the tag and the code. A pad without a net
        // gives an empty string, which is also what a pin absent from the netlist expects.
        const std::string written = net ? net->Text(2) : std::string();
        const auto it = pinNets.find({reference, pad->Text(1)});
        // Free pads and the vias of footprints (unnumbered pads) carry their own nets.
        if (footprint->Text(1).ends_with(":FreePad") || pad->Text(1).empty()) continue;
        EXPECT_EQ(written, it == pinNets.end() ? std::string() : it->second)
            << "pad " << pad->Text(1) << " of " << reference;
        if (!written.empty()) ++padsOnNets;
      }
    }
    // Pads without nets match pins without nets, so a board that lost all its nets on both sides
    // would pass the comparison; this demands at least one real match.
    EXPECT_GT(padsOnNets, 0);
  }
}

// The footprint library's native folder: one file per footprint, each read by
// every reader (kicad-component-converter included) with its pads.
TEST(KiCadBoardSamples, FootprintLibraryGivesOneAcceptedFilePerFootprint) {
  const fs::path sample = fs::path(VELMORA_SAMPLES) / "ghzsig_ul_ds.lia";
  TempFolder dir("kicad-board-lia");
  ASSERT_NO_FATAL_FAILURE(ConvertNatively(sample, dir));
  const auto library =
      testsupport::LoadBoardModel(dir / sample.filename().string(), dir / "MODEL.XML");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir / "GHZSIG_UL_DS.pretty"))
    files.push_back(entry.path());
  std::vector<int> pads;
  for (const auto& o : library->Objects) {
    board::Visit(*o, pcad::Overloaded{
                         [&](const board::THPCBModule& module) {
                           int n = 0;
                           for (const auto& child : module.Objects) {
                             // Each comparison adds 0 or 1. Vias count as pads here for the same
                             // reason as on a board.
                             n += child->ObjectKind == board::Kind::Pad ||
                                  child->ObjectKind == board::Kind::Via;
                           }
                           pads.push_back(n);
                         },
                         [](const board::THPCBComponent&) {},
                     });
  }
  // One file for each footprint in the library: two footprints written under one name would leave
  // a file too few.
  ASSERT_EQ(files.size(), pads.size());
  const auto reports = testsupport::ReadWithKiCadReaders(files, dir.Path());
  // The loop below indexes the reports, so their number has to be settled first.
  ASSERT_EQ(reports.size(), files.size());
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(testsupport::RefusingReaders(reports[i]), "");
    EXPECT_EQ(reports[i]["consumers"]["kicadts"]["counts"].value("pads", -1), pads[i]);
    EXPECT_EQ(reports[i]["consumers"]["kicad-component-converter"]["counts"].value("pads", -1),
              pads[i]);
  }
}

}  // namespace
}  // namespace velmora
