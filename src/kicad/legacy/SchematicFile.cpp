/*
 * Writes one schematic sheet as text: a fixed header with the library name and sheet size, then
 * junctions, wires, labels and symbols, then the end line. The objects are sorted into three lists
 * of pointers first, and each list keeps the model's order. The pointers refer to objects the
 * model owns, so the model must stay unchanged until the function returns.
 */
#include "kicad/legacy/SchematicFile.h"

#include <vector>

#include "kicad/legacy/RecordText.h"
#include "kicad/legacy/SchematicRecords.h"
#include "output/QuotedText.h"
#include "pcad/Numbers.h"
#include "schematic/ObjectVisit.h"

namespace velmora::kicad::legacy {

void WriteSchematicFile(const schematic::THSCH& model, std::string_view library,
                        output::TextSink& sink) {
  std::string& out = sink.Text();
  AppendLine(out, "EESchema Schematic File Version 1");
  out += "LIBS:";
  output::AppendText(out, library);
  EndLine(out);
  AppendLine(out, "EELAYER 43  0");
  AppendLine(out, "EELAYER END");
  out += "$Descr User ";
  pcad::AppendInt(out, model.SheetWidth);
  out += ' ';
  pcad::AppendInt(out, model.SheetHeight);
  EndLine(out);
  AppendLine(out, "$EndDescr");

  // Junctions, wires, labels and symbols are written in four groups; one walk
  // over the objects sorts them out, so a big sheet is not walked four times.
  std::vector<const schematic::THSCHJunction*> junctions;
  std::vector<const schematic::THSCHLine*> lines;
  std::vector<const schematic::THSCHSymbol*> symbols;
  for (const auto& object : model.Objects) {
    // The last overload takes objects of any other kind, which therefore leave nothing in the
    // file.
    schematic::Visit(
        *object,
        pcad::Overloaded{
            [&](const schematic::THSCHJunction& junction) { junctions.push_back(&junction); },
            [&](const schematic::THSCHLine& line) { lines.push_back(&line); },
            [&](const schematic::THSCHSymbol& symbol) { symbols.push_back(&symbol); },
            [](const schematic::THSCHComponent&) {},
        });
  }
  for (const schematic::THSCHJunction* junction : junctions) {
    WriteJunction(*junction, out);
    sink.Step();
  }
  for (const schematic::THSCHLine* line : lines) {
    WriteWire(*line, out);
    sink.Step();
  }
  // The same lines are walked again, so that every wire comes before the first label. Each line
  // thus takes two steps: 2 junctions, 3 lines and 1 symbol make 9.
  for (const schematic::THSCHLine* line : lines) {
    WriteLabel(*line, out);
    sink.Step();
  }
  for (const schematic::THSCHSymbol* symbol : symbols) {
    AppendLine(out, "$Comp");
    WritePlacedSymbol(*symbol, out);
    AppendLine(out, "$EndComp");
    sink.Step();
  }
  AppendLine(out, "$EndSCHEMATC");
}

}  // namespace velmora::kicad::legacy
