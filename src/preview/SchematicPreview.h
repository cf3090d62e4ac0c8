#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "preview/PlacedSymbolDrawing.h"
#include "preview/SvgText.h"
#include "schematic/THSCH.h"
#include "schematic/design/Design.h"

namespace velmora::preview {

// One page of a schematic preview: a sheet, its name and where it is drawn.
struct SheetPage {
  std::string name;
  const schematic::design::Sheet* sheet = nullptr;
  SheetPlacement placement;
};

// The pages of a design, one per sheet.
std::vector<SheetPage> PagesOf(const schematic::design::Design& design);

// The SVG drawing of a design's sheets in the legacy schematic's coordinates
// (mils, Y down; see SheetPlacement): per page its wires, buses, junctions,
// labels (shown net names and ports) and placed symbols with their pins and
// fields, the pages one below the other, each under its name when there are
// several. title names it.
std::string SchematicPreviewSvg(const schematic::design::Design& design, std::string_view title,
                                const TextConverter& toUtf8 = {});

// The SVG sheet of a symbol library: every component in a grid, its parts side
// by side, each with its name below it.
std::string SymbolLibraryPreviewSvg(const schematic::THSCH& library, std::string_view title,
                                    const TextConverter& toUtf8 = {});

}  // namespace velmora::preview
