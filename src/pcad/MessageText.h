#pragma once

#include <string>
#include <string_view>

namespace velmora::pcad {

// Longest part of a value a message quotes; the rest is cut off with "...".
inline constexpr std::size_t kMaxQuotedLength = 80;

// text made safe for a terminal or a message box: control bytes (0 to 31 and
// 127), C1 controls (U+0080 to U+009F) and bytes that are not valid UTF-8 are
// shown as \xNN, one per byte. Applying it twice changes nothing more.
std::string Printable(std::string_view text);
void AppendPrintable(std::string& out, std::string_view text);
// True when Printable would change text.
bool NeedsPrintable(std::string_view text);

// text cut to kMaxQuotedLength characters (then "..."), made Printable, in
// double quotes: how every message shows a value taken from the input.
std::string Quoted(std::string_view text);

// An element text as the file has it: the "_" the tokenizer puts before a word
// that begins with "-" or "+" is taken off again ("_-90.0" is -90.0).
std::string AsInFile(std::string_view documentText);

}  // namespace velmora::pcad
