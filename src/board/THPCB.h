#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/THNet.h"
#include "board/THPCBComponent.h"
#include "board/THPCBPad.h"
#include "board/THPCBPolygon.h"
#include "board/TPoint.h"

namespace velmora::board {

// One P-CAD layer definition: number, name as written, type ("Signal",
// "Plane", "NonSignal") and, for a plane layer, its net.
struct THPCBLayerDef {
  std::int32_t Number = 0;
  std::string Name;
  std::string Type;
  std::string NetName;
};

// A whole board or footprint library: owns its objects and nets.
class THPCB {
 public:
  THPCB();

  // Returns NextTimeStamp and advances it.
  std::int32_t NewTimeStamp();

  // The KiCad layer of a P-CAD layer number: LayerMap for 0 to 27, 24 for any
  // other number.
  std::int32_t KiCadLayerFor(std::int32_t pcadLayer) const;

  // All top-level objects in reading order.
  std::vector<std::unique_ptr<THPCBComponent>> Objects;
  std::vector<std::unique_ptr<THNet>> Nets;
  std::string Units = "mil";
  // KiCad layer of each P-CAD layer 0 to 27.
  std::array<std::int32_t, 28> LayerMap{};
  // Sheet size of "$Sheet User"; 0 until the board is placed on its sheet.
  std::int32_t SheetWidth = 0;
  std::int32_t SheetHeight = 0;
  std::int32_t NextTimeStamp = 268435456;

  // What the native KiCad files need beyond the legacy ones. These lists stay
  // out of Objects, so they take no part in placing the board on its sheet.
  // The board's layer definitions in document order.
  std::vector<THPCBLayerDef> LayerDefs;
  // The design's workspace size (0 when the file gives none).
  std::int32_t WorkspaceWidth = 0;
  std::int32_t WorkspaceHeight = 0;
  // The board's own keep-out areas (THPCBKeepOut); a footprint's are in its Objects.
  std::vector<std::unique_ptr<THPCBPolygon>> KeepOuts;
  // The board outline drawn as a boardOutlineObj polygon, if any.
  std::vector<TPoint> BoardOutline;
  // Pads placed on the board outside any footprint, with their nets.
  std::vector<std::unique_ptr<THPCBPad>> FreePads;
};

}  // namespace velmora::board
