#pragma once

#include <cstdint>
#include <string>

#include "board/LegacyLayers.h"
#include "board/THPCBArc.h"
#include "board/THPCBLine.h"
#include "board/THPCBPolygon.h"
#include "board/THPCBText.h"

namespace velmora::kicad::legacy {

// Which of its two record forms a board object is written in: inside a
// footprint of a module library or board ("DS", "DA", "T" lines), or as a
// drawing or track of the board itself ("Po"/"De" pairs).
enum class RecordForm { Footprint, Board };

// Whether an object lies on a copper layer (KiCad 0 or 15): a line there is a
// track, and an arc there has no record in the board file.
inline bool OnCopperLayer(const board::THPCBComponent& object) {
  return object.KiCadLayer == board::kLegacyCopperBottom ||
         object.KiCadLayer == board::kLegacyCopperTop;
}

// Each function appends the object's record lines, each ended by CR LF.

void WriteLine(const board::THPCBLine& line, RecordForm form, std::string& out);
// KiCad's legacy readers turn "DA" and "De" arcs the same way, against the
// model's sweep direction, so both forms carry the sweep negated.
void WriteArc(const board::THPCBArc& arc, RecordForm form, std::string& out);
// The "T<number>" line of a text in a footprint; number is the text's place
// among the footprint's objects plus 2 (T0 and T1 are the reference and value).
void WriteFootprintText(const board::THPCBText& text, std::int32_t number, std::string& out);
// The "Te"/"Po"/"De" lines of a free board text (between "$TEXTPCB" and "$EndTEXTPCB").
void WriteBoardText(const board::THPCBText& text, std::string& out);
// The records of every fill line of a polygon or pour (a plain polygon has
// none), or of the fill lines [begin, end).
void WriteFillLines(const board::THPCBPolygon& polygon, RecordForm form, std::string& out);
void WriteFillLines(const board::THPCBPolygon& polygon, std::size_t begin, std::size_t end,
                    RecordForm form, std::string& out);
// The "$CZONE_OUTLINE" record of a polygon or pour; nothing for an empty outline.
void WriteZoneOutline(const board::THPCBPolygon& polygon, std::string& out);

}  // namespace velmora::kicad::legacy
