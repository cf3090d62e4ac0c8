#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pcad/DocumentWriter.h"
#include "pcad/LoadInputFile.h"
#include "pcad/StatusLine.h"

namespace velmora::pcad {

// Signs that a file is not whole, met while its document is written.
struct DocumentFlaws {
  // For a file that ends in the middle of a list (its last token closes none):
  // the lists still open there, which the document closes, outermost first
  // and joined by "/"; else empty.
  std::string openAtEnd;
  // The line of the first closing parenthesis with no list open, which is
  // ignored; 0 when there is none.
  std::uint32_t surplusCloseLine = 0;
};

// The bytes TextToXML saves, handed to sink in order (on the calling thread);
// throws Error for a keyword that is not a valid XML element name. With more
// than one thread (0: one per core) a list of at least two pieces of
// minPieceTokens tokens is written in pieces at the same time, to the same
// bytes, failures and final status text; the per-token status texts are then
// not shown. Returns what it met that a whole file does not hold.
DocumentFlaws WriteDocument(StatusLine& status, const TokenList& tokens, const DocumentSink& sink,
                            unsigned threads = 0,
                            std::size_t minPieceTokens = std::size_t{1} << 16);
// The same bytes as one string (tests, fuzzing).
std::string DocumentText(StatusLine& status, const TokenList& tokens, unsigned threads = 0,
                         std::size_t minPieceTokens = std::size_t{1} << 16);

// True when name is a valid XML 1.0 element name in the document's character set.
bool IsValidElementName(std::string_view name);

}  // namespace velmora::pcad
