#pragma once

#include <string>
#include <string_view>

#include "pcad/RecordLine.h"
#include "schematic/THSCHLine.h"

namespace velmora::schematic {

// Appends text taken from the input so that it cannot split a record: a
// carriage return, line feed or NUL is written as a blank. Each blank, those
// included, is written as the character blank (' ', or '_' / '~' for names
// that must stay one word).
void AppendText(std::string& out, std::string_view text, char blank = ' ');
// AppendText for a name that must stay one word: blanks become "_".
inline void AppendName(std::string& out, std::string_view text) { AppendText(out, text, '_'); }
using pcad::EndLine;

// The net label of a sheet wire or bus: two lines when Label.IsVisible is 1,
// nothing otherwise.
void WriteLabel(std::string& out, const THSCHLine& line);

}  // namespace velmora::schematic
