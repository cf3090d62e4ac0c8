// The native KiCad board and footprint writers on boards loaded from raw bytes.
#include "FuzzSupport.h"
#include "board/ProcessXMLToPCB.h"
#include "kicad/modern/TextEncoding.h"
#include "kicad/modern/board/BoardFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const auto folder = fuzz::ScratchFolder();
  const std::string xml = (folder / "KBOARD.XML").string();
  if (!fuzz::SaveDocument(data, size, xml)) return 0;
  fuzz::CheckedStatusLine status;
  fuzz::NoDiagnostics diagnostics;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kicad::TextEncoding encoding = kicad::TextEncoding::Choose("auto", bytes);
  try {
    auto board = board::ProcessXMLToPCB(status, xml, diagnostics);
    const kicad::pcb::BoardWriteOptions options{encoding, "FUZZ.PCB", "FUZZ"};
    output::StringSink sink;
    kicad::pcb::WriteKiCadBoard(*board, options, diagnostics, sink);
    kicad::pcb::WriteKiCadFootprints(*board, options, diagnostics,
                                     [](const std::string&, const std::string&) {});
  } catch (const pcad::Error& e) {
    fuzz::CheckMessage(e.what());
    // A bad number, or a coordinate beyond KiCad's range: a clear error is the outcome.
  }
  return 0;
}
