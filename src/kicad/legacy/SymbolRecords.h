#pragma once

#include <string>

#include "schematic/THSCHArc.h"
#include "schematic/THSCHLine.h"
#include "schematic/THSCHModule.h"
#include "schematic/THSCHPin.h"

namespace velmora::kicad::legacy {

// Records of a component library (.LIB); each line is ended by CR LF.

// The whole "DEF" ... "ENDDEF" entry of a library component: its fields and
// footprint filter, then part by part its lines, arcs and pins.
void WriteLibraryComponent(const schematic::THSCHModule& module, std::string& out);
// The two-point polyline ("P 2") of a component's graphic line.
void WriteSymbolLine(const schematic::THSCHLine& line, std::string& out);
// KiCad's legacy library draws an "A" record as the arc of at most 180
// degrees between its two points, so an arc of 180 degrees or more is
// written as two records split at the middle point, and a full turn as one
// "C" record.
void WriteSymbolArc(const schematic::THSCHArc& arc, std::string& out);
// The "X" record of a pin, at its connection point.
void WritePin(const schematic::THSCHPin& pin, std::string& out);

}  // namespace velmora::kicad::legacy
