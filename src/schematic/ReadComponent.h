#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "schematic/SchematicLoader.h"
#include "schematic/THSCHModule.h"
#include "schematic/THSCHSymbol.h"

namespace velmora::schematic {

// Appends every compDef of the document's library as a component, then
// applies every compAlias of the library.
void LoadLibrary(SchematicLoader& loader);

// A component with its pins and the drawings of its parts from a compDef.
std::unique_ptr<THSCHModule> CreateComponent(SchematicLoader& loader, pugi::xml_node compDef);

// The components of a model by name (their TypeText text), sorted by name;
// components of one name stay in the order of Objects.
using ComponentsByName = std::vector<std::pair<std::string_view, THSCHModule*>>;
ComponentsByName IndexComponents(const THSCH& sheet);
// The first of components named name, or end() when none is; the others of
// that name follow it.
ComponentsByName::const_iterator FirstComponentNamed(const ComponentsByName& components,
                                                     std::string_view name);

// Adds the alias of a compAlias "Name" (the alias, then the component's name)
// to every component of that name; an alias of no component is dropped.
void AddAlias(const ComponentsByName& components, std::string_view aliasText);

// A placed symbol of the sheet, with its reference, value and component name
// completed from the netlist and its text placements, where missing, from its
// symbol definition.
std::unique_ptr<THSCHSymbol> CreateSymbol(SchematicLoader& loader, pugi::xml_node symbol);

}  // namespace velmora::schematic
