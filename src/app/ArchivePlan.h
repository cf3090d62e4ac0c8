#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/Flows.h"

namespace velmora::app {

// One file of an archive conversion and what will be done with it.
struct ArchiveEntry {
  enum class State { Convert, Skip, Fail, Conflict };
  std::string input;
  State state = State::Skip;
  std::vector<Side> sides;
  std::string outputFolder;  // as ConversionOptions::outputFolder
  std::uintmax_t bytes = 0;
  // Skip: why; Fail and Conflict: the error reported for the file.
  std::string reason;
  // Convert: every file its conversions will write, without repeats.
  std::vector<std::string> plannedOutputs;
  // Convert: the other half of a design converted with it in one job (the
  // board and the schematic of one name in one folder, which share NAME.XML),
  // or none. The board side converts first.
  static constexpr std::size_t kNoPartner = static_cast<std::size_t>(-1);
  std::size_t partner = kNoPartner;
};

// The files of paths (see WalkPaths) with their sides and planned outputs.
// options.outputFolder is the root the input trees are mirrored under (empty:
// outputs beside the inputs). A file that would write what an earlier one
// writes, or that is an earlier one reached again, becomes a Conflict.
std::vector<ArchiveEntry> PlanArchive(const std::vector<std::string>& paths,
                                      const ConversionOptions& options);

// The files given to one side's command, in the order given, each to convert
// on that side (its failures are the conversion's to report), with their
// planned outputs and the conflicts PlanArchive marks.
std::vector<ArchiveEntry> PlanFiles(Side side, const std::vector<std::string>& files,
                                    const ConversionOptions& options);

// Marks entries that would write a file an earlier entry writes (names
// compared after resolving the folders), or that repeat an earlier input.
// NAME.kicad_pro, written only when absent, is shared on purpose; NAME.XML is
// shared by the board and the schematic of one design (one input on each
// side, in one folder), which become partners instead of a conflict.
void MarkConflicts(std::vector<ArchiveEntry>& entries);

// The outputs the Convert entries plan to write (NAME.kicad_pro left out), by
// file name: each output with the entry that writes it.
using OutputClaims = std::multimap<std::string, std::pair<std::string, std::size_t>>;
OutputClaims ClaimedOutputs(const std::vector<ArchiveEntry>& entries);

// Adds outputs (NAME.kicad_pro left out) to claims as written by entry writer.
void AddClaims(OutputClaims& claims, std::size_t writer, const std::vector<std::string>& outputs);

// Why entries[index] may not write outputs: one of them is, compared as
// MarkConflicts compares, one that claims gives to another entry numbered
// below writersBelow. Empty when none is.
std::string ClaimedConflict(const std::vector<ArchiveEntry>& entries, std::size_t index,
                            const std::vector<std::string>& outputs, const OutputClaims& claims,
                            std::size_t writersBelow);

// Why entries[index] may not write outputs, what its conversion is about to
// put in place: one of them that was not planned for it (the sheet files of a
// schematic, known only once it is converted) is one another entry writes,
// compared as MarkConflicts compares. Empty when none is.
std::string UnplannedConflict(const std::vector<ArchiveEntry>& entries, std::size_t index,
                              const std::vector<std::string>& outputs, const OutputClaims& claims);

}  // namespace velmora::app
