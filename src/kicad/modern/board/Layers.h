#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/THPCB.h"
#include "kicad/modern/SExpr.h"
#include "pcad/Diagnostics.h"

namespace velmora::kicad::pcb {

// The KiCad layers of a board's P-CAD layers: Top, inner signal and plane
// layers (in layer-number order) and Bottom as F.Cu, In1.Cu..., B.Cu; silk,
// mask, paste and assembly layers as F./B.SilkS, Mask, Paste, Fab; the board
// layer as Edge.Cuts; every other layer as User.1 to User.9 under its P-CAD
// name. A layer without a definition takes P-CAD's default numbering.
class LayerTable {
 public:
  // used: the layer numbers the board's objects use. Warns about layers that
  // find no KiCad layer of their own.
  LayerTable(const board::THPCB& board, std::set<std::int32_t> used,
             pcad::Diagnostics& diagnostics);

  // The KiCad name of a P-CAD layer.
  const std::string& NameOf(std::int32_t pcadLayer) const {
    if (pcadLayer >= 0 && pcadLayer < kDirect) return mDirect[static_cast<std::size_t>(pcadLayer)];
    return NameOfOther(pcadLayer);
  }
  // The KiCad copper layers in board order, F.Cu first and B.Cu last.
  const std::vector<std::string>& Copper() const { return mCopper; }
  // The plane layers with a net: (KiCad name, net name).
  const std::vector<std::pair<std::string, std::string>>& Planes() const { return mPlanes; }

  // The board's "(layers ...)" list.
  void Write(SExprWriter& w) const;

 private:
  const std::string& NameOfOther(std::int32_t pcadLayer) const;

  struct Entry {
    std::string name;
    std::string userName;  // the P-CAD name of a User.N layer
  };
  std::map<std::int32_t, Entry> mByNumber;
  std::vector<std::string> mCopper;
  std::vector<std::string> mPowerLayers;
  std::vector<std::pair<std::string, std::string>> mPlanes;
  std::string mFallback = "Cmts.User";
  // The names of layers 0 to kDirect - 1 by number: every item asks for its layer.
  static constexpr std::int32_t kDirect = 256;
  std::vector<std::string> mDirect;
};

// The layer on the other side: F.x and B.x swap, other layers stay.
std::string FlipSide(std::string_view layer);
bool IsCopperLayer(std::string_view layer);

}  // namespace velmora::kicad::pcb
