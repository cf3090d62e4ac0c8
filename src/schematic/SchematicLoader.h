#pragma once

#include <array>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pcad/Diagnostics.h"
#include "pcad/Document.h"
#include "pcad/NumberWarnings.h"
#include "pcad/StatusLine.h"
#include "pcad/XMLToObjectCommonProcedures.h"
#include "schematic/THSCH.h"

namespace velmora::schematic {

class THSCHPin;

// The pins of one part of a component by symbol pin number, sorted by number.
using PartPins = std::vector<std::pair<std::string_view, THSCHPin*>>;

// The state of one schematic load: the model being filled, the status line,
// the warnings sink, the document, the junction flag, and indexes of the
// document's symbol definitions and netlist, each built once on first use so
// that look-ups by name cost the same on libraries of any size.
class SchematicLoader {
 public:
  // documentElement is the top element of the loaded intermediate document;
  // the document must outlive the loader.
  SchematicLoader(THSCH& sheet, pcad::StatusLine& status, pcad::Diagnostics& diagnostics,
                  pugi::xml_node documentElement);

  THSCH& Sheet() { return mSheet; }
  pcad::StatusLine& Status() { return mStatus; }
  const std::string& Units() const { return mSheet.Units; }
  // How numbers read: the library in symbol-library mode, then the sheet in
  // schematic mode; the caller sets it before each part.
  pcad::ConversionMode Mode() const { return mMode; }
  void SetMode(pcad::ConversionMode mode) { mMode = mode; }
  pugi::xml_node DocumentElement() const { return mDocumentElement; }
  // The text styles of the document, for SetTextParameters.
  const pcad::TextStyleIndex& Styles() const { return mStyles; }

  // Set once the sheet has shown a junction of its own.
  bool HasJunctions() const { return mHasJunctions; }
  void SetHasJunctions() { mHasJunctions = true; }

  // Reports input passed over, as "path: message".
  void Warn(pugi::xml_node element, std::string_view message);
  // Warns about numbers that read as something they do not say.
  pcad::NumberWarnings* Numbers() { return &mNumbers; }

  // The first symbolDef of the library whose "Name", or whose originalName's
  // "Name", equals name exactly; none when no symbolDef matches.
  pugi::xml_node FindSymbolDefinition(std::string_view name);
  // The first symbolDef of the library whose "Name" equals name exactly.
  pugi::xml_node FindSymbolDefinitionByName(std::string_view name);

  // What the netlist says about one reference designator: the last compInst
  // of that name that has a value (compValue or originalName) and the last one
  // that has a component name (originalName or compRef); none where no
  // compInst of that name has one.
  struct NetlistEntry {
    pugi::xml_node valueSource;
    pugi::xml_node compNameSource;
  };
  // The netlist entry of refDes, or nullptr when no compInst has that name.
  const NetlistEntry* FindCompInst(std::string_view refDes);

  // A pin index buffer reused for every part of every component.
  PartPins& PinScratch() { return mPinScratch; }
  // The elements of one symbol definition by kind (pin, line, arc,
  // triplePointArc, attr), a buffer reused for every part of every component.
  using DefinitionParts = std::array<std::vector<pugi::xml_node>, 5>;
  DefinitionParts& DefinitionScratch() { return mDefinitionScratch; }

 private:
  void IndexSymbolDefinitions();
  void IndexNetlist();

  THSCH& mSheet;
  pcad::StatusLine& mStatus;
  pcad::Diagnostics& mDiagnostics;
  pugi::xml_node mDocumentElement;
  // The element named RootElementName above the document's elements (the
  // document element itself, or none for a document of another kind).
  pugi::xml_node mRoot;
  pcad::TextStyleIndex mStyles;
  pcad::ElementPaths mPaths;
  pcad::NumberWarnings mNumbers;
  pcad::ConversionMode mMode = pcad::ConversionMode::SymbolLibrary;
  bool mHasJunctions = false;

  bool mSymbolDefinitionsIndexed = false;
  std::unordered_map<std::string_view, pugi::xml_node> mSymbolDefByAnyName;
  std::unordered_map<std::string_view, pugi::xml_node> mSymbolDefByName;
  bool mNetlistIndexed = false;
  std::unordered_map<std::string_view, NetlistEntry> mNetlist;
  PartPins mPinScratch;
  DefinitionParts mDefinitionScratch;
};

}  // namespace velmora::schematic
