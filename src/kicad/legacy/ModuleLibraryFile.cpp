/*
 * Walks the library's objects twice, first for the names in the index and then for the footprint
 * blocks. Both passes pick modules only and keep list order, so the index entries line up with the
 * blocks. The text gathers in the sink's own string, with a Step after each name and each block.
 */
#include "kicad/legacy/ModuleLibraryFile.h"

#include "board/ObjectVisit.h"
#include "kicad/legacy/ModuleRecords.h"
#include "kicad/legacy/RecordText.h"
#include "output/QuotedText.h"

namespace velmora::kicad::legacy {

void WriteModuleLibrary(const board::THPCB& library, output::TextSink& sink) {
  std::string& out = sink.Text();
  out += "PCBNEW-LibModule-V1  01/01/2001-01:01:01\r\n\r\n$INDEX\r\n";
  for (const auto& object : library.Objects) {
    if (object->ObjectKind != board::Kind::Module) continue;
    output::AppendLineSafe(out, object->Name.Text);
    EndLine(out);
    sink.Step();
  }
  out += "$EndINDEX\r\n";
  for (const auto& object : library.Objects) {
    board::Visit(*object, pcad::Overloaded{[&](const board::THPCBModule& module) {
                                             WriteModule(module, out);
                                             sink.Step();
                                           },
                                           [](const board::THPCBComponent&) {}});
  }
  out += "$EndLIBRARY\r\n";
}

}  // namespace velmora::kicad::legacy
