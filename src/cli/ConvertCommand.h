#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "cli/Settings.h"

namespace velmora::cli {

// What `velmora-cli convert` takes beyond the common settings.
struct ConvertSettings {
  std::vector<std::string> paths;
  std::string outputRoot;  // --out; empty: beside the inputs
  std::string reportPath;  // --report; empty: none
  bool verbose = false;    // list the skipped files
};

// Converts every P-CAD file under the paths, each on the sides its name and
// content call for. Returns the exit status: 0 all converted, 1 any failed,
// 2 the report cannot be written, 130 interrupted (stop set).
int RunConvert(const Settings& settings, const ConvertSettings& convert,
               const std::atomic<bool>& stop);

}  // namespace velmora::cli
