/*
 * Maps P-CAD layer numbers to KiCad layer names and writes the board's "(layers ...)" list. The
 * constructor does all the assigning: well-known names go to their fixed KiCad layers, other
 * signal and plane layers become inner copper, and the rest take user layers until those run out.
 * Lookups and Write only read the finished tables, so the names that objects use and the declared
 * list agree. FlipSide and IsCopperLayer work on the resulting names alone.
 */
#include "kicad/modern/board/Layers.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace velmora::kicad::pcb {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast matters because toupper is undefined for negative char values, which 8-bit names can
  // contain.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// P-CAD's fixed layers by name (upper case).
const char* FixedLayer(std::string_view upperName) {
  static constexpr std::pair<const char*, const char*> kNames[] = {
      {"TOP", "F.Cu"},          {"BOTTOM", "B.Cu"},       {"TOP SILK", "F.SilkS"},
      {"BOT SILK", "B.SilkS"},  {"TOP MASK", "F.Mask"},   {"BOT MASK", "B.Mask"},
      {"TOP PASTE", "F.Paste"}, {"BOT PASTE", "B.Paste"}, {"TOP ASSY", "F.Fab"},
      {"BOT ASSY", "B.Fab"},    {"BOARD", "Edge.Cuts"},
  };
  for (const auto& [name, layer] : kNames) {
    if (upperName == name) return layer;
  }
  return nullptr;
}

// P-CAD's default layer numbers, for a file without layer definitions.
const char* DefaultLayerName(std::int32_t number) {
  static constexpr const char* kDefaults[] = {nullptr,     "Top",       "Bottom",   "Board",
                                              "Top Mask",  "Bot Mask",  "Top Silk", "Bot Silk",
                                              "Top Paste", "Bot Paste", "Top Assy", "Bot Assy"};
  if (number < 1 || number > 11) return nullptr;
  return kDefaults[number];
}

}  // namespace

LayerTable::LayerTable(const board::THPCB& board, std::set<std::int32_t> used,
                       pcad::Diagnostics& diagnostics) {
  struct Def {
    std::int32_t number;
    std::string name;
    std::string type;
    std::string net;
  };
  std::vector<Def> defs;
  std::set<std::int32_t> defined;
  for (const board::THPCBLayerDef& d : board.LayerDefs) {
    // The first definition of a number wins; later duplicates are dropped.
    if (!defined.insert(d.Number).second) continue;
    defs.push_back({d.Number, d.Name, d.Type, d.NetName});
  }
  // Layers that objects use without a definition: P-CAD's default numbering.
  for (std::int32_t n = 1; n <= 11; ++n) used.insert(n);
  // Numbers the file defines itself are skipped, so a default never overrides a definition. An
  // undefined 14 becomes "Layer 14" with no type and therefore competes for a user layer.
  for (std::int32_t n : used) {
    if (defined.count(n)) continue;
    const char* name = DefaultLayerName(n);
    defs.push_back({n, name ? name : "Layer " + std::to_string(n), name && n <= 2 ? "Signal" : "",
                    std::string()});
  }
  // The numbering of inner and user layers follows this order, so it depends on the layer numbers
  // and not on the order of the definitions.
  std::sort(defs.begin(), defs.end(),
            [](const Def& a, const Def& b) { return a.number < b.number; });

  // Points into defs, which must not grow or be reordered from here on.
  std::vector<const Def*> inner;
  int userLayers = 0;
  bool hasTop = false, hasBottom = false;
  for (const Def& d : defs) {
    const std::string upper = Upper(d.name);
    // The name is tested before the type and case is ignored, so a layer called "Top" becomes F.Cu
    // whatever its type is.
    if (const char* fixed = FixedLayer(upper)) {
      mByNumber[d.number] = {fixed, {}};
      hasTop = hasTop || upper == "TOP";
      hasBottom = hasBottom || upper == "BOTTOM";
    } else if (d.type == "Signal" || d.type == "Plane") {
      inner.push_back(&d);
    } else if (userLayers < 9) {
      // The P-CAD name is kept as the user-visible name that Write puts beside "User.n".
      mByNumber[d.number] = {"User." + std::to_string(++userLayers), d.name};
    } else {
      mByNumber[d.number] = {mFallback, {}};
      diagnostics.Warning("layer \"" + d.name + "\" (" + std::to_string(d.number) +
                          "): KiCad has only nine user layers; its objects go to " + mFallback);
    }
  }
  mCopper.push_back("F.Cu");
  for (const Def* d : inner) {
    // F.Cu is already in the list, so a size above 30 means that 30 inner layers are taken. For
    // the same reason the size is the next index: the first inner layer finds size 1 and becomes
    // In1.Cu.
    if (mCopper.size() > 30) {
      mByNumber[d->number] = {mFallback, {}};
      diagnostics.Warning("layer \"" + d->name + "\": KiCad has at most 30 inner copper layers; " +
                          "its objects go to " + mFallback);
      continue;
    }
    const std::string name = "In" + std::to_string(mCopper.size()) + ".Cu";
    mByNumber[d->number] = {name, d->name};
    mCopper.push_back(name);
    if (d->type == "Plane") {
      mPowerLayers.push_back(name);
      if (!d->net.empty()) mPlanes.emplace_back(name, d->net);
    }
  }
  mCopper.push_back("B.Cu");
  // Low numbers are copied into a table indexed directly. Gaps hold mFallback, the same answer
  // NameOfOther gives for an unknown number.
  mDirect.assign(kDirect, mFallback);
  for (const auto& [number, entry] : mByNumber) {
    if (number >= 0 && number < kDirect) mDirect[static_cast<std::size_t>(number)] = entry.name;
  }
  (void)hasTop;
  (void)hasBottom;
}

