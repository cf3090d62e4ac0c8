#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kicad/modern/Uuid.h"
#include "kicad/modern/schematic/Connectivity.h"
#include "kicad/modern/schematic/Strings.h"
#include "kicad/modern/schematic/SymbolTable.h"
#include "kicad/modern/schematic/ViewMap.h"
#include "schematic/design/Design.h"

namespace velmora::kicad::schematic {

// The schematic files of a design named name: "NAME.kicad_sch" alone for one
// sheet; for several, the root "NAME.kicad_sch" (a sheet symbol per P-CAD
// sheet) and "NAME-<n>.kicad_sch" for sheet n (from 1, in document order).
std::vector<std::string> SchematicFileNames(std::size_t sheetCount, std::string_view name);

// What every sheet file needs that depends on the whole design; built once
// per design by IndexSchematic. Its views point into the design, the symbol
// table and texts, which must outlive it.
struct SchematicIndex {
  // The design's net names in UTF-8, by net index.
  std::vector<std::string> netNames;
  // The index in netNames of each pin's net, by UTF-8 reference and pin
  // designator; the last net that names a pin wins.
  PinMap<std::uint32_t> netOfPin;
  // Nets on several sheets or with ports or power symbols: labelled by global
  // labels (UTF-8).
  NameSet globalNets;
  // The design's instances by reference: the symbol table's.
  const ViewMap<const design::ComponentInstance*>* instances = nullptr;
  // pins[s]: the connection points of the symbols placed on sheet s.
  std::vector<std::vector<SheetPin>> pins;
  // The UTF-8 forms of the keys above whose design bytes are not ASCII, in
  // stores that are only ever moved whole (their strings stay in place).
  std::deque<std::deque<std::string>> texts;
  double top = 0;  // the page's top edge, mils
  double width = 0;

  // The UTF-8 name of the net of pin of the symbol ref (both UTF-8), or null.
  const std::string* NetOfPin(std::string_view ref, std::string_view pin) const {
    const std::uint32_t* net = netOfPin.Find({ref, pin});
    return net ? &netNames[*net] : nullptr;
  }
  const design::ComponentInstance* Instance(std::string_view refDes) const {
    const auto* instance = instances ? instances->Find(refDes) : nullptr;
    return instance ? *instance : nullptr;
  }
};
// Pins are placed on the threads of pool when there is one, the index the
// same for any count.
SchematicIndex IndexSchematic(const design::Design& design, const SymbolTable& table,
                              Transcoder& strings, WorkerPool* pool = nullptr);

// Writes file number index (0 the root) of SchematicFileNames, handed to put
// in pieces of up to about a megabyte. name is the project and symbol library
// name (lib_ids are "NAME:SYMBOL"); uuids come from uuids. Every text is
// transcoded with strings. The sheet's items are written on up to threads
// threads (0: one per core), the text the same for any count.
void WriteSchematicFile(const design::Design& design, const SymbolTable& table,
                        const SchematicIndex& designIndex, std::size_t index, std::string_view name,
                        const UuidSource& uuids, Transcoder& strings,
                        const std::function<void(std::string_view)>& put, unsigned threads = 1);
// The same on the threads of pool.
void WriteSchematicFile(const design::Design& design, const SymbolTable& table,
                        const SchematicIndex& designIndex, std::size_t index, std::string_view name,
                        const UuidSource& uuids, Transcoder& strings,
                        const std::function<void(std::string_view)>& put, WorkerPool& pool);
// The same appended to out.
void WriteSchematicFile(const design::Design& design, const SymbolTable& table,
                        const SchematicIndex& designIndex, std::size_t index, std::string_view name,
                        const UuidSource& uuids, Transcoder& strings, std::string& out);

}  // namespace velmora::kicad::schematic
