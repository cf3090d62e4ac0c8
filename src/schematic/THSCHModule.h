#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pcad/HTextValue.h"
#include "schematic/THSCHComponent.h"

namespace velmora::schematic {

// One component of the library ('M'): its pins, lines and arcs, each tagged
// with the part it belongs to, and the texts of its library and documentation
// entries.
class THSCHModule final : public THSCHComponent {
 public:
  THSCHModule() : THSCHComponent(Kind::Module) {}

  // The symbol name of part, or an empty text for a part outside 1 to 10.
  const std::string& SymbolNameOf(std::int32_t part) const;

  std::vector<std::unique_ptr<THSCHComponent>> Items;
  // Text: the component name (field 1).
  pcad::HTextValue TypeText;
  // Text: the reference prefix (field 0).
  pcad::HTextValue RefDesPrefix;
  std::int32_t NumParts = 0;
  // Footprint name; empty when none.
  std::string PatternName;
  std::string Description;
  // Alias names, each preceded by exactly one space; empty when none.
  std::string Aliases;
  // The symbol definition drawing each part; slots 1 to 10 are used, 0 never.
  std::array<std::string, 11> SymbolNames;
};

}  // namespace velmora::schematic
