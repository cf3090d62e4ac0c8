#include "kicad/legacy/BoardFile.h"

#include <vector>

#include "board/ObjectVisit.h"
#include "kicad/legacy/BoardRecords.h"
#include "kicad/legacy/ModuleRecords.h"
#include "kicad/legacy/PadRecords.h"
#include "kicad/legacy/RecordText.h"

namespace velmora::kicad::legacy {

namespace {

// A line, arc or via in its board form ("Po"/"De" pairs).
void WriteBoardObject(const board::THPCBComponent& object, std::string& out) {
  board::Visit(object,
               pcad::Overloaded{
                   [&](const board::THPCBLine& line) { WriteLine(line, RecordForm::Board, out); },
                   [&](const board::THPCBArc& arc) { WriteArc(arc, RecordForm::Board, out); },
                   [&](const board::THPCBVia& via) { WriteBoardVia(via, out); },
                   [](const board::THPCBComponent&) {},
               });
}

}  // namespace

void WriteBoardFile(const board::THPCB& board, output::TextSink& sink) {
  // The objects of each section in board order, sorted out in one walk: the
  // sections take the objects in turn, and walking every object once per
  // section costs a cache miss per object each time on a big board.
  std::vector<const board::THPCBModule*> modules;
  std::vector<const board::THPCBText*> texts;
  std::vector<const board::THPCBComponent*> drawings, tracks;
  std::vector<const board::THPCBPolygon*> zones;
  for (const auto& object : board.Objects) {
    board::Visit(*object, pcad::Overloaded{
                              [&](const board::THPCBModule& module) { modules.push_back(&module); },
                              [&](const board::THPCBText& text) { texts.push_back(&text); },
                              // Lines and arcs off the copper layers; arcs on copper have no
                              // place in the file.
                              [&](const board::THPCBLine& line) {
                                (OnCopperLayer(line) ? tracks : drawings).push_back(&line);
                              },
                              [&](const board::THPCBArc& arc) {
                                if (!OnCopperLayer(arc)) drawings.push_back(&arc);
                              },
                              [&](const board::THPCBVia& via) { tracks.push_back(&via); },
                              // Polygons and copper pours.
                              [&](const board::THPCBPolygon& zone) { zones.push_back(&zone); },
                              [](const board::THPCBKeepOut&) {},
                              [](const board::THPCBComponent&) {},
                          });
  }

  std::string& out = sink.Text();
  out += "PCBNEW-BOARD Version 1 date 01/1/2000-01:01:01\r\n$SHEETDESCR\r\n$Sheet User";
  AppendField(out, board.SheetWidth);
  AppendField(out, board.SheetHeight);
  out += "\r\n$EndSHEETDESCR\r\n";

  for (const board::THPCBModule* module : modules) {
    WriteModule(*module, out);
    sink.Step();
  }
  EndLine(out);

  for (const board::THPCBText* text : texts) {
    out += "$TEXTPCB\r\n";
    WriteBoardText(*text, out);
    out += "$EndTEXTPCB\r\n";
    sink.Step();
  }
  EndLine(out);

  for (const board::THPCBComponent* object : drawings) {
    out += "$DRAWSEGMENT\r\n";
    WriteBoardObject(*object, out);
    out += "$EndDRAWSEGMENT\r\n";
    sink.Step();
  }
  EndLine(out);

  out += "$TRACK\r\n";
  for (const board::THPCBComponent* object : tracks) {
    WriteBoardObject(*object, out);
    sink.Step();
  }
  out += "$EndTRACK\r\n\r\n$ZONE\r\n";

  for (const board::THPCBPolygon* zone : zones) {
    WriteFillLines(*zone, RecordForm::Board, out);
    sink.Step();
  }
  out += "$EndZONE\r\n";
  for (const board::THPCBPolygon* zone : zones) {
    WriteZoneOutline(*zone, out);
    sink.Step();
  }
  out += "\r\n$EndBOARD\r\n";
}

}  // namespace velmora::kicad::legacy
