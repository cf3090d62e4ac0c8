#pragma once

#include <string>
#include <vector>

namespace velmora::app {

// One file found under the paths given to an archive conversion.
struct WalkedFile {
  std::string path;
  // Where its outputs go: empty beside the file; under an output root, the
  // root plus the file's folder relative to the folder given ("" for a file given).
  std::string outputFolder;
  // Set when the path could not be read (a missing path, a folder without access).
  std::string error;
};

// Every file of paths in a stable order: the paths in the order given, each
// folder walked recursively with its entries sorted by name. Folders reached
// through symbolic links are not entered (no loops), and outputRoot itself is
// not walked when it lies inside a given folder.
std::vector<WalkedFile> WalkPaths(const std::vector<std::string>& paths,
                                  const std::string& outputRoot);

}  // namespace velmora::app
