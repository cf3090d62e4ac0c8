#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/THPCBComponent.h"
#include "board/THPCBPadShape.h"
#include "board/TPadShapes.h"

namespace velmora::board {

class THPCBVia;

class THPCBPad : public THPCBComponent {
 public:
  explicit THPCBPad(std::string name);
  THPCBPad(const THPCBPad&) = default;
  THPCBPad(THPCBPad&&) = default;
  // A via is copied as itself (Clone), never as a plain pad.
  THPCBPad(const THPCBVia&) = delete;

  std::int32_t PadNumber = 0;
  // 0 = no hole.
  std::int32_t HoleDiameter = 0;
  // Shared by every pad of one style and side: a shape is replaced, never
  // changed in place.
  TPadShapes Shapes;
  // The pad or via style's name (Name.Text of a pad becomes its pin name).
  std::string StyleName;
  // False when the style says isHolePlated False.
  bool HolePlated = true;
  // The style's StartRange and EndRange (P-CAD layer numbers), 0 when absent.
  std::int32_t StartRange = 0;
  std::int32_t EndRange = 0;

 protected:
  THPCBPad(Kind kind, std::string name);
};

}  // namespace velmora::board
