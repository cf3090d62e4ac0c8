#include "kicad/legacy/BoardFile.h"

#include <algorithm>
#include <vector>

#include "board/ObjectVisit.h"
#include "kicad/legacy/BoardRecords.h"
#include "kicad/legacy/ModuleRecords.h"
#include "kicad/legacy/PadRecords.h"
#include "kicad/legacy/RecordRuns.h"
#include "kicad/legacy/RecordText.h"

namespace velmora::kicad::legacy {

namespace {

// Fill lines per item of the zone section.
constexpr std::size_t kFillRange = 64;

// Records of a board below which its sections are formatted on this thread
// alone: starting the threads for each section cost a smaller board more time
// than they saved.
constexpr std::size_t kThreadedFrom = std::size_t{1} << 17;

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

void WriteBoardFile(const board::THPCB& board, output::TextSink& sink, unsigned threads) {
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

  std::size_t records = texts.size() + drawings.size() + tracks.size();
  for (const board::THPCBModule* module : modules) records += 1 + module->Objects.size();
  for (const board::THPCBPolygon* zone : zones) records += 1 + zone->FillLines.size();
  if (records < kThreadedFrom) threads = 1;

  std::string& out = sink.Text();
  out += "PCBNEW-BOARD Version 1 date 01/1/2000-01:01:01\r\n$SHEETDESCR\r\n$Sheet User";
  AppendField(out, board.SheetWidth);
  AppendField(out, board.SheetHeight);
  out += "\r\n$EndSHEETDESCR\r\n";

  // Each section's records formatted in runs on the threads, in board order.
  const auto section = [&](const auto& objects, const auto& write) {
    WriteRecordRuns(sink, objects.size(), threads,
                    [&](std::size_t i, std::string& text) { write(*objects[i], text); });
  };
  section(modules,
          [](const board::THPCBModule& module, std::string& text) { WriteModule(module, text); });
  EndLine(out);

  section(texts, [](const board::THPCBText& object, std::string& text) {
    text += "$TEXTPCB\r\n";
    WriteBoardText(object, text);
    text += "$EndTEXTPCB\r\n";
  });
  EndLine(out);

  section(drawings, [](const board::THPCBComponent& object, std::string& text) {
    text += "$DRAWSEGMENT\r\n";
    WriteBoardObject(object, text);
    text += "$EndDRAWSEGMENT\r\n";
  });
  EndLine(out);

  out += "$TRACK\r\n";
  section(tracks, WriteBoardObject);
  out += "$EndTRACK\r\n\r\n$ZONE\r\n";

  // A zone's fill can hold most of the board's lines: shared out in ranges.
  struct FillRange {
    const board::THPCBPolygon* zone;
    std::size_t begin;
    std::size_t end;
  };
  std::vector<FillRange> fills;
  for (const board::THPCBPolygon* zone : zones) {
    for (std::size_t begin = 0; begin < zone->FillLines.size(); begin += kFillRange) {
      fills.push_back({zone, begin, std::min(zone->FillLines.size(), begin + kFillRange)});
    }
  }
  WriteRecordRuns(sink, fills.size(), threads, [&](std::size_t i, std::string& text) {
    WriteFillLines(*fills[i].zone, fills[i].begin, fills[i].end, RecordForm::Board, text);
  });
  out += "$EndZONE\r\n";
  section(zones,
          [](const board::THPCBPolygon& zone, std::string& text) { WriteZoneOutline(zone, text); });
  out += "\r\n$EndBOARD\r\n";
}

}  // namespace velmora::kicad::legacy
