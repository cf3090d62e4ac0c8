/*
 * Mirrors bottom-side footprints in place: X coordinates and turns change sign, and layers go to
 * the other side through FlipLayer. Pad shapes can be shared between pads, so they are not edited;
 * FlipShapes puts flipped copies in their place and remembers them in FlippedShapes. Passing one
 * FlippedShapes to several calls keeps that sharing across footprints.
 */
#include "board/PCBComponents.h"

#include "board/LegacyLayers.h"
#include "board/ObjectVisit.h"
#include "pcad/Numbers.h"

namespace velmora::board {

namespace {

// Looks up the whole list first, then each shape, so two pads with one list end up with one
// flipped list, and two lists holding the same shape share its one flipped copy.
void FlipShapes(THPCBPad& pad, FlippedShapes& flipped) {
  if (pad.Shapes.empty()) return;
  auto [list, newList] = flipped.lists.try_emplace(pad.Shapes.Identity());
  if (newList) {
    TPadShapes::List shapes;
    shapes.reserve(pad.Shapes.size());
    for (const auto& shape : pad.Shapes) {
      auto [it, inserted] = flipped.shapes.try_emplace(shape.get());
      if (inserted) {
        auto copy = std::make_shared<THPCBPadShape>(*shape);
        copy->KiCadLayer = FlipLayer(copy->KiCadLayer);
        it->second = {shape, std::move(copy)};
      }
      shapes.push_back(it->second.flipped);
    }
    list->second = {pad.Shapes, TPadShapes(std::move(shapes))};
  }
  pad.Shapes = list->second.flipped;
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

void FlipModule(THPCBModule& module) {
  FlippedShapes flipped;
  FlipModule(module, flipped);
}

// Run it once per placement: Flipped stays 1, so a second call would negate the positions back
// while Mirror stayed 1. The footprint's own position is left alone, since the mirroring is about
// its origin.
void FlipModule(THPCBModule& module, FlippedShapes& flipped) {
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
    Visit(*object, pcad::Overloaded{
                       [](THPCBLine& line) {
                         // Only X changes sign, Y is kept: a line from X 100 to 300 then runs from
                         // -100 to -300.
                         line.PositionX = pcad::Neg32(line.PositionX);
                         line.EndX = pcad::Neg32(line.EndX);
                         line.KiCadLayer = FlipLayer(line.KiCadLayer);
                       },
                       [](THPCBArc& arc) {
                         // A mirror image turns the other way round: the sweep changes sign.
                         arc.PositionX = pcad::Neg32(arc.PositionX);
                         arc.StartX = pcad::Neg32(arc.StartX);
                         arc.EndX = pcad::Neg32(arc.EndX);
                         arc.Angle = pcad::Neg32(arc.Angle);
                         arc.KiCadLayer = FlipLayer(arc.KiCadLayer);
                       },
                       [&](THPCBPad& pad) {
                         pad.PositionX = pcad::Neg32(pad.PositionX);
                         pad.Rotation = pcad::Neg32(pad.Rotation);
                         FlipShapes(pad, flipped);
                       },
                       [&](THPCBVia& via) {
                         // A via matches this overload more closely than the pad's, so its
                         // Rotation is not negated.
                         via.PositionX = pcad::Neg32(via.PositionX);
                         FlipShapes(via, flipped);
                       },
                       [](THPCBComponent&) {},
                   });
  }
}

}  // namespace velmora::board
