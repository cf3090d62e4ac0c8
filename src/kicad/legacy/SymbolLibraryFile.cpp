/*
 * Writes a model's library components as two KiCad legacy texts, the symbols and their
 * descriptions. Both functions append to the sink's text and walk model.Objects in list order,
 * passing over every object that is not a module, so the two files list the same components in the
 * same order. The symbol entries themselves come from WriteLibraryComponent.
 */
#include "kicad/legacy/SymbolLibraryFile.h"

#include "kicad/legacy/RecordText.h"
#include "kicad/legacy/SymbolRecords.h"
#include "output/QuotedText.h"
#include "schematic/ObjectVisit.h"

namespace velmora::kicad::legacy {

void WriteSymbolLibrary(const schematic::THSCH& model, output::TextSink& sink) {
  std::string& out = sink.Text();
  AppendLine(out, "EESchema-LIBRARY Version 2.3  Date: 01/1/2001-01:01:01");
  EndLine(out);
  for (const auto& object : model.Objects) {
    schematic::Visit(*object, pcad::Overloaded{
                                  [&](const schematic::THSCHModule& module) {
                                    WriteLibraryComponent(module, out);
                                    sink.Step();
                                  },
                                  [](const schematic::THSCHComponent&) {},
                              });
  }
  AppendLine(out, "# End Library");
}

void WriteSymbolDocumentation(const schematic::THSCH& model, output::TextSink& sink) {
  std::string& out = sink.Text();
  AppendLine(out, "EESchema-DOCLIB  Version 2.0  Date: 01/01/2000-01:01:01");
  const auto writeEntry = [&](const schematic::THSCHModule& module) {
    AppendLine(out, "#");
    out += "$CMP ";
    // Goes through AppendName, as the "DEF" line's name does, so that the entry and its library
    // component carry the same name.
    output::AppendName(out, module.TypeText.Text);
    EndLine(out);
    out += "D ";
    output::AppendText(out, module.Description);
    EndLine(out);
    AppendLine(out, "K ");
    AppendLine(out, "$ENDCMP");
    // One step per module, counted once its entry is complete.
    sink.Step();
  };
  for (const auto& object : model.Objects) {
    schematic::Visit(*object,
                     pcad::Overloaded{writeEntry, [](const schematic::THSCHComponent&) {}});
  }
  AppendLine(out, "#");
  AppendLine(out, "#End Doc Library");
}

}  // namespace velmora::kicad::legacy
