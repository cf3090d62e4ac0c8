// The indexed reconstruction against the literal one on random sheets: both
// must append the same junctions in the same order.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "output/XmlFile.h"
#include "pcad/Diagnostics.h"
#include "pcad/LoadInputFile.h"
#include "pcad/StatusLine.h"
#include "schematic/JunctionReconstruction.h"
#include "schematic/JunctionReference.h"
#include "schematic/ObjectVisit.h"
#include "schematic/ProcessXMLToSCH.h"
#include "schematic/THSCH.h"
#include "schematic/THSCHSymbol.h"

namespace velmora::schematic {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The sheet's objects as text, one per line, so a mismatch shows where.
std::string Describe(const THSCH& sheet) {
  std::ostringstream out;
  for (const auto& object : sheet.Objects) {
    out << static_cast<int>(object->ObjectKind) << ' ' << object->PositionX << ' '
        << object->PositionY;
    // The net is quoted so that an empty name still shows, as ''. Objects of other kinds end after
    // their position.
    if (const auto* line = dynamic_cast<const THSCHLine*>(object.get())) {
      out << ' ' << line->EndX << ' ' << line->EndY << " '" << line->NetName << "'";
    } else if (const auto* junction = dynamic_cast<const THSCHJunction*>(object.get())) {
      out << " '" << junction->NetName << "'";
    }
    out << '\n';
  }
  return out.str();
}

// A copy of each wire and junction; any other object becomes a symbol at its place.
THSCH Copy(const THSCH& sheet) {
  using Copied = std::unique_ptr<THSCHComponent>;
  THSCH copy;
  for (const auto& object : sheet.Objects) {
    // The objects are held by unique_ptr, so the sheet is rebuilt one object at a time. Overload
    // resolution prefers the line and junction lambdas; whatever else derives from THSCHComponent
    // falls to the last one. The spelled-out return type gives all three the same result type.
    copy.Objects.push_back(Visit(*object, pcad::Overloaded{
                                              [](const THSCHLine& line) -> Copied {
                                                return std::make_unique<THSCHLine>(line);
                                              },
                                              [](const THSCHJunction& junction) -> Copied {
                                                return std::make_unique<THSCHJunction>(junction);
                                              },
                                              [](const THSCHComponent& other) -> Copied {
                                                auto c = std::make_unique<THSCHSymbol>();
                                                c->PositionX = other.PositionX;
                                                c->PositionY = other.PositionY;
                                                return c;
                                              },
                                          }));
  }
  return copy;
}

// Reconstructs on two copies of sheet, indexed and literal, and compares them;
// returns the number of junctions found.
std::size_t ExpectSameJunctions(const THSCH& sheet, const std::string& what) {
  // Both functions append to the sheet they are given, so each needs its own copy; the second
  // would otherwise start from the first one's junctions.
  THSCH fast = Copy(sheet);
  THSCH literal = Copy(sheet);
  ReconstructJunctions(fast);
  reference::ReconstructJunctions(literal);
  const std::string expected = Describe(literal);
  EXPECT_EQ(Describe(fast), expected) << what << "\nsheet:\n" << Describe(sheet);
  return literal.Objects.size() - sheet.Objects.size();
}

// Selects the coordinates RandomSheet draws. Slanted is also the one layout that forces no line to
// be horizontal or vertical.
enum class Layout { SmallGrid, ScaledGrid, Slanted, Extreme };

// A random sheet of a few dozen lines packed so tightly that T's, corners,
// collinear touching wires, crossings of several nets and point-long lines are
// common. Extreme puts the points near the ends of the 32-bit range.
THSCH RandomSheet(std::mt19937& random, Layout layout) {
  // Both ends are included: pick(0, 6) takes a draw modulo 7. hi - lo + 1 must stay positive and
  // within 32 bits, as it does for the small ranges used here. The standard fixes the numbers
  // mt19937 gives for a seed but not the results of its distributions, so a plain modulo repeats
  // the same sheets with any library.
  const auto pick = [&](std::int32_t lo, std::int32_t hi) {
    return lo + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(hi - lo + 1));
  };
  const std::int32_t extremes[] = {kMin, kMin + 1, kMin + 2, -1, 0, 1, kMax - 2, kMax - 1, kMax};
  const auto coordinate = [&]() -> std::int32_t {
    switch (layout) {
      case Layout::SmallGrid:
        return pick(0, 6);
      case Layout::ScaledGrid:
        return -500 + 100 * pick(0, 10);
      case Layout::Slanted:
        return pick(-20, 20);
      case Layout::Extreme:
        // About one draw in three takes a listed extreme. The others step up from kMin, giving
        // -2147483648, -1073741825, -2, 1073741821 or 2147483644. The product is formed in 64 bits
        // because four steps make 4294967292, too much for 32.
        return pick(0, 2) == 0
                   ? extremes[pick(0, 8)]
                   : static_cast<std::int32_t>(kMin + std::int64_t{pick(0, 4)} * 1073741823);
    }
    return 0;
  };
  const char* const names[] = {"", "A", "B", "C"};
  // Lines use the first netCount names. With 1 they are all unnamed and form a single net; larger
  // counts let a foreign net pass through a crossing.
  const std::int32_t netCount = pick(1, 4);
  const std::int32_t count = pick(2, 40);
  THSCH sheet;
  for (std::int32_t i = 0; i < count; ++i) {
    // About one object in ten is a junction already present, so both versions also meet objects
    // that are not lines.
    if (pick(0, 9) == 0) {
      auto other = std::make_unique<THSCHJunction>();
      other->PositionX = coordinate();
      other->PositionY = coordinate();
      sheet.Objects.push_back(std::move(other));
      continue;
    }
    auto line = std::make_unique<THSCHLine>();
    line->LineType = 'W';
    line->PositionX = coordinate();
    line->PositionY = coordinate();
    // Outside Slanted, 0 to 3 makes a horizontal line, 4 to 7 a vertical one, and 8 or 9 leaves
    // both ends free. Equal ends are not excluded, which is where point-long lines come from.
    const std::int32_t shape = pick(0, 9);
    if (layout != Layout::Slanted && shape < 4) {
      line->EndX = coordinate();
      line->EndY = line->PositionY;
    } else if (layout != Layout::Slanted && shape < 8) {
      line->EndX = line->PositionX;
      line->EndY = coordinate();
    } else {
      line->EndX = coordinate();
      line->EndY = coordinate();
    }
    line->NetName = names[pick(0, netCount - 1)];
    sheet.Objects.push_back(std::move(line));
  }
  return sheet;
}

