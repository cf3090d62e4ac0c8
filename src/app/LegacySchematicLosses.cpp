/*
 * Turns what a read schematic model holds beyond the legacy formats into warnings. For a
 * schematic, the numbers were already gathered in the model and are only put into words here; for
 * a symbol library, the hidden pins are counted by walking its components. Nothing is reported
 * when nothing is lost, and the models are not changed.
 */
#include "app/LegacySchematicLosses.h"

#include <algorithm>
#include <string>

#include "schematic/THSCHModule.h"

namespace velmora::app {

namespace {

// Appends ", N ONE" or ", N MANY" (the first without the comma) when N is not 0.
void AppendCount(std::string& list, std::size_t n, const char* one, const char* many) {
  // A zero count adds neither text nor comma: 2 ports, 0 bus entries and 1 no-connect mark give "2
  // ports, 1 no-connect mark".
  if (n == 0) return;
  if (!list.empty()) list += ", ";
  list += std::to_string(n);
  list += ' ';
  list += n == 1 ? one : many;
}

}  // namespace

void WarnAboutLegacySchematicLosses(const schematic::THSCH& sheet, pcad::Diagnostics& diagnostics) {
  // LaterSheets leaves out the first sheet, hence the 1 added for the total: 2 later sheets are
  // reported as "the first of the file's 3 sheets".
  if (sheet.LaterSheets > 0) {
    diagnostics.Warning("the legacy schematic holds the first of the file's " +
                        std::to_string(sheet.LaterSheets + 1) +
                        " sheets only (the KiCad 8 files hold every sheet)");
  }
  const schematic::THSCH::LeftOut& left = sheet.FirstSheetLeftOut;
  std::string items;
  AppendCount(items, left.ports, "port", "ports");
  AppendCount(items, left.busEntries, "bus entry", "bus entries");
  AppendCount(items, left.noConnects, "no-connect mark", "no-connect marks");
  AppendCount(items, left.texts, "text", "texts");
  AppendCount(items, left.drawings, "line, arc or polygon", "lines, arcs and polygons");
  if (items.empty()) return;
  diagnostics.Warning("the legacy schematic leaves out the first sheet's " + items +
                      " (the KiCad 8 files hold them)");
}

void WarnAboutLegacyLibraryLosses(const schematic::THSCH& library, pcad::Diagnostics& diagnostics) {
  std::size_t pins = 0;
  std::size_t components = 0;
  for (const auto& object : library.Objects) {
    if (object->ObjectKind != schematic::Kind::Module) continue;
    // The cast is unchecked and relies on the kind tested above: an object marked Module must be a
    // THSCHModule.
    const auto& module = static_cast<const schematic::THSCHModule&>(*object);
    const auto hidden = std::count_if(module.Items.begin(), module.Items.end(), [](const auto& i) {
      return i->ObjectKind == schematic::Kind::Pin && i->PartNum == 0;
    });
    pins += static_cast<std::size_t>(hidden);
    // A component counts once however many hidden pins it has: three components with 2, 0 and 1 of
    // them give 3 pins of 2 components.
    components += hidden > 0 ? 1 : 0;
  }
  if (pins == 0) return;
  diagnostics.Warning("the legacy symbol library leaves out the " + std::to_string(pins) +
                      (pins == 1 ? " pin" : " pins") + " of part 0 (hidden power pins) of " +
                      std::to_string(components) +
                      (components == 1 ? " component" : " components") +
                      " (the KiCad 8 files hold them)");
}

}  // namespace velmora::app
