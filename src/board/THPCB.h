#pragma once
// Placeholder until the board model lands.
#include <string>

namespace velmora::board {

class THPCB {
 public:
  // Writes the board as a module library ('L') or board ('P') file.
  void SaveToFile(const std::string& path, char kind);
};

}  // namespace velmora::board
