#pragma once

// The intermediate document of a P-CAD text, built in memory as the builder
// would save it (texts are the original bytes, as LoadDocument gives them).
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "pcad/LoadInputFile.h"
#include "pcad/StatusLine.h"
#include "support/ReferenceDocument.h"

namespace velmora::testsupport {

inline std::unique_ptr<pugi::xml_document> DocumentOf(const std::string& text) {
  pcad::SilentStatusLine status;
  const pcad::TokenList tokens = pcad::TokenizeText(status, text);
  auto document = std::make_unique<pugi::xml_document>();
  BuildReferenceDocument(status, tokens, *document);
  return document;
}

}  // namespace velmora::testsupport
