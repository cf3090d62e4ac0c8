#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kicad/modern/WorkerPool.h"
#include "kicad/modern/schematic/ViewMap.h"
#include "schematic/design/Design.h"

namespace velmora::kicad::schematic {

namespace design = velmora::schematic::design;

// A pin's connection point on a sheet with the net the netlist gives it
// (UTF-8, empty when none; a view of the schematic's index).
struct SheetPin {
  static constexpr std::uint32_t kNoIndex = UINT32_MAX;
  design::Point at;
  std::string_view net;
  // The net's index in the design (kNoIndex when none): pins of one index
  // share their net's text.
  std::uint32_t netIndex = kNoIndex;
  bool power = false;  // the pin of a power symbol
};

// The nets of wires and labels are views of the sheet's and the pins' own.
struct NetWire {
  design::Segment segment;
  std::string_view net;
};

struct NetLabel {
  design::Point at;
  std::string_view net;
  bool global = false;
  // For a label where P-CAD shows the net name: the shown text's placement.
  const design::Text* shown = nullptr;
  bool vertical = false;  // lies on a vertical wire
};

// What a sheet needs so that KiCad's rules (items join only where connection
// points coincide, a junction joins a wire end to the middle of a wire, labels
// join by name) give the P-CAD netlist: the wires split wherever a wire end, a
// pin, a port or a junction of the same net meets the middle of a wire, a
// junction at each such point, wires ending on a bus drawn up to a bus
// entry, the shown net names as labels on their wires,
// and a label on every separate group of a net that P-CAD joins by name only
// (a global one when the net is on several sheets or has a port, so that
// local and global labels of one name never have to meet).
struct BusEntryLine {
  design::Point wireEnd;
  design::Point busEnd;
};

struct SheetConnections {
  std::vector<NetWire> wires;
  // A wire that P-CAD ends on a bus stops short of it here, and an entry
  // carries it on to the bus: wires of different nets meeting on a bus stay
  // apart, as P-CAD keeps them.
  std::vector<BusEntryLine> busEntries;
  std::vector<design::Point> junctions;
  std::vector<NetLabel> labels;
};

// pins: the connection points of the sheet's placed symbols; globalNets:
// the nets that items of more than one sheet carry, and those with ports.
// The result views the nets of sheet and pins, which must outlive it. The
// work runs on the threads of pool when there is one, the result the same for
// any count.
SheetConnections ConnectSheet(const design::Sheet& sheet, const std::vector<SheetPin>& pins,
                              const NameSet& globalNets, WorkerPool* pool = nullptr);

}  // namespace velmora::kicad::schematic
