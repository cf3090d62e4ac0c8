#pragma once

#include <string>
#include <vector>

#include "app/ArchivePlan.h"
#include "app/ArchiveRunner.h"

namespace velmora::app {

// The report line of one file: a JSON object with input, side ("board",
// "schematic", "both" or null), outputs, status ("converted", "warnings",
// "failed", "conflict", "skipped", "interrupted"), warnings, error (null when
// none), seconds and bytes (the input's size). Texts that are not UTF-8 (code
// page bytes of the input) are read as Latin-1. No line end.
std::string ReportLine(const ArchiveEntry& entry, const ArchiveOutcome& outcome);

// The status word of ReportLine.
std::string StatusText(ArchiveOutcome::Status status);

// How an archive run ended, counted for its summary.
struct ArchiveSummary {
  std::size_t converted = 0;
  std::size_t withWarnings = 0;
  std::size_t failed = 0;  // conflicts included
  std::size_t skipped = 0;
  std::size_t notReached = 0;         // left when the run was interrupted
  std::vector<std::string> failures;  // "input: first error", in the run's order
  double seconds = 0;
};

ArchiveSummary Summarize(const std::vector<ArchiveEntry>& entries,
                         const std::vector<ArchiveOutcome>& outcomes, double seconds);

// The summary as a table of lines: converted, converted with warnings, failed
// (each failed file with its first error below), skipped, and the time.
std::vector<std::string> SummaryTable(const ArchiveSummary& summary);

}  // namespace velmora::app
