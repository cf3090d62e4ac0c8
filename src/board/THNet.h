/*
 * A named net that holds, by value, the list of pins it connects.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "board/THNetNode.h"

namespace velmora::board {

class THNet {
 public:
  explicit THNet(std::string name) : Name(std::move(name)) {}

  std::string Name;
  std::vector<THNetNode> Nodes;
};

}  // namespace velmora::board
