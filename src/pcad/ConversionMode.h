#pragma once

#include <string>

namespace velmora::pcad {

// "PCB", "SCH", "SCHLIB" or empty: decides the output unit (tenths of a mil for
// "PCB", mils otherwise) and whether Y is negated ("PCB" and "SCH"). One value per
// thread, so conversions on parallel threads do not see each other's mode.
extern thread_local std::string ConversionMode;

// Sets ConversionMode for a scope and empties it when the scope ends, also when
// the scope is left by an error.
class ConversionModeScope {
 public:
  explicit ConversionModeScope(std::string mode) { ConversionMode = std::move(mode); }
  ~ConversionModeScope() { ConversionMode.clear(); }
  ConversionModeScope(const ConversionModeScope&) = delete;
  ConversionModeScope& operator=(const ConversionModeScope&) = delete;
};

}  // namespace velmora::pcad
