#pragma once

#include <string>
#include <string_view>

namespace velmora::output {

// Appends text as one quoted token of a KiCad legacy record: a double quote,
// the text with '"' written \" and '\' written \\ (the escapes KiCad's legacy
// readers undo) and every CR, LF and NUL written as a blank (so that no text
// from the input can split or end a record line), then a double quote.
void AppendQuoted(std::string& out, std::string_view text);

}  // namespace velmora::output
