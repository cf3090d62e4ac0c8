#include "board/ProcessXMLToPCB.h"

#include "board/BoardLoader.h"
#include "pcad/Document.h"

namespace velmora::board {

std::unique_ptr<THPCB> ProcessXMLToPCB(pcad::StatusLine& status, const std::string& xmlPath,
                                       pcad::Diagnostics& diagnostics, unsigned threads) {
  auto board = std::make_unique<THPCB>();
  const std::unique_ptr<pugi::xml_document> document = pcad::LoadDocument(xmlPath, true, threads);
  BoardLoader loader(*board, document->document_element(), status, diagnostics, threads);
  loader.ReleaseReadParts();
  try {
    loader.Load();
  } catch (...) {
    // Leave the text of the element that failed standing, not a throttled older one.
    status.Set(loader.StatusText());
    throw;
  }
  return board;
}

}  // namespace velmora::board
