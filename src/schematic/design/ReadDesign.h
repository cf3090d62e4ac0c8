#pragma once

#include <pugixml.hpp>
#include <string_view>

#include "pcad/Diagnostics.h"
#include "pcad/XMLToObjectCommonProcedures.h"
#include "schematic/design/Design.h"

namespace velmora::schematic::design {

// Reads the whole design of a loaded intermediate document (a schematic or a
// symbol library): every symbol definition, component, netlist entry and
// sheet, with P-CAD's axes kept. units is the document's default unit text;
// styles the document's text styles. Numbers read in plain mils. Throws
// pcad::Error naming the element for a number it cannot read.
Design ReadDesign(pugi::xml_node documentElement, std::string_view units,
                  const pcad::TextStyleIndex& styles);

}  // namespace velmora::schematic::design
