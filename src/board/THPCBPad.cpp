/*
 * Both constructors end in the protected one, which takes the kind so derived classes can set
 * theirs.
 */
#include "board/THPCBPad.h"

#include <utility>

namespace velmora::board {

THPCBPad::THPCBPad(std::string name) : THPCBPad(Kind::Pad, std::move(name)) {}

THPCBPad::THPCBPad(Kind kind, std::string name) : THPCBComponent(kind) {
  Name.Text = std::move(name);
}

}  // namespace velmora::board
