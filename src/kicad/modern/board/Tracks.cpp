/*
 * Writes the board's routed copper: straight tracks, arc tracks and vias. Each item adds the
 * context's offset to its coordinates as it is written and gives its net as a code, looked up by
 * name. Arcs take their points from the shared graphics helpers, and vias take their layer span
 * from the board's copper stack.
 */
#include "kicad/modern/board/Tracks.h"

#include <algorithm>
#include <cmath>

#include "kicad/modern/board/Graphics.h"

namespace velmora::kicad::pcb {

namespace {

// The list is written even for code 0, unlike a pad's.
void WriteNet(SExprWriter& w, WriteContext& context, const std::string& netName) {
  w.ListInt("net", context.NetCode(netName));
}

void WriteArcPiece(SExprWriter& w, WriteContext& context, double sx, double sy, double mx,
                   double my, double ex, double ey, const board::THPCBArc& arc,
                   const std::string& layer) {
  const double dx = static_cast<double>(context.OffsetX());
  const double dy = static_cast<double>(context.OffsetY());
  w.OpenFlat("arc");
  WriteXY(w, "start", sx + dx, sy + dy);
  WriteXY(w, "mid", mx + dx, my + dy);
  WriteXY(w, "end", ex + dx, ey + dy);
  WriteLength(w, "width", arc.Width);
  w.ListString("layer", layer);
  WriteNet(w, context, arc.NetName);
  w.Close();
}

}  // namespace

void WriteSegment(SExprWriter& w, WriteContext& context, const board::THPCBLine& line,
                  const std::string& layer) {
  w.OpenFlat("segment");
  const std::int64_t dx = context.OffsetX(), dy = context.OffsetY();
  WriteXY(w, "start", line.PositionX + dx, line.PositionY + dy);
  WriteXY(w, "end", line.EndX + dx, line.EndY + dy);
  WriteLength(w, "width", line.Width);
  w.ListString("layer", layer);
  WriteNet(w, context, line.NetName);
  w.Close();
}

void WriteTrackArc(SExprWriter& w, WriteContext& context, const board::THPCBArc& arc,
                   const std::string& layer) {
  const ArcPoints p = PointsOf(arc);
  // An arc that fails this test leaves nothing in the output.
  if (!IsDrawable(context, arc, p)) return;
  if (!p.fullCircle) {
    WriteArcPiece(w, context, p.startX, p.startY, p.midX, p.midY, p.endX, p.endY, arc, layer);
    return;
  }
  // A track cannot close on itself: two half turns, through the opposite point.
  const double cx = arc.PositionX, cy = arc.PositionY;
  // The vector from the centre to the start point; subtracting it from the centre gives the
  // opposite point.
  const double dx = p.startX - cx, dy = p.startY - cy;
  const double ox = cx - dx, oy = cy - dy;
  // The middle of each half is that vector turned by a right angle, one way and then the other.
  // With centre (0, 0) and start (100, 0), the first half passes (0, 100) to (-100, 0) and the
  // second returns through (0, -100).
  WriteArcPiece(w, context, p.startX, p.startY, cx - dy, cy + dx, ox, oy, arc, layer);
  WriteArcPiece(w, context, ox, oy, cx + dy, cy - dx, p.startX, p.startY, arc, layer);
}

void WriteVia(SExprWriter& w, WriteContext& context, const board::THPCBVia& via) {
  std::int32_t size = 0;
  for (const auto& shape : via.Shapes) {
    if (shape->KiCadLayer != 0 && shape->KiCadLayer != 15) continue;
    // A via has one size, so the largest dimension counts: shapes of 50 by 60 and 70 by 40 give
    // 70.
    size = std::max({size, shape->Width, shape->Height});
  }
  if (size <= 0) {
    size = std::max<std::int32_t>(via.HoleDiameter, 10);
    context.WarnOnce("via size " + via.StyleName,
                     "via style \"" + context.Text(via.StyleName) +
                         "\": no copper shape of any size; the via is as large as its hole");
  }
  const auto& copper = context.Layers().Copper();
  // The full stack is the default, and it stays unless the range below names two different copper
  // layers. The copper list must not be empty here.
  std::string from = copper.front(), to = copper.back();
  if (via.StartRange > 0 && via.EndRange > 0) {
    const std::string& a = context.Layers().NameOf(via.StartRange);
    const std::string& b = context.Layers().NameOf(via.EndRange);
    if (IsCopperLayer(a) && IsCopperLayer(b) && a != b) {
      // The order comes from the position in the copper stack, so a range given bottom first is
      // turned round.
      const auto ia = std::find(copper.begin(), copper.end(), a);
      const auto ib = std::find(copper.begin(), copper.end(), b);
      from = ia < ib ? a : b;
      to = ia < ib ? b : a;
    }
  }
  w.OpenFlat("via");
  // Any span short of the full stack gets this mark, including one between two inner layers. On
  // four layers, F.Cu to In2.Cu is marked and F.Cu to B.Cu is not.
  if (from != copper.front() || to != copper.back()) w.Symbol("blind");
  WriteAt(w, via.PositionX + context.OffsetX(), via.PositionY + context.OffsetY(), 0);
  WriteLength(w, "size", size);
  // A via without a hole still gets a drill of one unit, so the written value is never zero.
  WriteLength(w, "drill", std::max<std::int32_t>(via.HoleDiameter, 1));
  w.Open("layers").String(from).String(to).Close();
  WriteNet(w, context, via.NetName);
  w.Close();
}

}  // namespace velmora::kicad::pcb
