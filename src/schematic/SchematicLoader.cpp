/*
 * Answers look-ups by name over the loaded document while a schematic is built, and passes
 * warnings on with the path of the element concerned. The symbol and netlist maps are filled by
 * the first look-up that needs them and then reused, so elements added to the document after that
 * are not found.
 */
#include "schematic/SchematicLoader.h"

#include "pcad/Document.h"

namespace velmora::schematic {

// mStyles is built from mRoot, so mRoot must stay declared before it in the class: members are
// initialised in declaration order.
SchematicLoader::SchematicLoader(THSCH& sheet, pcad::StatusLine& status,
                                 pcad::Diagnostics& diagnostics, pugi::xml_node documentElement)
    : mSheet(sheet),
      mStatus(status),
      mDiagnostics(diagnostics),
      mDocumentElement(documentElement),
      mRoot(pcad::DocumentRoot(documentElement)),
      mStyles(mRoot),
      mNumbers(diagnostics) {}

void SchematicLoader::Warn(pugi::xml_node element, std::string_view message) {
  mDiagnostics.Warning(mPaths.Message(element, message));
}

void SchematicLoader::IndexSymbolDefinitions() {
  mSymbolDefinitionsIndexed = true;
  // try_emplace keeps the first definition of each name. Component parts look
  // in the library below the top named element, placed symbols in the one
  // below the document element: the same library in every document the
  // builder writes.
  const pugi::xml_node rootLibrary = mRoot.child("library");
  for (pugi::xml_node def = rootLibrary.child("symbolDef"); def;
       def = def.next_sibling("symbolDef")) {
    // Both names share one map, so the earlier definition wins even across kinds: a first
    // symbolDef with the original name "R" hides a later one whose own name is "R".
    mSymbolDefByAnyName.try_emplace(pcad::NameAttribute(def), def);
    if (pugi::xml_node original = def.child("originalName")) {
      mSymbolDefByAnyName.try_emplace(pcad::NameAttribute(original), def);
    }
  }
  const pugi::xml_node library = mDocumentElement.child("library");
  for (pugi::xml_node def = library.child("symbolDef"); def; def = def.next_sibling("symbolDef")) {
    mSymbolDefByName.try_emplace(pcad::NameAttribute(def), def);
  }
}

pugi::xml_node SchematicLoader::FindSymbolDefinition(std::string_view name) {
  if (!mSymbolDefinitionsIndexed) IndexSymbolDefinitions();
  const auto it = mSymbolDefByAnyName.find(name);
  return it == mSymbolDefByAnyName.end() ? pugi::xml_node() : it->second;
}

pugi::xml_node SchematicLoader::FindSymbolDefinitionByName(std::string_view name) {
  if (!mSymbolDefinitionsIndexed) IndexSymbolDefinitions();
  const auto it = mSymbolDefByName.find(name);
  return it == mSymbolDefByName.end() ? pugi::xml_node() : it->second;
}

void SchematicLoader::IndexNetlist() {
  mNetlistIndexed = true;
  const pugi::xml_node netlist = mRoot.child("netlist");
  for (pugi::xml_node inst = netlist.child("compInst"); inst;
       inst = inst.next_sibling("compInst")) {
    NetlistEntry& entry = mNetlist[pcad::NameAttribute(inst)];
    // A later compInst of the same name replaces only the sources it can supply: if the first has
    // just a compValue and the second just a compRef, valueSource stays the first and
    // compNameSource becomes the second.
    if (inst.child("compValue") || inst.child("originalName")) entry.valueSource = inst;
    if (inst.child("originalName") || inst.child("compRef")) entry.compNameSource = inst;
  }
}

const SchematicLoader::NetlistEntry* SchematicLoader::FindCompInst(std::string_view refDes) {
  if (!mNetlistIndexed) IndexNetlist();
  const auto it = mNetlist.find(refDes);
  // The pointer stays good after later look-ups, since no entry is added once the netlist is
  // indexed.
  return it == mNetlist.end() ? nullptr : &it->second;
}

}  // namespace velmora::schematic
