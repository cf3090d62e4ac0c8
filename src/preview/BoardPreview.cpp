#include "preview/BoardPreview.h"

#include <vector>

#include "board/ObjectVisit.h"
#include "preview/BoardDrawing.h"
#include "preview/GridLayout.h"

namespace velmora::preview {

SvgPieces BoardPreviewPieces(const board::THPCB& board, std::string_view title,
                             const TextConverter& toUtf8, std::size_t budget) {
  // The size is looked at every so many objects: a footprint draws a few
  // hundred bytes, a pour its whole fill.
  constexpr std::size_t kBudgetStep = 256;
  LayerCanvas canvas;
  const Placement identity;
  for (std::size_t i = 0; i < board.Objects.size(); ++i) {
    const board::THPCBComponent& object = *board.Objects[i];
    DrawBoardObject(canvas, object, identity, 0, true, toUtf8);
    const bool check = i % kBudgetStep == 0 || object.ObjectKind == board::Kind::Polygon ||
                       object.ObjectKind == board::Kind::CopperPour;
    if (budget != 0 && check && canvas.Bytes() > budget) return {};
  }
  if (budget != 0 && canvas.Bytes() > budget) return {};
  SvgPieces pieces{SvgStart(canvas.box, kBoardUnits, "board", title, kBoardBackground, toUtf8)};
  canvas.MoveTo(pieces);
  pieces.emplace_back();
  SvgEnd(pieces.back());
  return pieces;
}

std::string BoardPreviewSvg(const board::THPCB& board, std::string_view title,
                            const TextConverter& toUtf8) {
  return Joined(BoardPreviewPieces(board, title, toUtf8));
}

std::string FootprintLibraryPreviewSvg(const board::THPCB& library, std::string_view title,
                                       const TextConverter& toUtf8) {
  std::vector<const board::THPCBModule*> modules;
  for (const auto& object : library.Objects) {
    board::Visit(*object, pcad::Overloaded{
                              [&](const board::THPCBModule& module) { modules.push_back(&module); },
                              [](const board::THPCBComponent&) {}});
  }
  // Each footprint at its own origin, unturned; the grid then shifts each.
  std::vector<GridEntry> entries(modules.size());
  for (std::size_t i = 0; i < modules.size(); ++i) {
    LayerCanvas canvas;
    DrawFootprint(canvas, *modules[i], Placement{}, toUtf8);
    entries[i].name = modules[i]->Name.Text;
    entries[i].box = canvas.box;
    canvas.MoveTo(entries[i].drawing);
  }
  std::string body;
  const Box whole = AppendGrid(body, entries, "footprint", "", "#F2EDA1", 300, toUtf8);
  std::string out =
      SvgStart(whole, kBoardUnits, "footprint-library", title, kBoardBackground, toUtf8);
  out += body;
  SvgEnd(out);
  return out;
}

}  // namespace velmora::preview