// Returns a reference into the table, so it must not outlive the LayerTable.
const std::string& LayerTable::NameOfOther(std::int32_t pcadLayer) const {
  const auto it = mByNumber.find(pcadLayer);
  return it == mByNumber.end() ? mFallback : it->second.name;
}

void LayerTable::Write(SExprWriter& w) const {
  w.Open("layers");
  for (std::size_t i = 0; i < mCopper.size(); ++i) {
    const std::string& name = mCopper[i];
    // B.Cu is 31 however many layers there are: with two inner layers the ordinals are 0, 1, 2 and
    // 31. The limit of 30 inner layers keeps them from reaching it.
    const int ordinal = i + 1 == mCopper.size() ? 31 : static_cast<int>(i);
    const bool power =
        std::find(mPowerLayers.begin(), mPowerLayers.end(), name) != mPowerLayers.end();
    w.Open(std::to_string(ordinal)).String(name).Symbol(power ? "power" : "signal").Close();
  }
  static constexpr const char* kFixed[][3] = {
      {"32", "B.Adhes", "B.Adhesive"},
      {"33", "F.Adhes", "F.Adhesive"},
      {"34", "B.Paste", nullptr},
      {"35", "F.Paste", nullptr},
      {"36", "B.SilkS", "B.Silkscreen"},
      {"37", "F.SilkS", "F.Silkscreen"},
      {"38", "B.Mask", nullptr},
      {"39", "F.Mask", nullptr},
      {"40", "Dwgs.User", "User.Drawings"},
      {"41", "Cmts.User", "User.Comments"},
      {"42", "Eco1.User", "User.Eco1"},
      {"43", "Eco2.User", "User.Eco2"},
      {"44", "Edge.Cuts", nullptr},
      {"45", "Margin", nullptr},
      {"46", "B.CrtYd", "B.Courtyard"},
      {"47", "F.CrtYd", "F.Courtyard"},
      {"48", "B.Fab", nullptr},
      {"49", "F.Fab", nullptr},
  };
  for (const auto& fixed : kFixed) {
    w.Open(fixed[0]).String(fixed[1]).Symbol("user");
    if (fixed[2]) w.String(fixed[2]);
    w.Close();
  }
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "User." + std::to_string(n);
    // The map is keyed by P-CAD number, so the entry is searched by name. User layers nobody was
    // assigned to are not declared; User.1 to User.9 have the ordinals 50 to 58.
    for (const auto& [number, entry] : mByNumber) {
      if (entry.name != name) continue;
      w.Open(std::to_string(49 + n)).String(name).Symbol("user").String(entry.userName).Close();
      break;
    }
  }
  w.Close();
}

std::string FlipSide(std::string_view layer) {
  std::string out(layer);
  // Only names with a one-letter side flip: "F.Cu" becomes "B.Cu", while "In1.Cu", "Edge.Cuts" and
  // "User.1" stay as they are.
  if (out.size() > 2 && out[1] == '.') {
    if (out[0] == 'F') {
      out[0] = 'B';
    } else if (out[0] == 'B') {
      out[0] = 'F';
    }
  }
  return out;
}

bool IsCopperLayer(std::string_view layer) {
  // Something must stand before the suffix, so "In3.Cu" passes and a bare ".Cu" does not.
  return layer.size() > 3 && layer.substr(layer.size() - 3) == ".Cu";
}

}  // namespace velmora::kicad::pcb
