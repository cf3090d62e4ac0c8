#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "preview/SvgText.h"
#include "schematic/THSCH.h"

namespace velmora::preview {

// One page of a schematic preview: a sheet's name and its objects.
struct SheetPage {
  std::string name;
  std::vector<const schematic::THSCHComponent*> objects;
};

// The pages of a schematic, one per sheet the model holds.
std::vector<SheetPage> PagesOf(const schematic::THSCH& schematic);

// The SVG drawing of a schematic in its own coordinates (mils, Y down): per
// page its wires, buses, junctions, net labels and placed symbols with their
// pins and fields, the pages one below the other. title names it.
std::string SchematicPreviewSvg(const schematic::THSCH& schematic, std::string_view title,
                                const TextConverter& toUtf8 = {});

// The SVG sheet of a symbol library: every component in a grid, its parts side
// by side, each with its name below it.
std::string SymbolLibraryPreviewSvg(const schematic::THSCH& library, std::string_view title,
                                    const TextConverter& toUtf8 = {});

}  // namespace velmora::preview
