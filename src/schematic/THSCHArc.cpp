/*
 * Reduces an angle to its equivalent within half a turn of zero.
 */
#include "schematic/THSCHArc.h"

namespace velmora::schematic {

std::int32_t NormalAngle(std::int64_t tenths) {
  // The remainder keeps the sign of tenths, so both ends need correcting: 2700 becomes -900, and
  // -1800 becomes 1800.
  std::int64_t angle = tenths % 3600;
  if (angle > 1800) angle -= 3600;
  if (angle <= -1800) angle += 3600;
  return static_cast<std::int32_t>(angle);
}

}  // namespace velmora::schematic
