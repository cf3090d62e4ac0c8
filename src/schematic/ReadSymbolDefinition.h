#pragma once

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include "schematic/SchematicLoader.h"
#include "schematic/THSCHArc.h"
#include "schematic/THSCHModule.h"
#include "schematic/THSCHPin.h"

namespace velmora::schematic {

// A pin of a component from a compPin element, not yet placed (hidden, at 0, 0).
std::unique_ptr<THSCHPin> CreatePin(pugi::xml_node compPin);

// Copies the drawing of part p of a component (pins placed, lines, arcs, the
// placement of its reference and type texts) from the first symbolDef named
// by SymbolNames[p]; p is 1 to 10. compDef belongs to the loader's document.
// Returns whether such a symbolDef was found.
bool LoadSymbolDefinition(SchematicLoader& loader, pugi::xml_node compDef, THSCHModule& component,
                          std::int32_t p);

// Fills pins with the pins of part p of a component, sorted by their symbol
// pin number; pins of one number stay in the order of Items. pins is cleared
// first, so one buffer serves every part without new allocations.
void IndexPartPins(THSCHModule& component, std::int32_t p, PartPins& pins);

// Places every pin of the part whose symbol pin number is the pin element's
// pinNum; a pin element without pinNum, or that matches no pin, changes
// nothing.
void UpdatePin(SchematicLoader& loader, pugi::xml_node pin, const PartPins& pins);

// An arc of part p from an arc element (centre, radius, start angle and
// sweep) or a triplePointArc element (centre, start point, end point,
// counter-clockwise), with its points on P-CAD's own circle.
std::unique_ptr<THSCHArc> CreateArc(SchematicLoader& loader, pugi::xml_node arc, std::int32_t p);

}  // namespace velmora::schematic
