#pragma once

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
// every token is read, when the file cannot be written.
void TextToXML(StatusLine& status, const std::string& xmlPath, TokenList& tokens);
// The same, with the document handed to batch under its temporary name
// (batch.TemporaryPathOf(xmlPath) reads it until batch.CommitAll).
void TextToXML(StatusLine& status, const std::string& xmlPath, TokenList& tokens,
               OutputBatch& batch);

// The bytes TextToXML saves, handed to sink in order; throws Error for a keyword
// that is not a valid XML element name.
void WriteDocument(StatusLine& status, const TokenList& tokens, const DocumentSink& sink);
// The same bytes as one string (tests, fuzzing).
std::string DocumentText(StatusLine& status, const TokenList& tokens);

// True when name is a valid XML 1.0 element name in the document's character set.
bool IsValidElementName(std::string_view name);

}  // namespace velmora::pcad
