/*
 * Writes the drawing model as KiCad text: kind 'L' gives a component library and its documentation
 * file, kind 'S' a sheet, and another kind writes nothing. Objects are picked by ObjectKind, which
 * must agree with the real class because the casts to THSCHModule and THSCHLine are unchecked.
 * Each file's text is gathered in a ChunkedTextFile, with a Step after each object's text and a
 * Commit at the end, and all files of one save belong to the same batch.
 */
#include "schematic/THSCH.h"

#include <vector>

#include "output/OutputFile.h"
#include "pcad/FileNames.h"
#include "pcad/Numbers.h"
#include "schematic/SCHComponents.h"
#include "schematic/THSCHLine.h"
#include "schematic/THSCHModule.h"

namespace velmora::schematic {

namespace {

void Line(std::string& out, std::string_view text) {
  out += text;
  EndLine(out);
}

void SaveLibrary(THSCH& model, const std::string& path, output::OutputBatch& batch) {
  {
    // The inner block destroys this file object before the documentation file is opened on the
    // same batch.
    output::ChunkedTextFile file(batch, path);
    std::string& out = file.Text();
    Line(out, "EESchema-LIBRARY Version 2.3  Date: 01/1/2001-01:01:01");
    EndLine(out);
    for (const auto& object : model.Objects) {
      if (object->ObjectKind != 'M') continue;
      object->WriteToFile(out, 'L');
      file.Step();
    }
    Line(out, "# End Library");
    file.Commit();
  }

  // The documentation file is begun only once the library is complete.
  output::ChunkedTextFile file(batch, pcad::DocumentationPath(path));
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
    file.Step();
  }
  Line(out, "#");
  Line(out, "#End Doc Library");
  file.Commit();
}

void SaveSchematic(THSCH& model, const std::string& path, output::OutputBatch& batch) {
  output::ChunkedTextFile file(batch, path);
  std::string& out = file.Text();
  Line(out, "EESchema Schematic File Version 1");
  out += "LIBS:";
  AppendText(out, pcad::WithoutExtension(path));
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
  // The groups only borrow pointers from the model, so Objects must not change until they are
  // written. Within a group the order of creation is kept.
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
    file.Step();
  }
  for (THSCHComponent* line : lines) {
    line->WriteToFile(out, 'S');
    file.Step();
  }
  // Labels follow all the wires as a group of their own, hence the second pass over lines; a line
  // whose label is not visible adds no text here.
  for (THSCHComponent* line : lines) {
    WriteLabel(out, static_cast<const THSCHLine&>(*line));
    file.Step();
  }
  for (THSCHComponent* symbol : symbols) {
    // The symbol writes only the inside of its record, so the enclosing pair of lines has to come
    // from here.
    Line(out, "$Comp");
    symbol->WriteToFile(out, 'S');
    Line(out, "$EndComp");
    file.Step();
  }
  Line(out, "$EndSCHEMATC");
  file.Commit();
}

}  // namespace

void THSCH::SaveToFile(const std::string& path, char kind) {
  output::OutputBatch batch;
  SaveToFile(path, kind, batch);
  // Reached only when every file was written without an exception; a failed save leaves the batch
  // uncommitted.
  batch.CommitAll();
}

// Does not call CommitAll: that is left to the caller, who can gather several saves in one batch.
void THSCH::SaveToFile(const std::string& path, char kind, output::OutputBatch& batch) {
  if (kind == 'L') {
    SaveLibrary(*this, path, batch);
  } else if (kind == 'S') {
    SaveSchematic(*this, path, batch);
  }
}

}  // namespace velmora::schematic
