#pragma once

#include <string>

#include "output/OutputFile.h"
#include "pcad/LoadInputFile.h"
#include "pcad/StatusLine.h"
#include "pcad/TextToXML.h"

namespace velmora::output {

// Writes the intermediate document of the tokens (every parenthesised list one
// element under pcad::RootElementName) straight to xmlPath, then empties the
// list. Throws pcad::Error for a keyword that is not a valid XML element name
// and, once every token is read, when the file cannot be written. threads: as
// for pcad::WriteDocument, which gives the flaws it returns.
pcad::DocumentFlaws TextToXML(pcad::StatusLine& status, const std::string& xmlPath,
                              pcad::TokenList& tokens, unsigned threads = 0);
// The same, with the document handed to batch under its temporary name
// (batch.TemporaryPathOf(xmlPath) reads it until batch.CommitAll).
pcad::DocumentFlaws TextToXML(pcad::StatusLine& status, const std::string& xmlPath,
                              pcad::TokenList& tokens, OutputBatch& batch, unsigned threads = 0);

}  // namespace velmora::output
