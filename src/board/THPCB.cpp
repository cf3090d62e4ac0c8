#include "board/THPCB.h"

#include <cassert>
#include <cstddef>
#include <vector>

#include "board/BoardRecordText.h"
#include "board/PCBComponents.h"
#include "board/THPCBPad.h"
#include "board/THPCBPolygon.h"
#include "output/OutputFile.h"
#include "pcad/Numbers.h"

namespace velmora::board {

namespace {

void WriteLibrary(std::vector<std::unique_ptr<THPCBComponent>>& objects, output::ChunkedTextFile& writer) {
  std::string& out = writer.Text();
  out += "PCBNEW-LibModule-V1  01/01/2001-01:01:01\r\n\r\n$INDEX\r\n";
  for (auto& object : objects) {
    if (object->ObjectKind != 'M') continue;
    AppendLineSafe(out, object->Name.Text);
    EndLine(out);
    writer.Step();
  }
  out += "$EndINDEX\r\n";
  for (auto& object : objects) {
    if (object->ObjectKind != 'M') continue;
    object->WriteToFile(out, 'L');
    writer.Step();
  }
  out += "$EndLIBRARY\r\n";
}

void WriteBoard(THPCB& board, output::ChunkedTextFile& writer) {
  // The objects of each section in board order, sorted out in one walk: the
  // sections take the objects in turn, and walking every object once per
  // section costs a cache miss per object each time on a big board.
  std::vector<THPCBComponent*> modules, texts, drawings, tracks, zones;
  for (auto& object : board.Objects) {
    const char kind = object->ObjectKind;
    const bool onCopper = object->KiCadLayer == 0 || object->KiCadLayer == 15;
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

  std::string& out = writer.Text();
  out += "PCBNEW-BOARD Version 1 date 01/1/2000-01:01:01\r\n$SHEETDESCR\r\n$Sheet User";
  AppendField(out, board.SheetWidth);
  AppendField(out, board.SheetHeight);
  out += "\r\n$EndSHEETDESCR\r\n";

  for (THPCBComponent* object : modules) {
    object->WriteToFile(out, 'L');
    writer.Step();
  }
  EndLine(out);

  for (THPCBComponent* object : texts) {
    out += "$TEXTPCB\r\n";
    object->WriteToFile(out, 'P');
    out += "$EndTEXTPCB\r\n";
    writer.Step();
  }
  EndLine(out);

  for (THPCBComponent* object : drawings) {
    out += "$DRAWSEGMENT\r\n";
    object->WriteToFile(out, 'P');
    out += "$EndDRAWSEGMENT\r\n";
    writer.Step();
  }
  EndLine(out);

  out += "$TRACK\r\n";
  for (THPCBComponent* object : tracks) {
    if (object->ObjectKind == 'V') {
      assert(dynamic_cast<const THPCBPad*>(object) != nullptr);
      WritePadOrVia(static_cast<const THPCBPad&>(*object), out, 'P', 0);
    } else {
      object->WriteToFile(out, 'P');
    }
    writer.Step();
  }
  out += "$EndTRACK\r\n\r\n$ZONE\r\n";

  for (THPCBComponent* object : zones) {
    object->WriteToFile(out, 'P');
    writer.Step();
  }
  out += "$EndZONE\r\n";
  for (THPCBComponent* object : zones) {
    assert(dynamic_cast<const THPCBPolygon*>(object) != nullptr);
    WriteZoneOutline(static_cast<const THPCBPolygon&>(*object), out);
    writer.Step();
  }
  out += "\r\n$EndBOARD\r\n";
}

}  // namespace

THPCB::THPCB() {
  LayerMap.fill(23);
  LayerMap[1] = 15;
  LayerMap[2] = 0;
  LayerMap[3] = 27;
  LayerMap[6] = 21;
  LayerMap[7] = 20;
}

std::int32_t THPCB::NewTimeStamp() {
  const std::int32_t stamp = NextTimeStamp;
  NextTimeStamp = pcad::Add32(NextTimeStamp, 1);
  return stamp;
}

std::int32_t THPCB::KiCadLayerFor(std::int32_t pcadLayer) const {
  if (pcadLayer < 0 || pcadLayer >= static_cast<std::int32_t>(LayerMap.size())) return 24;
  return LayerMap[static_cast<std::size_t>(pcadLayer)];
}

void THPCB::SaveToFile(const std::string& path, char kind) {
  output::OutputBatch batch;
  SaveToFile(path, kind, batch);
  batch.CommitAll();
}

void THPCB::SaveToFile(const std::string& path, char kind, output::OutputBatch& batch) {
  output::ChunkedTextFile writer(batch, path);
  if (kind == 'L') {
    WriteLibrary(Objects, writer);
  } else if (kind == 'P') {
    WriteBoard(*this, writer);
  }
  writer.Commit();
}

}  // namespace velmora::board
