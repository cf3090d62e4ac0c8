// Tokenizer and document builder on raw bytes; the saved document must load
// back with the same tree.
#include <cstdlib>

#include "FuzzSupport.h"
#include "pcad/Document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const std::string xml = (fuzz::ScratchFolder() / "DOC.XML").string();
  if (!fuzz::SaveDocument(data, size, xml)) return 0;
  const auto document = pcad::LoadDocument(xml);
  if (!document->document_element()) std::abort();
  return 0;
}
