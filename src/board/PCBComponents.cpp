/*
 * Mirrors a bottom-side footprint in place by negating X coordinates and rotations and swapping
 * paired layers, for the module, its texts and its objects. Pad shapes are held by shared pointer,
 * so they are not edited: pads are pointed at flipped copies kept in a map that can span several
 * modules. Flipped itself stays 1, so a second call on the same module would mirror it again.
 */
#include "board/PCBComponents.h"

#include <cassert>

#include "board/LegacyLayers.h"
#include "board/THPCBArc.h"
#include "board/THPCBLine.h"
#include "board/THPCBPad.h"
#include "pcad/Numbers.h"

namespace velmora::board {

namespace {

// Two pads sharing a shape on layer 15 end up sharing one copy on layer 0: the first inserts it,
// the second finds it by address.
void FlipShapes(THPCBPad& pad, FlippedShapes& flipped) {
  for (auto& shape : pad.Shapes) {
    auto [it, inserted] = flipped.try_emplace(shape.get());
    if (inserted) {
      std::shared_ptr<THPCBPadShape> copy = shape->Copy();
      copy->KiCadLayer = FlipLayer(copy->KiCadLayer);
      it->second = {shape, std::move(copy)};
    }
    shape = it->second.flipped;
  }
}

// The check exists only where asserts are enabled; without them, a kind letter that does not match
// the object's class gives undefined behaviour.
template <class T>
T& As(THPCBComponent& object) {
  assert(dynamic_cast<T*>(&object) != nullptr);
  return static_cast<T&>(object);
}

}  // namespace

std::int32_t FlipLayer(std::int32_t layer) {
  switch (layer) {
    case kLegacyCopperBottom:
      return kLegacyCopperTop;
    case kLegacyCopperTop:
      return kLegacyCopperBottom;
    case kLegacyPasteBottom:
      return kLegacyPasteTop;
    case kLegacyPasteTop:
      return kLegacyPasteBottom;
    case kLegacySilkBottom:
      return kLegacySilkTop;
    case kLegacySilkTop:
      return kLegacySilkBottom;
    case kLegacyMaskBottom:
      return kLegacyMaskTop;
    case kLegacyMaskTop:
      return kLegacyMaskBottom;
    default:
      return layer;
  }
}

// The map lives for this call alone, so copies are shared within this module only.
void FlipModule(THPCBModule& module) {
  FlippedShapes flipped;
  FlipModule(module, flipped);
}

void FlipModule(THPCBModule& module, FlippedShapes& flipped) {
  // FootprintTextFramePoint tests for the same value to undo the X negation of the texts, so the
  // two conditions must agree.
  if (module.Flipped != 1) return;
  module.KiCadLayer = FlipLayer(module.KiCadLayer);
  module.Rotation = pcad::Neg32(module.Rotation);
  module.Name.PositionX = pcad::Neg32(module.Name.PositionX);
  module.Name.Mirror = 1;
  module.Value.PositionX = pcad::Neg32(module.Value.PositionX);
  module.Value.Mirror = 1;
  for (auto* placement : {&module.NamePlacement, &module.ValuePlacement}) {
    if (!*placement) continue;
    (*placement)->PositionX = pcad::Neg32((*placement)->PositionX);
    (*placement)->Mirror = 1;
  }
  for (auto& object : module.Objects) {
    switch (object->ObjectKind) {
      case 'L': {
        auto& line = As<THPCBLine>(*object);
        line.PositionX = pcad::Neg32(line.PositionX);
        line.EndX = pcad::Neg32(line.EndX);
        line.KiCadLayer = FlipLayer(line.KiCadLayer);
        break;
      }
      case 'A': {
        // A mirror image turns the other way round: the sweep changes sign.
        auto& arc = As<THPCBArc>(*object);
        arc.PositionX = pcad::Neg32(arc.PositionX);
        arc.StartX = pcad::Neg32(arc.StartX);
        arc.EndX = pcad::Neg32(arc.EndX);
        arc.Angle = pcad::Neg32(arc.Angle);
        arc.KiCadLayer = FlipLayer(arc.KiCadLayer);
        break;
      }
      case 'P': {
        auto& pad = As<THPCBPad>(*object);
        pad.PositionX = pcad::Neg32(pad.PositionX);
        pad.Rotation = pcad::Neg32(pad.Rotation);
        FlipShapes(pad, flipped);
        break;
      }
      case 'V': {
        auto& via = As<THPCBPad>(*object);
        via.PositionX = pcad::Neg32(via.PositionX);
        FlipShapes(via, flipped);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace velmora::board
