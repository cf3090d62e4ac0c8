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
// under its upper-cased base name with the extension replaced, in outputFolder,
// or in the chosen file's own folder when outputFolder is empty
// ("/data/Boards/amp.pcb", ".BRD", "" -> "/data/Boards/AMP.BRD";
// with "/out/Boards" -> "/out/Boards/AMP.BRD").
std::string OutputPath(std::string_view chosenPath, std::string_view extension,
                       std::string_view outputFolder);

}  // namespace velmora::app
