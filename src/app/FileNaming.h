#pragma once

#include <string>
#include <string_view>

namespace velmora::app {

// The path as the window shows it: upper-cased as a whole, letters beyond ASCII
// included where the path is UTF-8.
std::string UpperCasePath(std::string_view path);

// The extension with its dot, or empty.
std::string_view Extension(std::string_view path);
// path with its extension replaced by (or, without one, followed by) extension.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// Where a conversion of chosenPath writes the file with the given extension:
// in the chosen file's own folder, under its upper-cased base name with the
// extension replaced ("/data/Boards/amp.pcb", ".BRD" -> "/data/Boards/AMP.BRD").
std::string OutputPath(std::string_view chosenPath, std::string_view extension);

}  // namespace velmora::app
