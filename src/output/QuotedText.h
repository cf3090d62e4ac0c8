#pragma once

#include <string>
#include <string_view>

// Text from the input made safe for the records of KiCad's legacy files: no
// text may split or end a record line, nor end its quoted token.
namespace velmora::output {

// Appends text as one quoted token of a KiCad legacy record: a double quote,
// the text with '"' written \" and '\' written \\ (the escapes KiCad's legacy
// readers undo) and every CR, LF and NUL written as a blank (so that no text
// from the input can split or end a record line), then a double quote.
void AppendQuoted(std::string& out, std::string_view text);

// Appends text with every CR, LF and NUL written as a blank.
void AppendLineSafe(std::string& out, std::string_view text);

// Appends text with every CR, LF, NUL and blank written as the character
// blank (' ', or '_' / '~' for names that must stay one word).
void AppendText(std::string& out, std::string_view text, char blank = ' ');
// AppendText for a name that must stay one word: blanks become "_".
inline void AppendName(std::string& out, std::string_view text) { AppendText(out, text, '_'); }

}  // namespace velmora::output
