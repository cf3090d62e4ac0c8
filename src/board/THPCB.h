#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/THNet.h"
#include "board/THPCBComponent.h"
#include "pcad/OutputFile.h"

namespace velmora::board {

// A whole board or footprint library: owns its objects and nets.
class THPCB {
 public:
  THPCB();

  // Returns NextTimeStamp and advances it.
  std::int32_t NewTimeStamp();

  // Writes the board as a module library ('L') or board ('P') file; any other
  // letter leaves the file empty. The file appears under its name only when
  // complete; throws pcad::Error naming the file on the first failure.
  void SaveToFile(const std::string& path, char kind);
  // The same, with the file handed to batch for its CommitAll.
  void SaveToFile(const std::string& path, char kind, pcad::OutputBatch& batch);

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
};

}  // namespace velmora::board
