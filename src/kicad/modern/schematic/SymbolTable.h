#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "kicad/modern/WorkerPool.h"
#include "kicad/modern/schematic/Geometry.h"
#include "kicad/modern/schematic/Strings.h"
#include "kicad/modern/schematic/ViewMap.h"
#include "pcad/Diagnostics.h"
#include "schematic/design/Design.h"

namespace velmora::kicad::schematic {

// One pin of a KiCad symbol unit: at is the connection point in the symbol's
// axes (mils, Y up), angle points from there towards the body.
struct LibPin {
  std::string number;  // UTF-8
  std::string name;    // UTF-8; "~" for none
  const char* type = "unspecified";
  const char* style = "line";
  double x = 0;
  double y = 0;
  double angle = 0;
  std::int32_t length = 0;
  bool hidden = false;
  bool placed = false;  // a symbol definition places it (else it is off the grid)
};

// One unit: the symbol definition that draws it (none for an undrawn unit) and its pins.
struct LibUnit {
  const design::SymbolDefinition* drawing = nullptr;
  std::vector<LibPin> pins;
};

// A property beside Reference, Value, Footprint and Description.
struct LibProperty {
  std::string name;   // UTF-8
  std::string value;  // UTF-8
  design::Text placement;
  bool visible = false;
};

// One KiCad library symbol, ready to write: a component (or an alias of one),
// a symbol built from a symbol definition that no component names, or an
// empty box standing for a missing definition.
struct LibSymbol {
  std::string name;  // UTF-8, unique in the table, without library prefix
  std::string reference;
  std::string value;
  std::string footprint;  // the pattern name, without library prefix
  std::string description;
  const design::Attribute* referencePlacement = nullptr;
  const design::Attribute* valuePlacement = nullptr;
  std::vector<LibProperty> properties;
  std::vector<LibUnit> units;  // unit u is units[u - 1]; never empty
  bool hidePinNames = false;
  bool hidePinNumbers = false;
  bool emptyBox = false;
  bool power = false;
  // Part of the library written for reuse (aliases and components); the
  // symbols made for placed symbols alone are left out of a library input's file.
  bool fromComponent = false;
};

// Which library symbol and unit a placed symbol shows.
struct PlacedLink {
  std::size_t symbol = 0;
  int unit = 1;
};

struct SymbolTable {
  std::vector<LibSymbol> symbols;
  // Nets that hidden power pins join by name (UTF-8): a pin no symbol
  // definition places, which P-CAD connects through its netlist alone, is a
  // hidden power input named after its net, as KiCad joins such pins.
  std::unordered_set<std::string> hiddenPinNets;
  // placed[s][i]: the link of sheets[s].symbols[i].
  std::vector<std::vector<PlacedLink>> placed;
  // The design's instances by reference, the last of a reference kept; made
  // only when symbols are placed.
  ViewMap<const design::ComponentInstance*> instances;
};

// Builds the library symbols of a design: one per component and alias, then
// one per symbol definition that placed symbols show without a component
// (warned once per definition), then an empty box per missing definition
// (warned once per name). Texts are transcoded with strings. The components'
// symbols are made on up to threads threads (0: one per core), the table the
// same for any count.
SymbolTable BuildSymbolTable(const design::Design& design, Transcoder& strings,
                             pcad::Diagnostics& diagnostics, unsigned threads = 1);
// The same on the threads of pool.
SymbolTable BuildSymbolTable(const design::Design& design, Transcoder& strings,
                             pcad::Diagnostics& diagnostics, WorkerPool& pool);

class DefinitionIndex;

// The symbols of a library's components made a few components at a time, as
// BuildSymbolTable makes them, so that a library's file is written while they
// are made and the whole table is never held. Only for a design that places
// no symbols and has no netlist (which would name hidden pins after nets).
class ComponentSymbols {
 public:
  // Names the symbols as the table does (unique in order, on the threads of
  // pool), texts transcoded with strings.
  ComponentSymbols(const design::Design& design, Transcoder& strings, WorkerPool& pool);
  ~ComponentSymbols();

  // Whether design is one such library.
  static bool Fits(const design::Design& design);
  std::size_t Components() const { return mPlaceOf.size() - 1; }
  // Appends component ci's symbol to symbols, then a copy per alias: the
  // symbols the table holds for it, named as there. The component's warnings
  // are appended to warnings, in the table's order.
  void Make(std::size_t ci, Transcoder& strings, std::vector<LibSymbol>& symbols,
            std::vector<std::string>& warnings) const;

 private:
  const design::Design& mDesign;
  std::unique_ptr<const DefinitionIndex> mDefinitions;
  std::vector<std::size_t> mPlaceOf;  // the table's place of each component's symbol
  std::vector<std::string> mNames;    // the table's names, in its order
};

// Frees the table's symbols on the threads of pool, leaving none: on one
// thread, freeing thousands of symbols costs as much as writing them.
void ReleaseSymbols(SymbolTable& table, WorkerPool& pool);

// The KiCad electrical type and graphic style of P-CAD's pin type and edge styles.
const char* PinTypeOf(std::string_view pcadType);
const char* PinStyleOf(std::string_view outsideEdge, std::string_view insideEdge);

}  // namespace velmora::kicad::schematic