TEST(JunctionReference, RandomSheetsGiveTheLiteralJunctions) {
  struct Run {
    Layout layout;
    const char* name;
    int sheets;
  };
  const Run runs[] = {{Layout::SmallGrid, "small grid", 200},
                      {Layout::ScaledGrid, "scaled grid", 100},
                      {Layout::Slanted, "slanted", 100},
                      {Layout::Extreme, "extreme", 100}};
  // One generator runs through all the layouts, so a sheet depends on every draw before it.
  // Changing the number of sheets in a run changes the sheets of the runs after it.
  std::mt19937 random(20240611);
  for (const Run& run : runs) {
    std::size_t junctions = 0;
    for (int i = 0; i < run.sheets; ++i) {
      junctions += ExpectSameJunctions(RandomSheet(random, run.layout),
                                       std::string(run.name) + " sheet " + std::to_string(i));
    }
    // A comparison where nothing is found would prove little.
    EXPECT_GT(junctions, static_cast<std::size_t>(run.sheets)) << run.name;
  }
}

TEST(JunctionReference, WiringSheetsGiveTheLiteralJunctions) {
  for (std::uint32_t seed : {1u, 2u}) {
    const THSCH sheet = reference::MakeWiringSheet(2000, seed);
    EXPECT_GT(ExpectSameJunctions(sheet, "wiring sheet " + std::to_string(seed)), 1000u);
  }
}

TEST(JunctionReference, SampleSheetWithoutItsJunctionsGivesTheLiteralJunctions) {
  // The sample's wires as the loader places them, its own junctions taken out.
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / "junction_reference_sample";
  std::filesystem::create_directories(dir);
  const std::filesystem::path input = dir / "rbsc_carnivore2.sch";
  // Overwriting lets the test run again while the files of an earlier run are still there.
  std::filesystem::copy_file(std::filesystem::path(VELMORA_SAMPLES) / "rbsc_carnivore2.sch", input,
                             std::filesystem::copy_options::overwrite_existing);
  pcad::SilentStatusLine status;
  pcad::CollectingDiagnostics diagnostics;
  pcad::TokenList tokens = pcad::LoadInputFile(status, input.string());
  const std::string xml = (dir / "RBSC_CARNIVORE2.XML").string();
  // The tokens go to disk as XML and the sheet is read back from that file, so this step must come
  // before ProcessXMLToSCH.
  output::TextToXML(status, xml, tokens);
  const auto loaded = ProcessXMLToSCH(status, xml, diagnostics, nullptr);
  THSCH sheet;
  for (auto& object : loaded->Objects) {
    // Junctions and all other kinds are dropped, and the rest keep their order. Moving leaves null
    // pointers behind in loaded, which is not used after this loop.
    if (object->ObjectKind == Kind::Line || object->ObjectKind == Kind::Symbol) {
      sheet.Objects.push_back(std::move(object));
    }
  }
  EXPECT_GT(ExpectSameJunctions(sheet, "rbsc_carnivore2.sch"), 100u);
}

}  // namespace
}  // namespace velmora::schematic
