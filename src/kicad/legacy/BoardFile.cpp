#include "kicad/legacy/BoardFile.h"

#include <vector>

#include "board/THPCBArc.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBPolygon.h"
#include "board/THPCBText.h"
#include "kicad/legacy/BoardRecords.h"
#include "kicad/legacy/ModuleRecords.h"
#include "kicad/legacy/ObjectCast.h"
#include "kicad/legacy/PadRecords.h"
#include "kicad/legacy/RecordText.h"

namespace velmora::kicad::legacy {

namespace {

// A line, arc or via in its board form ("Po"/"De" pairs).
void WriteBoardObject(const board::THPCBComponent& object, std::string& out) {
  switch (object.ObjectKind) {
    case 'L':
      WriteLine(As<board::THPCBLine>(object), RecordForm::Board, out);
      break;
    case 'A':
      WriteArc(As<board::THPCBArc>(object), RecordForm::Board, out);
      break;
    case 'V':
      WriteBoardVia(As<board::THPCBPad>(object), out);
      break;
    default:
      break;
  }
}

}  // namespace

void WriteBoardFile(const board::THPCB& board, output::TextSink& sink) {
  // The objects of each section in board order, sorted out in one walk: the
  // sections take the objects in turn, and walking every object once per
  // section costs a cache miss per object each time on a big board.
  std::vector<const board::THPCBComponent*> modules, texts, drawings, tracks, zones;
  for (const auto& object : board.Objects) {
    const char kind = object->ObjectKind;
    const bool onCopper = OnCopperLayer(*object);
    if (kind == 'M') {
      modules.push_back(object.get());
    } else if (kind == 'T') {
      texts.push_back(object.get());
    } else if (kind == 'L' || kind == 'A') {
      // Lines and arcs off the copper layers; arcs on copper have no place in the file.
      if (!onCopper) {
        drawings.push_back(object.get());
      } else if (kind == 'L') {
        tracks.push_back(object.get());
      }
    } else if (kind == 'V') {
      tracks.push_back(object.get());
    } else if (kind == 'Z') {
      zones.push_back(object.get());
    }
  }

  std::string& out = sink.Text();
  out += "PCBNEW-BOARD Version 1 date 01/1/2000-01:01:01\r\n$SHEETDESCR\r\n$Sheet User";
  AppendField(out, board.SheetWidth);
  AppendField(out, board.SheetHeight);
  out += "\r\n$EndSHEETDESCR\r\n";

  for (const board::THPCBComponent* object : modules) {
    WriteModule(As<board::THPCBModule>(*object), out);
    sink.Step();
  }
  EndLine(out);

  for (const board::THPCBComponent* object : texts) {
    out += "$TEXTPCB\r\n";
    WriteBoardText(As<board::THPCBText>(*object), out);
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

  for (const board::THPCBComponent* object : zones) {
    WriteFillLines(As<board::THPCBPolygon>(*object), RecordForm::Board, out);
    sink.Step();
  }
  out += "$EndZONE\r\n";
  for (const board::THPCBComponent* object : zones) {
    WriteZoneOutline(As<board::THPCBPolygon>(*object), out);
    sink.Step();
  }
  out += "\r\n$EndBOARD\r\n";
}

}  // namespace velmora::kicad::legacy
