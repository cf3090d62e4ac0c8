/*
 * Splits paths by their text alone, without asking the file system; the other two functions rest
 * on ExtensionStart.
 */
#include "pcad/FileNames.h"

namespace velmora::pcad {

std::size_t ExtensionStart(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return dot;
  // A separator after the last dot puts that dot in a folder name: "/out.d/PARTS" has no
  // extension.
  if (path.find_first_of("\\/:", dot + 1) != std::string_view::npos) return std::string_view::npos;
  return dot;
}

std::string_view WithoutExtension(std::string_view path) {
  const std::size_t start = ExtensionStart(path);
  return start == std::string_view::npos ? path : path.substr(0, start);
}

std::string DocumentationPath(std::string_view libraryPath) {
  std::string path(WithoutExtension(libraryPath));
  path += ".DCM";
  return path;
}

}  // namespace velmora::pcad
