#pragma once

#include <string>

namespace velmora::pcad {

// Ends a record line of a legacy KiCad file: every one ends with CR LF.
inline void EndLine(std::string& out) { out += "\r\n"; }

}  // namespace velmora::pcad
