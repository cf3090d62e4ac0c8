/*
 * Converts the design's page size to millimetres and writes it as a named KiCad page where one
 * fits, or as a custom size.
 */
#include "kicad/modern/board/Paper.h"

#include <algorithm>
#include <cmath>

#include "kicad/modern/board/WriteContext.h"

namespace velmora::kicad::pcb {

void WritePaper(SExprWriter& w, const board::THPCB& board) {
  // Both workspace dimensions must be positive; otherwise the pair comes from the sheet, never one
  // from each.
  const bool workspace = board.WorkspaceWidth > 0 && board.WorkspaceHeight > 0;
  double width = (workspace ? board.WorkspaceWidth : board.SheetWidth) * kMillimetresPerUnit;
  double height = (workspace ? board.WorkspaceHeight : board.SheetHeight) * kMillimetresPerUnit;
  struct Size {
    const char* name;
    double w, h;
  };
  static constexpr Size kSizes[] = {
      {"A5", 210, 148},    {"A4", 297, 210},    {"A3", 420, 297},     {"A2", 594, 420},
      {"A1", 841, 594},    {"A0", 1189, 841},   {"A", 279.4, 215.9},  {"B", 431.8, 279.4},
      {"C", 558.8, 431.8}, {"D", 863.6, 558.8}, {"E", 1117.6, 863.6},
  };
  for (const Size& s : kSizes) {
    if (std::fabs(width - s.w) <= 0.5 && std::fabs(height - s.h) <= 0.5) {
      w.ListString("paper", s.name);
      return;
    }
    // The same size with its sides swapped: 215.9 by 279.4 is page A in portrait.
    if (std::fabs(width - s.h) <= 0.5 && std::fabs(height - s.w) <= 0.5) {
      w.Open("paper").String(s.name).Symbol("portrait").Close();
      return;
    }
  }
  // KiCad's page sizes lie between one inch and 120 inches.
  width = std::clamp(width, 25.4, 3048.0);
  // Each side is clamped on its own, so a size of 0 by 0 is written as 25.4 by 25.4.
  height = std::clamp(height, 25.4, 3048.0);
  w.Open("paper").String("User").Number(width, 4).Number(height, 4).Close();
}

}  // namespace velmora::kicad::pcb
