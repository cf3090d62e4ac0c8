#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ArchivePlan.h"
#include "app/Flows.h"

namespace velmora::app {

// How one file of an archive ended.
struct ArchiveOutcome {
  enum class Status { Converted, ConvertedWithWarnings, Failed, Conflict, Skipped, Interrupted };
  Status status = Status::Interrupted;
  bool started = false;              // false: the run stopped before reaching the file
  std::vector<std::string> outputs;  // written, in order
  std::vector<std::string> warnings;
  std::string error;  // the first error (Failed, Conflict); the reason (Skipped)
  double seconds = 0;
};

// What an archive run tells its user interface. status comes on the
// converting threads; finished comes once per file, one call at a time.
struct ArchiveEvents {
  std::function<void(std::size_t entry, std::string_view text)> status;
  std::function<void(std::size_t entry)> started;
  std::function<void(std::size_t entry, const ArchiveOutcome& outcome)> finished;
  // The junction question of a schematic; empty answers No.
  std::function<bool(std::size_t entry, const std::string& caption, const std::string& text)>
      question;
};

// Converts every Convert entry (each side of a library in turn) on up to jobs
// threads, the others ending at once as planned. Once stop is set no file is
// started, and the running ones end at their next progress step as
// Interrupted; their finished output files stay. Returns one outcome per entry.
std::vector<ArchiveOutcome> RunArchive(const std::vector<ArchiveEntry>& entries,
                                       const ConversionOptions& options, unsigned jobs,
                                       const ArchiveEvents& events, const std::atomic<bool>& stop);

// "board", "schematic" or "both".
std::string SideText(const std::vector<Side>& sides);

}  // namespace velmora::app
