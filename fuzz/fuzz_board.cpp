// Board loader and both board writers on documents built from raw bytes.
#include "FuzzSupport.h"
#include "board/ProcessXMLToPCB.h"
#include "kicad/legacy/BoardFile.h"
#include "kicad/legacy/ModuleLibraryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const auto folder = fuzz::ScratchFolder();
  const std::string xml = (folder / "BOARD.XML").string();
  if (!fuzz::SaveDocument(data, size, xml)) return 0;
  fuzz::CheckedStatusLine status;
  fuzz::NoDiagnostics diagnostics;
  try {
    auto board = board::ProcessXMLToPCB(status, xml, diagnostics);
    output::StringSink boardFile, libraryFile;
    kicad::legacy::WriteBoardFile(*board, boardFile);
    kicad::legacy::WriteModuleLibrary(*board, libraryFile);
  } catch (const pcad::Error& e) {
    fuzz::CheckMessage(e.what());
    // A bad number or a document the loader cannot use: a clear error is the outcome.
  }
  return 0;
}
