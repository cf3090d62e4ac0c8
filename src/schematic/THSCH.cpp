#include "schematic/THSCH.h"

#include <vector>

#include "pcad/Numbers.h"
#include "pcad/OutputFile.h"
#include "schematic/SCHComponents.h"
#include "schematic/THSCHLine.h"
#include "schematic/THSCHModule.h"

namespace velmora::schematic {

namespace {

// Text is built in memory and handed to the file in pieces of about this size.
constexpr std::size_t kChunkSize = 1 << 20;

class ChunkedFile {
 public:
  explicit ChunkedFile(const std::string& path) : mFile(path) { mText.reserve(kChunkSize + 4096); }

  std::string& Text() { return mText; }
  // Hands the text over once it has grown to a chunk.
  void Flush() {
    if (mText.size() >= kChunkSize) {
      mFile.Write(mText);
      mText.clear();
    }
  }
  void Commit() {
    mFile.Write(mText);
    mText.clear();
    mFile.Commit();
  }

 private:
  pcad::OutputFile mFile;
  std::string mText;
};

void Line(std::string& out, std::string_view text) {
  out += text;
  EndLine(out);
}

void SaveLibrary(THSCH& model, const std::string& path) {
  {
    ChunkedFile file(path);
    std::string& out = file.Text();
    Line(out, "EESchema-LIBRARY Version 2.3  Date: 01/1/2001-01:01:01");
    EndLine(out);
    for (const auto& object : model.Objects) {
      if (object->ObjectKind != 'M') continue;
      object->WriteToFile(out, 'L');
      file.Flush();
    }
    Line(out, "# End Library");
    file.Commit();
  }

  // The documentation file is begun only once the library is complete.
  ChunkedFile file(std::string(WithoutExtension(path)) + ".DCM");
  std::string& out = file.Text();
  Line(out, "EESchema-DOCLIB  Version 2.0  Date: 01/01/2000-01:01:01");
  for (const auto& object : model.Objects) {
    if (object->ObjectKind != 'M') continue;
    const auto& module = static_cast<const THSCHModule&>(*object);
    Line(out, "#");
    out += "$CMP ";
    AppendName(out, module.TypeText.Text);
    EndLine(out);
    out += "D ";
    AppendText(out, module.Description);
    EndLine(out);
    Line(out, "K ");
    Line(out, "$ENDCMP");
    file.Flush();
  }
  Line(out, "#");
  Line(out, "#End Doc Library");
  file.Commit();
}

void SaveSchematic(THSCH& model, const std::string& path) {
  ChunkedFile file(path);
  std::string& out = file.Text();
  Line(out, "EESchema Schematic File Version 1");
  out += "LIBS:";
  AppendText(out, WithoutExtension(path));
  EndLine(out);
  Line(out, "EELAYER 43  0");
  Line(out, "EELAYER END");
  out += "$Descr User ";
  pcad::AppendInt(out, model.SheetWidth);
  out += ' ';
  pcad::AppendInt(out, model.SheetHeight);
  EndLine(out);
  Line(out, "$EndDescr");

  // Junctions, wires, labels and symbols are written in four groups; one walk
  // over the objects sorts them out, so a big sheet is not walked four times.
  std::vector<THSCHComponent*> junctions;
  std::vector<THSCHComponent*> lines;
  std::vector<THSCHComponent*> symbols;
  for (const auto& object : model.Objects) {
    switch (object->ObjectKind) {
      case 'J':
        junctions.push_back(object.get());
        break;
      case 'L':
        lines.push_back(object.get());
        break;
      case 'S':
        symbols.push_back(object.get());
        break;
      default:
        break;
    }
  }
  for (THSCHComponent* junction : junctions) {
    junction->WriteToFile(out, 'S');
    file.Flush();
  }
  for (THSCHComponent* line : lines) {
    line->WriteToFile(out, 'S');
    file.Flush();
  }
  for (THSCHComponent* line : lines) {
    WriteLabel(out, static_cast<const THSCHLine&>(*line));
    file.Flush();
  }
  for (THSCHComponent* symbol : symbols) {
    Line(out, "$Comp");
    symbol->WriteToFile(out, 'S');
    Line(out, "$EndComp");
    file.Flush();
  }
  Line(out, "$EndSCHEMATC");
  file.Commit();
}

}  // namespace

void THSCH::SaveToFile(const std::string& path, char kind) {
  if (kind == 'L') {
    SaveLibrary(*this, path);
  } else if (kind == 'S') {
    SaveSchematic(*this, path);
  }
}

}  // namespace velmora::schematic
