#include "app/LegacySchematicLosses.h"

#include <string>

namespace velmora::app {

namespace {

// Appends ", N ONE" or ", N MANY" (the first without the comma) when N is not 0.
void AppendCount(std::string& list, std::size_t n, const char* one, const char* many) {
  if (n == 0) return;
  if (!list.empty()) list += ", ";
  list += std::to_string(n);
  list += ' ';
  list += n == 1 ? one : many;
}

}  // namespace

void WarnAboutLegacySchematicLosses(const schematic::THSCH& sheet, pcad::Diagnostics& diagnostics) {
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

}  // namespace velmora::app
