#pragma once

#include <pugixml.hpp>

#include "pcad/Diagnostics.h"
#include "pcad/XMLToObjectCommonProcedures.h"

namespace velmora::pcad {

// Tells the user about numbers of one file that read as something they do not
// say (see NumberDoubt): one warning per kind (a coordinate that is not a
// number, a size that is not a number, unit letters), naming the element and
// the text; later ones of the same kind are not reported.
class NumberWarnings {
 public:
  enum class Value { Coordinate, Size };

  explicit NumberWarnings(Diagnostics& diagnostics) : mDiagnostics(diagnostics) {}

  void Report(const NumberDoubt& doubt, Value value, pugi::xml_node element);

 private:
  Diagnostics& mDiagnostics;
  bool mWarned[3] = {};
};

}  // namespace velmora::pcad
