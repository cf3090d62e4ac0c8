/*
 * Builds a module whose name text is the one given and whose layer starts as kLegacySilkTop.
 */
#include "board/THPCBModule.h"

#include <utility>

#include "board/LegacyLayers.h"

namespace velmora::board {

THPCBModule::THPCBModule(std::string name) : THPCBComponent(Kind::Module) {
  Name.Text = std::move(name);
  KiCadLayer = kLegacySilkTop;
}

}  // namespace velmora::board
