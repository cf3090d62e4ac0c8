#pragma once

#include <pugixml.hpp>
#include <string>

#include "pcad/LoadInputFile.h"
#include "pcad/OutputFile.h"
#include "pcad/StatusLine.h"

namespace velmora::pcad {

// Builds the intermediate document from the tokens (every parenthesised list one
// element under RootElementName), empties the list and saves the document to
// xmlPath. Throws Error for a keyword that is not a valid XML name and when the
// file cannot be written.
void TextToXML(StatusLine& status, const std::string& xmlPath, TokenList& tokens);
// The same, with the document handed to batch under its temporary name
// (batch.TemporaryPathOf(xmlPath) reads it until batch.CommitAll).
void TextToXML(StatusLine& status, const std::string& xmlPath, TokenList& tokens,
               OutputBatch& batch);

// The document TextToXML saves, built in memory (tests, fuzzing).
void BuildDocument(StatusLine& status, const TokenList& tokens, pugi::xml_document& document);

// True when name is a valid XML 1.0 element name in the document's character set.
bool IsValidElementName(std::string_view name);

}  // namespace velmora::pcad
