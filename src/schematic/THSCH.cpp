#include "schematic/THSCH.h"

namespace velmora::schematic {

void THSCH::SaveToFile(const std::string&, char) {}

}  // namespace velmora::schematic
