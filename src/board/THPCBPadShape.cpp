/*
 * Copies a pad shape field by field into a new, still mutable shape, so that a caller can alter
 * the result without touching the one other pads share.
 */
#include "board/THPCBPadShape.h"

namespace velmora::board {

std::shared_ptr<THPCBPadShape> THPCBPadShape::Copy() const {
  auto to = std::make_shared<THPCBPadShape>();
  to->PCadLayer = PCadLayer;
  to->KiCadLayer = KiCadLayer;
  to->TimeStamp = TimeStamp;
  to->PositionX = PositionX;
  to->PositionY = PositionY;
  to->Rotation = Rotation;
  to->Name = Name;
  to->NetName = NetName;
  to->ShapeType = ShapeType;
  to->Width = Width;
  to->Height = Height;
  to->DeclaredWidth = DeclaredWidth;
  to->DeclaredHeight = DeclaredHeight;
  to->Outline = Outline;
  return to;
}

}  // namespace velmora::board
