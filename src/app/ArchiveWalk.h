#pragma once

#include <string>
#include <vector>

namespace velmora::app {

// One file found under the paths given to an archive conversion.
struct WalkedFile {
  std::string path;
  // Where its outputs go: empty beside the file; under an output root, the
  // root itself for a file given, and for a file found in a folder given, the
  // root plus that folder's name and the file's folder below it
  // ("boards" with root "out": boards/old/a.pcb -> out/boards/old).
  std::string outputFolder;
  // Set when the path could not be read (a missing path, a folder without access).
  std::string error;
};

// Every file of paths in a stable order: the paths in the order given, each
// folder walked recursively with its entries sorted by name. Folders reached
// through symbolic links are not entered (no loops), and outputRoot itself is
// not walked when it lies inside a given folder (a folder given that is
// outputRoot is walked).
std::vector<WalkedFile> WalkPaths(const std::vector<std::string>& paths,
                                  const std::string& outputRoot);

}  // namespace velmora::app
