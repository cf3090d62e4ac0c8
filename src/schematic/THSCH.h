#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/OutputFile.h"
#include "schematic/THSCHComponent.h"

namespace velmora::schematic {

// A whole schematic or symbol library: a flat list of drawing objects told
// apart by their ObjectKind, in the order of creation.
class THSCH {
 public:
  // Writes the component library at path with its documentation file (path
  // with its last extension replaced by ".DCM") for kind 'L', or the schematic
  // for kind 'S'. Each file is written under a temporary name and renamed when
  // complete; throws pcad::Error naming the file when it cannot be written.
  void SaveToFile(const std::string& path, char kind);
  // The same, with the files handed to batch for its CommitAll.
  void SaveToFile(const std::string& path, char kind, output::OutputBatch& batch);

  std::vector<std::unique_ptr<THSCHComponent>> Objects;
  // The document's unit text; the default unit of every coordinate read.
  std::string Units;
  std::int32_t SheetWidth = 0;
  std::int32_t SheetHeight = 0;
};

}  // namespace velmora::schematic
