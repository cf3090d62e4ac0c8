#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::pcad {

// Position of a path's extension: its last "." that no "\", "/" or ":"
// follows; npos when the path has none.
std::size_t ExtensionStart(std::string_view path);
// path without its extension (all of it when it has none).
std::string_view WithoutExtension(std::string_view path);
// The documentation file written beside a legacy symbol library: its path with
// the extension replaced by ".DCM" ("/out/PARTS.LIB" -> "/out/PARTS.DCM").
std::string DocumentationPath(std::string_view libraryPath);

}  // namespace velmora::pcad
