// Schematic loader (with junction reconstruction and the full design) and the
// schematic writers, legacy and native, on documents built from raw bytes;
// the native files' texts go through an encoding that cannot hold every byte.
#include "FuzzSupport.h"
#include "kicad/legacy/SchematicFile.h"
#include "kicad/legacy/SymbolLibraryFile.h"
#include "kicad/modern/TextEncoding.h"
#include "kicad/modern/Uuid.h"
#include "kicad/modern/schematic/SchematicWriter.h"
#include "kicad/modern/schematic/SymbolLibraryWriter.h"
#include "kicad/modern/schematic/SymbolTable.h"
#include "schematic/ProcessXMLToSCH.h"

namespace {

// Takes one design through the native writers in the order they depend on each other: the symbol
// table feeds the library, the index and each sheet file. The text in out is thrown away; only
// getting through the writers counts.
void WriteNative(const velmora::schematic::design::Design& design,
                 velmora::pcad::Diagnostics& diagnostics) {
  using namespace velmora;
  // Static because the choice rests on constants, not on the fuzz input, so one encoding serves
  // all runs of the process.
  static const kicad::TextEncoding encoding = kicad::TextEncoding::Choose("ASCII", "");
  kicad::schematic::Transcoder strings(encoding);
  const auto table = kicad::schematic::BuildSymbolTable(design, strings, diagnostics);
  std::string out;
  kicad::schematic::WriteSymbolLibrary(table, !design.isSchematic, "SHEET", strings, out);
  // A design without sheets ends after its symbol library, so the index and the file names below
  // are made for at least one sheet.
  if (design.sheets.empty()) return;
  const kicad::UuidSource uuids("SHEET");
  const auto index = kicad::schematic::IndexSchematic(design, table, strings);
  const std::size_t files =
      kicad::schematic::SchematicFileNames(design.sheets.size(), "SHEET").size();
  for (std::size_t i = 0; i < files; ++i) {
    // The buffer is shared with the library and the previous sheet, so it is emptied before each
    // file.
    out.clear();
    kicad::schematic::WriteSchematicFile(design, table, index, i, "SHEET", uuids, strings, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const auto folder = fuzz::ScratchFolder();
  const std::string xml = (folder / "SHEET.XML").string();
  if (!fuzz::SaveDocument(data, size, xml)) return 0;
  fuzz::CheckedStatusLine status;
  fuzz::NoDiagnostics diagnostics;
  // Answers Yes to whatever the loader asks, so the work that needs consent is exercised too.
  const pcad::QuestionBox yes = [](const std::string&, const std::string&) { return true; };
  try {
    schematic::design::Design design;
    // One load gives both forms: the returned sheet goes to the legacy writers, the filled design
    // to WriteNative.
    auto sheet = schematic::ProcessXMLToSCH(status, xml, diagnostics, yes, &design);
    output::StringSink library, documentation, sheetFile;
    kicad::legacy::WriteSymbolLibrary(*sheet, library);
    kicad::legacy::WriteSymbolDocumentation(*sheet, documentation);
    kicad::legacy::WriteSchematicFile(*sheet, (folder / "SHEET.KiCad").string(), sheetFile);
    WriteNative(design, diagnostics);
  } catch (const pcad::Error& e) {
    // For raw bytes a pcad::Error is an accepted end, but its message is still checked. Exceptions
    // of other types leave this function and count as a finding.
    fuzz::CheckMessage(e.what());
  }
  return 0;
}
