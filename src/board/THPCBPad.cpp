/*
 * Builds a pad by setting its kind letter and name.
 */
#include "board/THPCBPad.h"

#include <utility>

namespace velmora::board {

THPCBPad::THPCBPad(std::string name) {
  ObjectKind = 'P';
  Name.Text = std::move(name);
}

}  // namespace velmora::board
