#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/THPCBArc.h"
#include "board/THPCBLine.h"
#include "board/THPCBPolygon.h"
#include "board/THPCBText.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/board/WriteContext.h"
#include "pcad/HTextValue.h"

namespace velmora::kicad::pcb {

// How an item's coordinates and layer are taken. In a footprint on the bottom
// side the layers are flipped, and the children that the loader left
// unmirrored (texts, polygons) are mirrored here.
struct ItemFrame {
  bool footprint = false;  // fp_ forms, else gr_
  bool bottom = false;
  bool mirrorX = false;
  // The footprint's rotation (tenths), which text angles include.
  std::int32_t rotation = 0;
  // Added to board-level coordinates (WriteContext::OffsetX/Y).
  std::int64_t dx = 0;
  std::int64_t dy = 0;
};

// The KiCad layer of an object in a frame.
std::string LayerOf(const WriteContext& context, std::int32_t pcadLayer, const ItemFrame& frame);

void WriteStroke(SExprWriter& w, std::int64_t width);
void WriteGraphicLine(SExprWriter& w, WriteContext& context, const board::THPCBLine& line,
                      const ItemFrame& frame);
// An arc, or a circle for a full turn; nothing (and a warning) for an arc of
// no length.
void WriteGraphicArc(SExprWriter& w, WriteContext& context, const board::THPCBArc& arc,
                     const ItemFrame& frame);
void WriteGraphicPolygon(SExprWriter& w, WriteContext& context, const board::THPCBPolygon& polygon,
                         const ItemFrame& frame);
void WriteGraphicText(SExprWriter& w, WriteContext& context, const board::THPCBText& text,
                      const ItemFrame& frame);

// "(effects (font ...) [(justify ...)])" of a text of P-CAD height, stroke
// width and justify.
void WriteTextEffects(SExprWriter& w, const pcad::HTextValue& text, std::string_view justify,
                      bool mirrored);
// A P-CAD text in UTF-8 with its line breaks (CR LF, or the characters \r\n)
// as line feeds.
std::string TextWithLineBreaks(WriteContext& context, std::string_view bytes);

// Start, middle and end of an arc in board units.
struct ArcPoints {
  double startX, startY, midX, midY, endX, endY;
  bool fullCircle;
  double radius;
};
ArcPoints PointsOf(const board::THPCBArc& arc);
// False (with a warning once per file) for an arc of no length.
bool IsDrawable(WriteContext& context, const board::THPCBArc& arc, const ArcPoints& points);

}  // namespace velmora::kicad::pcb
