#include "board/THPCBModule.h"

#include <utility>

namespace velmora::board {

THPCBModule::THPCBModule(std::string name) {
  ObjectKind = 'M';
  Name.Text = std::move(name);
  KiCadLayer = 21;
}

}  // namespace velmora::board
