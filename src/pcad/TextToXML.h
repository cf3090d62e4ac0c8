#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pcad/DocumentWriter.h"
#include "pcad/LoadInputFile.h"
#include "pcad/OutputFile.h"
#include "pcad/StatusLine.h"

namespace velmora::pcad {

// Writes the intermediate document of the tokens (every parenthesised list one
// element under RootElementName) straight to xmlPath, then empties the list.
// Throws Error for a keyword that is not a valid XML element name and, once
// every token is read, when the file cannot be written. threads: as for
// WriteDocument.
void TextToXML(StatusLine& status, const std::string& xmlPath, TokenList& tokens,
               unsigned threads = 0);
// The same, with the document handed to batch under its temporary name
// (batch.TemporaryPathOf(xmlPath) reads it until batch.CommitAll).
void TextToXML(StatusLine& status, const std::string& xmlPath, TokenList& tokens,
               OutputBatch& batch, unsigned threads = 0);

// The bytes TextToXML saves, handed to sink in order (on the calling thread);
// throws Error for a keyword that is not a valid XML element name. With more
// than one thread (0: one per core) a list of at least two pieces of
// minPieceTokens tokens is written in pieces at the same time, to the same
// bytes, failures and final status text; the per-token status texts are then
// not shown.
void WriteDocument(StatusLine& status, const TokenList& tokens, const DocumentSink& sink,
                   unsigned threads = 0, std::size_t minPieceTokens = std::size_t{1} << 16);
// The same bytes as one string (tests, fuzzing).
std::string DocumentText(StatusLine& status, const TokenList& tokens, unsigned threads = 0,
                         std::size_t minPieceTokens = std::size_t{1} << 16);

// True when name is a valid XML 1.0 element name in the document's character set.
bool IsValidElementName(std::string_view name);

}  // namespace velmora::pcad
