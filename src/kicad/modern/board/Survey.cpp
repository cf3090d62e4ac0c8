#include "kicad/modern/board/Survey.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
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

BoardSurvey SurveyBoard(const board::THPCB& board, bool placed, NetTable& nets) {
  BoardSurvey survey;
  UsedLayers used;
  for (const auto& net : board.Nets) nets.Add(net->Name);
  // Whether a pattern's footprints hold vias, known from the first one of
  // each graphics variant (placements of one variant share their contents).
  std::map<std::pair<std::string_view, std::string_view>, bool> patternVias;
  const auto& objects = board.Objects;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    PrefetchAhead(objects, i);
    const board::THPCBComponent& object = *objects[i];
    if (!survey.hasObjects) {
      survey.hasObjects = true;
      survey.minX = survey.maxX = object.PositionX;
      survey.minY = survey.maxY = object.PositionY;
    }
    survey.minX = std::min<std::int64_t>(survey.minX, object.PositionX);
    survey.maxX = std::max<std::int64_t>(survey.maxX, object.PositionX);
    survey.minY = std::min<std::int64_t>(survey.minY, object.PositionY);
    survey.maxY = std::max<std::int64_t>(survey.maxY, object.PositionY);
    nets.Add(object.NetName);
    const auto* module = board::Visit(
        object,
        pcad::Overloaded{
            [](const board::THPCBModule& m) { return &m; },
            [](const board::THPCBComponent&) -> const board::THPCBModule* { return nullptr; },
        });
    if (!module) {
      used.InsertOf(object);
      continue;
    }
    survey.footprints.push_back(module);
    const auto [known, first] = patternVias.try_emplace(
        std::pair<std::string_view, std::string_view>(module->PatternName, module->GraphicsName),
        false);
    if (!first && placed && !known->second) continue;
    // A pad's net is a netlist name; only a footprint's vias name their own.
    for (const auto& child : module->Objects) {
      if (first) used.InsertOf(*child);
      if (child->ObjectKind != board::Kind::Via) continue;
      known->second = true;
      nets.Add(child->NetName);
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
