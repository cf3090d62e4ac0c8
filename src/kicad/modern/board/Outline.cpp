/*
 * Finds the board's edge as a ring of corners and writes a ring as closed line segments. The ring
 * does not repeat its first corner at the end: BoardOutlineRing drops the repeat when it chains
 * lines, and WriteOutlineLines supplies the closing side itself.
 */
#include "kicad/modern/board/Outline.h"

#include "board/ObjectVisit.h"
#include "kicad/modern/board/Graphics.h"

namespace velmora::kicad::pcb {

std::vector<board::TPoint> BoardOutlineRing(const board::THPCB& board, const LayerTable& layers) {
  if (board.BoardOutline.size() >= 3) return board.BoardOutline;
  std::vector<const board::THPCBLine*> lines;
  for (const auto& object : board.Objects) {
    board::Visit(*object, pcad::Overloaded{
                              [&](const board::THPCBLine& line) {
                                if (layers.NameOf(line.PCadLayer) == "Edge.Cuts") {
                                  lines.push_back(&line);
                                }
                              },
                              [](const board::THPCBComponent&) {},
                          });
  }
  if (lines.size() < 3) return {};
  // The first line fixes the start and direction. From (0,0)-(10,0), (10,10)-(10,0) and
  // (10,10)-(0,0) the ring grows by (10,10), through the reversed second line, then by (0,0),
  // which closes it and is removed.
  std::vector<board::TPoint> ring{{lines[0]->PositionX, lines[0]->PositionY},
                                  {lines[0]->EndX, lines[0]->EndY}};
  std::vector<bool> used(lines.size(), false);
  used[0] = true;
  for (std::size_t step = 1; step < lines.size(); ++step) {
    const board::TPoint end = ring.back();
    bool found = false;
    for (std::size_t i = 0; i < lines.size() && !found; ++i) {
      if (used[i]) continue;
      const board::THPCBLine& l = *lines[i];
      // Ends must match exactly; a gap of one unit stops the chain and the result is empty.
      if (l.PositionX == end.X && l.PositionY == end.Y) {
        ring.push_back({l.EndX, l.EndY});
        found = used[i] = true;
      } else if (l.EndX == end.X && l.EndY == end.Y) {
        ring.push_back({l.PositionX, l.PositionY});
        found = used[i] = true;
      }
    }
    if (!found) break;
    if (ring.back().X == ring.front().X && ring.back().Y == ring.front().Y) {
      ring.pop_back();
      // Returns at the first closure, so lines not used by then have no part in the ring.
      return ring;
    }
  }
  return {};
}

void WriteOutlineLines(SExprWriter& w, WriteContext& context,
                       const std::vector<board::TPoint>& ring) {
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const board::TPoint& a = ring[i];
    // The modulo joins the last corner to the first. An empty ring never reaches it.
    const board::TPoint& b = ring[(i + 1) % ring.size()];
    w.Open("gr_line");
    const std::int64_t dx = context.OffsetX(), dy = context.OffsetY();
    WriteXY(w, "start", a.X + dx, a.Y + dy);
    WriteXY(w, "end", b.X + dx, b.Y + dy);
    WriteStroke(w, 100);
    w.ListString("layer", "Edge.Cuts");
    context.WriteUuid(w);
    w.Close();
  }
}

}  // namespace velmora::kicad::pcb
