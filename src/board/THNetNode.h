#pragma once

#include <string>

namespace velmora::board {

// One pin of a net: a component reference designator and a pin designator.
class THNetNode {
 public:
  std::string RefDes;
  std::string PinName;
};

}  // namespace velmora::board
