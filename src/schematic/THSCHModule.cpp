/*
 * Looks up a part's symbol name, with a static empty text as fallback so that the returned
 * reference stays valid.
 */
#include "schematic/THSCHModule.h"

namespace velmora::schematic {

const std::string& THSCHModule::SymbolNameOf(std::int32_t part) const {
  static const std::string empty;
  return part >= 1 && part <= 10 ? SymbolNames[static_cast<std::size_t>(part)] : empty;
}

}  // namespace velmora::schematic
