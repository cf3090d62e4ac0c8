/*
 * Defines a string of which each thread has its own copy.
 */
#include "pcad/ConversionMode.h"

namespace velmora::pcad {

thread_local std::string ConversionMode;

}  // namespace velmora::pcad
