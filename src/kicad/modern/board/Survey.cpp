#include "kicad/modern/board/Survey.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "board/ObjectVisit.h"
#include "kicad/modern/board/Prefetch.h"

namespace velmora::kicad::pcb {

namespace {

// The layer numbers used; most are small, so those are marked in a table.
class UsedLayers {
 public:
  void Insert(std::int32_t n) {
    if (n >= 0 && n < kSmall) {
      mSmall[static_cast<std::size_t>(n)] = true;
    } else {
      mOther.insert(n);
    }
  }
  // Pad and via shapes carry the layers of a pad; a via's shapes are its
  // style's, so the first via of a style tells.
  void InsertShapesOf(const board::THPCBPad& pad) {
    if (pad.ObjectKind == board::Kind::Via && !mViaStyles.insert(pad.StyleName).second) return;
    for (const auto& shape : pad.Shapes) Insert(shape->PCadLayer);
  }
  // Footprints, pads and vias carry no layer of their own.
  void InsertOf(const board::THPCBComponent& object) {
    board::Visit(object, pcad::Overloaded{
                             [&](const board::THPCBPad& pad) { InsertShapesOf(pad); },
                             [](const board::THPCBModule&) {},
                             [&](const board::THPCBComponent& other) { Insert(other.PCadLayer); },
                         });
  }
  // Takes the layers other has marked.
  void Merge(const UsedLayers& other) {
    for (std::size_t n = 0; n < mSmall.size(); ++n) {
      if (other.mSmall[n]) mSmall[n] = true;
    }
    mOther.insert(other.mOther.begin(), other.mOther.end());
    mViaStyles.insert(other.mViaStyles.begin(), other.mViaStyles.end());
  }
  std::set<std::int32_t> All() const {
    std::set<std::int32_t> all = mOther;
    for (std::int32_t n = 0; n < kSmall; ++n) {
      if (mSmall[static_cast<std::size_t>(n)]) all.insert(n);
    }
    return all;
  }

