#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "preview/SvgText.h"
#include "schematic/design/Design.h"

namespace velmora::preview {

// Where a sheet of the design is drawn: P-CAD's point (x, y), Y up, at
// (x - dx, -y - dy), Y down, the way the legacy schematic places its sheet.
struct SheetPlacement {
  double dx = 0, dy = 0;

  static SheetPlacement Of(const schematic::design::Sheet& sheet);
  Point At(const schematic::design::Point& p) const { return {p.x - dx, -p.y - dy}; }
};

// The design's symbol definitions, components and netlist entries by name.
class DesignIndex {
 public:
  explicit DesignIndex(const schematic::design::Design& design);
  const schematic::design::SymbolDefinition* Definition(std::string_view name) const;
  const schematic::design::Component* ComponentOf(std::string_view refDes) const;
  const schematic::design::ComponentInstance* Instance(std::string_view refDes) const;

 private:
  std::unordered_map<std::string_view, const schematic::design::SymbolDefinition*> mDefinitions;
  std::unordered_map<std::string_view, const schematic::design::Component*> mComponents;
  std::unordered_map<std::string_view, const schematic::design::ComponentInstance*> mInstances;
};

// Appends <g class="symbol"> of a placed symbol: its definition's lines, arcs
// and pins (numbered as its component numbers them) turned and mirrored as
// placed, its reference and value; a dashed marker when it has no definition
// or draws nothing. The box grows by what is drawn.
void DrawPlacedSymbol(std::string& out, Box& box, const schematic::design::PlacedSymbol& symbol,
                      const DesignIndex& index, const SheetPlacement& placement,
                      const TextConverter& toUtf8);

}  // namespace velmora::preview
