/*
 * Builds the ordered list of entries that a run works through. PlanArchive walks the given paths
 * and detects the sides of each file, while PlanFiles takes the files and the side as given. Both
 * fill in planned outputs through PlanOutputs, then call MarkConflicts once the list is complete.
 */
#include "app/ArchivePlan.h"

#include <algorithm>
#include <filesystem>

#include "app/ArchiveSides.h"
#include "app/ArchiveWalk.h"

namespace velmora::app {

namespace {

// Every file entry's sides will write, without repeats.
void PlanOutputs(ArchiveEntry& entry, const ConversionOptions& options) {
  // The copy carries the entry's own output folder, which in a mirrored tree can lie below the
  // root held in options.
  ConversionOptions own = options;
  own.outputFolder = entry.outputFolder;
  for (Side side : entry.sides) {
    for (std::string& output : PlannedOutputFiles(side, entry.input, own)) {
      // Both sides of a library write the same .XML document.
      if (std::find(entry.plannedOutputs.begin(), entry.plannedOutputs.end(), output) ==
          entry.plannedOutputs.end()) {
        entry.plannedOutputs.push_back(std::move(output));
      }
    }
  }
}

}  // namespace

std::vector<ArchiveEntry> PlanArchive(const std::vector<std::string>& paths,
                                      const ConversionOptions& options) {
  std::vector<ArchiveEntry> entries;
  for (const WalkedFile& file : WalkPaths(paths, options.outputFolder)) {
    ArchiveEntry entry;
    entry.input = file.path;
    entry.outputFolder = file.outputFolder;
    // A path the walk could not read still gets an entry, so its error reaches the report. It is
    // not probed for size or sides.
    if (!file.error.empty()) {
      entry.state = ArchiveEntry::State::Fail;
      entry.reason = file.error;
      entries.push_back(std::move(entry));
      continue;
    }
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(file.path, ignored);
    // file_size returns the largest possible value on failure, so 0 is stored instead.
    entry.bytes = ignored ? 0 : size;
    FileSides sides = DetectSides(file.path);
    entry.sides = std::move(sides.sides);
    entry.reason = std::move(sides.reason);
    entry.state = sides.verdict == FileSides::Verdict::Convert ? ArchiveEntry::State::Convert
                  : sides.verdict == FileSides::Verdict::Skip  ? ArchiveEntry::State::Skip
                                                               : ArchiveEntry::State::Fail;
    // Skipped and failed files have no sides, so this plans nothing for them.
    PlanOutputs(entry, options);
    entries.push_back(std::move(entry));
  }
  // Partners are stored as positions in this vector, so entries must not be reordered or removed
  // after this call.
  MarkConflicts(entries);
  return entries;
}

// Nothing here opens the files: a missing one still becomes a Convert entry, and bytes stays 0.
std::vector<ArchiveEntry> PlanFiles(Side side, const std::vector<std::string>& files,
                                    const ConversionOptions& options) {
  std::vector<ArchiveEntry> entries;
  for (const std::string& file : files) {
    ArchiveEntry entry;
    entry.input = file;
    entry.state = ArchiveEntry::State::Convert;
    entry.sides = {side};
    entry.outputFolder = options.outputFolder;
    PlanOutputs(entry, options);
    entries.push_back(std::move(entry));
  }
  MarkConflicts(entries);
  return entries;
}

}  // namespace velmora::app
