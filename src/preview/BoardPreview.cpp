#include "preview/BoardPreview.h"

#include <vector>

#include "board/THPCBModule.h"
#include "preview/BoardDrawing.h"
#include "preview/GridLayout.h"

namespace velmora::preview {

SvgPieces BoardPreviewPieces(const board::THPCB& board, std::string_view title,
                             const TextConverter& toUtf8) {
  LayerCanvas canvas;
  const Placement identity;
  for (const auto& object : board.Objects) {
    DrawBoardObject(canvas, *object, identity, 0, true, toUtf8);
  }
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
    if (object->ObjectKind == 'M')
      modules.push_back(static_cast<const board::THPCBModule*>(object.get()));
  }
  // Each footprint at its own origin, unturned; the grid then shifts each.
  std::vector<LayerCanvas> canvases(modules.size());
  std::vector<Box> boxes;
  boxes.reserve(modules.size());
  for (std::size_t i = 0; i < modules.size(); ++i) {
    DrawFootprint(canvases[i], *modules[i], Placement{}, toUtf8);
    boxes.push_back(canvases[i].box);
  }
  const double nameSize = NameSizeFor(boxes, 300);
  const std::vector<GridCell> cells = LayOutGrid(boxes, nameSize);

  Box whole;
  std::string body;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const GridCell& cell = cells[i];
    whole.Add(boxes[i].Moved(cell.dx, cell.dy));
    body += "<g class=\"footprint\" data-name=\"";
    AppendXmlText(body, modules[i]->Name.Text, toUtf8);
    body += "\" transform=\"translate(";
    AppendNumber(body, cell.dx);
    body += ' ';
    AppendNumber(body, cell.dy);
    body += ")\">\n";
    canvases[i].MoveTo(body);
    body += "</g>\n";
    TextPlacement name;
    name.x = cell.nameX;
    name.y = cell.nameY;
    name.size = nameSize;
    name.anchor = "middle";
    body += "<g fill=\"#F2EDA1\">";
    AppendTextElement(body, "name", name, modules[i]->Name.Text, toUtf8);
    body += "</g>\n";
    AddTextExtent(whole, name, modules[i]->Name.Text.size());
  }
  std::string out =
      SvgStart(whole, kBoardUnits, "footprint-library", title, kBoardBackground, toUtf8);
  out += body;
  SvgEnd(out);
  return out;
}

}  // namespace velmora::preview
