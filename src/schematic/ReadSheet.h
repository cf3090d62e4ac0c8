#pragma once

#include <cstdint>
#include <memory>
#include <pugixml.hpp>

#include "schematic/SchematicLoader.h"
#include "schematic/THSCH.h"
#include "schematic/THSCHJunction.h"
#include "schematic/THSCHLine.h"

namespace velmora::schematic {

// A wire segment of the sheet or a graphic line of a symbol definition from a
// line element; the label of a wire's line comes from the wire.
std::unique_ptr<THSCHLine> CreateLine(SchematicLoader& loader, pugi::xml_node line,
                                      std::int32_t partNum);
// A bus of the sheet: a line of kind 'B' labelled with the bus name.
std::unique_ptr<THSCHLine> CreateBus(SchematicLoader& loader, pugi::xml_node bus);
// A junction of the sheet; tells the loader that the sheet has junctions.
std::unique_ptr<THSCHJunction> CreateJunction(SchematicLoader& loader, pugi::xml_node junction);

// Appends the symbols, wires, buses and junctions of one sheet element in
// document order; the ports, bus entries, no-connect marks, texts and drawings
// passed over are counted in the sheet's FirstSheetLeftOut.
void ReadSheet(SchematicLoader& loader, pugi::xml_node sheetElement);

// Moves every object so that the smallest positive X and the smaller of 0 and
// the smallest Y become 1000, and sizes the sheet around them (at least
// 11700 x 8267).
void PlaceOnSheet(THSCH& sheet);

}  // namespace velmora::schematic
