// The board's copper pour fills, worked out on several threads before the
// load reaches them. The load itself stays one walk in document order: it
// takes each island's fill from here, emits its warnings and applies the fill
// budget exactly where and as it would have filled the island itself, so the
// board and every warning are the same for any number of threads.
#include <algorithm>
#include <utility>
#include <vector>

#include "board/BoardLoader.h"
#include "board/ReadSupport.h"
#include "pcad/Error.h"
#include "pcad/Numbers.h"
#include "pcad/ParallelFor.h"

namespace velmora::board {

namespace {

// One island to fill ahead with what its pour gives it.
struct AheadJob {
  pugi::xml_node island;
  std::string_view pourType;
  pugi::xml_node spacing;
};

// The island's outline and cutouts as the load reads them; false when a
// number cannot be read (the load then reports it itself).
bool ReadIslandRings(pugi::xml_node island, std::string_view units, std::vector<TVertex>& outline,
                     std::vector<std::vector<TVertex>>& cutouts) {
  const auto read = [&](pugi::xml_node element, std::vector<TVertex>& target) {
    for (pugi::xml_node pt : element.children("pt")) {
      TVertex vertex;
      pcad::SetDoublePosition(pcad::ElementText(pt), units, BoardLoader::kMode, vertex.X, vertex.Y);
      target.push_back(vertex);
    }
  };
  try {
    read(island.child("islandOutline"), outline);
    for (pugi::xml_node cutout = island.child("cutout"); cutout; cutout = NextElement(cutout)) {
      if (pugi::xml_node cutoutOutline = cutout.child("cutoutOutline")) {
        read(cutoutOutline, cutouts.emplace_back());
      }
    }
  } catch (const pcad::Error&) {
    return false;
  }
  return true;
}

}  // namespace

void BoardLoader::FillPoursAhead(pugi::xml_node contents) {
  // The islands in the order the load meets them, with their pour's upper-case type.
  std::vector<std::string> pourTypes;
  std::vector<std::pair<pugi::xml_node, std::size_t>> islands;
  std::vector<pugi::xml_node> spacings;
  if (contents.child("layerNumRef")) {
    for (pugi::xml_node pour = contents.child("copperPour95"); pour;
         pour = pour.next_sibling("copperPour95")) {
      const pugi::xml_node pourType = pour.child("pourType");
      if (!pourType || !pour.child("pcbPoly")) continue;
      pourTypes.push_back(pcad::AsciiUpper(pcad::TrimLeftBlanks(pcad::ElementText(pourType))));
      spacings.push_back(pour.child("pourSpacing"));
      for (pugi::xml_node island = pour.child("island"); island; island = NextElement(island)) {
        if (island.child("islandOutline")) islands.emplace_back(island, pourTypes.size() - 1);
      }
    }
  }
  if (islands.empty()) return;
  unsigned threads = pcad::ThreadCount(mThreads);

  std::vector<AdvanceFill> fills(islands.size());
  std::vector<char> ready(islands.size(), 0);
  pcad::ParallelFor(islands.size(), threads, [&](std::size_t k) {
    const auto [island, pour] = islands[k];
    std::vector<TVertex> outline;
    std::vector<std::vector<TVertex>> cutouts;
    if (!ReadIslandRings(island, mBoard.Units, outline, cutouts)) return;
    std::int32_t spacing = 0;
    if (pugi::xml_node s = spacings[pour]) {
      try {
        spacing = pcad::SetWidth(pcad::ElementText(s), mBoard.Units, kMode);
      } catch (const pcad::Error&) {
        return;
      }
    }
    try {
      fills[k].prepared =
          PrepareIslandFill(outline, cutouts, static_cast<double>(spacing), pourTypes[pour]);
      ready[k] = 1;
    } catch (...) {
      // The load fills this island itself and meets the failure there.
    }
  });

  // The islands to hatch: those that fit the scan line budget taken in order.
  // The load may still skip some (a pour over budget loses its later islands)
  // and then meet others that fit after all; it hatches those itself.
  std::vector<std::size_t> hatch;
  double scanLines = mFillBudget.scanLines;
  for (std::size_t k = 0; k < fills.size(); ++k) {
    if (!ready[k] || !fills[k].prepared.Hatch) continue;
    if (fills[k].prepared.ScanLines > scanLines) continue;
    scanLines -= fills[k].prepared.ScanLines;
    hatch.push_back(k);
  }
  // No island may take more than the whole budget's segments and one.
  const std::size_t segmentLimit =
      mFillBudget.segments == SIZE_MAX ? SIZE_MAX : mFillBudget.segments + 1;
  pcad::ParallelFor(hatch.size(), threads, [&](std::size_t h) {
    AdvanceFill& fill = fills[hatch[h]];
    try {
      HatchIslandFill(fill.prepared, fill.segments, 0, 0, 0, segmentLimit);
    } catch (...) {
      fill.error = std::current_exception();
      fill.errorAt = fill.segments.size();
    }
    fill.hatched = true;
    fill.segments.shrink_to_fit();
    fill.prepared.Outline = {};
    fill.prepared.Cutouts = {};
  });
  for (std::size_t k = 0; k < fills.size(); ++k) {
    if (ready[k]) mAdvanceFills.emplace(islands[k].first.internal_object(), std::move(fills[k]));
  }
}

bool BoardLoader::FillIsland(pugi::xml_node island, const std::vector<TVertex>& outline,
                             const std::vector<std::vector<TVertex>>& cutouts,
                             std::vector<TFillSegment>& fillLines, std::int32_t spacing,
                             std::int32_t width, const std::string& pourType,
                             std::int32_t kicadLayer, std::int32_t timeStamp,
                             pcad::Diagnostics& diagnostics) {
  const auto found = mAdvanceFills.find(island.internal_object());
  if (found == mAdvanceFills.end()) {
    return FillCopperPour(outline, cutouts, fillLines, static_cast<double>(spacing), width,
                          pourType, kicadLayer, timeStamp, diagnostics, {}, &mFillBudget);
  }
  AdvanceFill fill = std::move(found->second);
  mAdvanceFills.erase(found);
  // From here as FillCopperPour with the budget.
  for (const std::string& what : fill.prepared.Warnings) diagnostics.Warning(what);
  if (!fill.prepared.Hatch) return true;
  if (fill.prepared.ScanLines > mFillBudget.scanLines) return false;
  mFillBudget.scanLines -= fill.prepared.ScanLines;
  if (!fill.hatched) {
    const std::size_t first = fillLines.size();
    HatchIslandFill(fill.prepared, fillLines, width, kicadLayer, timeStamp,
                    first + mFillBudget.segments + 1);
    const std::size_t added = fillLines.size() - first;
    if (added > mFillBudget.segments) {
      fillLines.resize(first);
      return false;
    }
    mFillBudget.segments -= added;
    return true;
  }
  // Hatching one island on its own stops at its segment limit before it would
  // reach a segment past it, so an error there only counts below the limit.
  if (fill.error && fill.errorAt <= mFillBudget.segments) std::rethrow_exception(fill.error);
  if (fill.error || fill.segments.size() > mFillBudget.segments) return false;
  mFillBudget.segments -= fill.segments.size();
  const auto take = [&](TFillSegment& segment) {
    segment.Width = width;
    segment.KiCadLayer = kicadLayer;
    segment.TimeStamp = timeStamp;
  };
  // A pour's first island hands over its storage; later ones are appended.
  if (fillLines.empty()) {
    fillLines = std::move(fill.segments);
    for (TFillSegment& segment : fillLines) take(segment);
    return true;
  }
  // Grown as the one-thread hatching grows it: a pour of many islands must
  // not move its whole fill for each one.
  const std::size_t needed = fillLines.size() + fill.segments.size();
  if (needed > fillLines.capacity()) {
    fillLines.reserve(std::max(needed, 2 * fillLines.capacity()));
  }
  for (TFillSegment segment : fill.segments) {
    take(segment);
    fillLines.push_back(segment);
  }
  return true;
}

}  // namespace velmora::board
