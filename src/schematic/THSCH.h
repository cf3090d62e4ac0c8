#pragma once
// Placeholder until the schematic model lands.
#include <string>

namespace velmora::schematic {

class THSCH {
 public:
  // Writes the component library with its documentation file ('L') or the
  // schematic ('S').
  void SaveToFile(const std::string& path, char kind);
};

}  // namespace velmora::schematic