 private:
  static constexpr std::int32_t kSmall = 256;
  std::vector<bool> mSmall = std::vector<bool>(kSmall, false);
  std::set<std::int32_t> mOther;
  std::set<std::string> mViaStyles;
};

}  // namespace

namespace {

// What one run of the board's objects tells: the names its objects give that
// the netlist lacks, each the first time in the run, and its footprints at
// their places among them (a footprint's vias may give names of their own,
// known once the first footprint of each pattern has been looked at).
struct RunSurvey {
  // A name, or (name null) the place of a footprint.
  struct Entry {
    const std::string* name;
    const board::THPCBModule* module;
  };
  std::vector<Entry> entries;
  // The footprints, each with whether it holds a via.
  std::vector<std::pair<const board::THPCBModule*, bool>> footprints;
  UsedLayers used;
  bool hasObjects = false;
  std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Looks at objects [begin, end); names that nets holds already are left out.
void SurveyRun(const std::vector<std::unique_ptr<board::THPCBComponent>>& objects,
               std::size_t begin, std::size_t end, const NetTable& nets, RunSurvey& run) {
  std::unordered_set<std::string_view> named;
  const std::string* last = nullptr;
  for (std::size_t i = begin; i < end; ++i) {
    PrefetchAhead(objects, i);
    const board::THPCBComponent& object = *objects[i];
    if (!run.hasObjects) {
      run.hasObjects = true;
      run.minX = run.maxX = object.PositionX;
      run.minY = run.maxY = object.PositionY;
    }
    run.minX = std::min<std::int64_t>(run.minX, object.PositionX);
    run.maxX = std::max<std::int64_t>(run.maxX, object.PositionX);
    run.minY = std::min<std::int64_t>(run.minY, object.PositionY);
    run.maxY = std::max<std::int64_t>(run.maxY, object.PositionY);
    const std::string& name = object.NetName;
    if (!name.empty() && (last == nullptr || *last != name)) {
      last = &name;
      if (nets.CodeOf(name) == 0 && named.insert(name).second) {
        run.entries.push_back({&name, nullptr});
      }
    }
    const auto* module = board::Visit(
        object,
        pcad::Overloaded{
            [](const board::THPCBModule& m) { return &m; },
            [](const board::THPCBComponent&) -> const board::THPCBModule* { return nullptr; },
        });
    if (!module) {
      run.used.InsertOf(object);
      continue;
    }
    bool vias = false;
    for (const auto& child : module->Objects) vias = vias || child->ObjectKind == board::Kind::Via;
    run.footprints.emplace_back(module, vias);
    run.entries.push_back({nullptr, module});
  }
}

}  // namespace

BoardSurvey SurveyBoard(const board::THPCB& board, bool placed, NetTable& nets, WorkerPool& pool) {
  BoardSurvey survey;
  UsedLayers used;
  nets.Reserve(board.Nets.size());
  for (std::size_t i = 0; i < board.Nets.size(); ++i) {
    PrefetchAhead(board.Nets, i);
    nets.Add(board.Nets[i]->Name);
  }
  // The objects in runs on the pool's threads, told in board order.
  const auto& objects = board.Objects;
  constexpr std::size_t kRunObjects = 4096;
  const std::size_t runObjects =
      std::max(kRunObjects, (objects.size() + 4 * pool.Threads() - 1) / (4 * pool.Threads()));
  std::vector<RunSurvey> runs((objects.size() + runObjects - 1) / runObjects);
  pool.Run(runs.size(), [&](std::size_t k) {
    SurveyRun(objects, k * runObjects, std::min(objects.size(), (k + 1) * runObjects), nets,
              runs[k]);
  });
  // Whether a pattern's footprints hold vias, known from the first one of
  // each graphics variant (placements of one variant share their contents).
  std::map<std::pair<std::string_view, std::string_view>, bool> patternVias;
  // Footprints whose vias give names: every one in a library, else those of
  // a variant with vias.
  std::unordered_set<const board::THPCBModule*> withVias;
  for (RunSurvey& run : runs) {
    for (std::size_t i = 0; i < run.footprints.size(); ++i) {
      if (i + 16 < run.footprints.size()) Prefetch(run.footprints[i + 16].first);
      const auto [module, vias] = run.footprints[i];
      survey.footprints.push_back(module);
      const auto [known, first] = patternVias.try_emplace(
          std::pair<std::string_view, std::string_view>(module->PatternName, module->GraphicsName),
          false);
      if (first) {
        for (const auto& child : module->Objects) used.InsertOf(*child);
      }
      if (!first && placed && !known->second) continue;
      if (vias) {
        known->second = true;
        withVias.insert(module);
      }
    }
  }
  for (const RunSurvey& run : runs) {
    if (run.hasObjects) {
      if (!survey.hasObjects) {
        survey.hasObjects = true;
        survey.minX = run.minX;
        survey.maxX = run.maxX;
        survey.minY = run.minY;
        survey.maxY = run.maxY;
      }
      survey.minX = std::min(survey.minX, run.minX);
      survey.maxX = std::max(survey.maxX, run.maxX);
      survey.minY = std::min(survey.minY, run.minY);
      survey.maxY = std::max(survey.maxY, run.maxY);
    }
    used.Merge(run.used);
    for (const RunSurvey::Entry& entry : run.entries) {
      if (entry.name) {
        nets.Add(*entry.name);
        continue;
      }
      // A pad's net is a netlist name; only a footprint's vias name their own.
      if (!withVias.contains(entry.module)) continue;
      for (const auto& child : entry.module->Objects) {
        if (child->ObjectKind == board::Kind::Via) nets.Add(child->NetName);
      }
    }
  }
  for (const auto& pad : board.FreePads) {
    used.InsertOf(*pad);
    nets.Add(pad->NetName);
  }
  for (const auto& keepOut : board.KeepOuts) used.Insert(keepOut->PCadLayer);
  for (const board::THPCBLayerDef& layer : board.LayerDefs) nets.Add(layer.NetName);
  survey.layers = used.All();
  return survey;
}

}  // namespace velmora::kicad::pcb
