// Schematic loader (with junction reconstruction) and the schematic writers on
// documents built from raw bytes.
#include "FuzzSupport.h"
#include "pcad/ConversionMode.h"
#include "schematic/ProcessXMLToSCH.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const auto folder = fuzz::ScratchFolder();
  const std::string xml = (folder / "SHEET.XML").string();
  if (!fuzz::SaveDocument(data, size, xml)) return 0;
  pcad::ConversionModeScope mode("SCH");
  fuzz::CheckedStatusLine status;
  fuzz::NoDiagnostics diagnostics;
  const pcad::QuestionBox yes = [](const std::string&, const std::string&) { return true; };
  try {
    auto sheet = schematic::ProcessXMLToSCH(status, xml, diagnostics, yes);
    sheet->SaveToFile((folder / "SHEET.KiCad.LIB").string(), 'L');
    sheet->SaveToFile((folder / "SHEET.KiCad.SCH").string(), 'S');
  } catch (const pcad::Error& e) {
    fuzz::CheckMessage(e.what());
  }
  return 0;
}
