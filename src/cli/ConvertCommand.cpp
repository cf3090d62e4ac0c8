/*
 * Runs the convert command from planning to exit status. RunConvert opens the optional report,
 * plans the entries, totals those not skipped and gives RunArchive a set of callbacks. Those
 * callbacks feed the progress bar, answer junction questions, print each outcome and append report
 * lines. Once the run returns, the bar is closed, the summary printed and the exit status chosen.
 */
#include "cli/ConvertCommand.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include "app/ArchivePlan.h"
#include "app/ArchiveReport.h"
#include "app/ArchiveRunner.h"
#include "cli/ArchiveProgress.h"

namespace velmora::cli {

namespace {

using app::ArchiveEntry;
using app::ArchiveOutcome;

// The lines of one finished file, as the board and schematic commands print them.
void PrintOutcome(Terminal& terminal, const Settings& settings, const ConvertSettings& convert,
                  const ArchiveEntry& entry, const ArchiveOutcome& outcome) {
  const std::string& file = entry.input;
  switch (outcome.status) {
    case ArchiveOutcome::Status::Skipped:
      // Skipped files are mentioned only in verbose mode, and their warnings are not printed.
      if (convert.verbose) terminal.Print(file + ": skipped: " + outcome.error, false);
      return;
    case ArchiveOutcome::Status::Failed:
    case ArchiveOutcome::Status::Conflict:
    case ArchiveOutcome::Status::Interrupted:
      terminal.Print("velmora-cli: " + file + ": " + outcome.error, true);
      // Leaves the switch rather than returning, so the warnings of an unsuccessful file are still
      // printed.
      break;
    case ArchiveOutcome::Status::Converted:
    case ArchiveOutcome::Status::ConvertedWithWarnings:
      break;
  }
  for (const std::string& warning : outcome.warnings) {
    terminal.Print("velmora-cli: " + file + ": warning: " + warning, true);
  }
  // On a terminal the bar and the summary stand for the outcome lines.
  const bool converted = outcome.status == ArchiveOutcome::Status::Converted ||
                         outcome.status == ArchiveOutcome::Status::ConvertedWithWarnings;
  if (converted && !settings.quiet && !terminal.ShowsLine()) {
    std::string line = file + ": done:";
    for (const std::string& written : outcome.outputs) line += " " + written;
    terminal.Print(line, false);
  }
}

}  // namespace

int RunConvert(const Settings& settings, const ConvertSettings& convert,
               const std::atomic<bool>& stop) {
  const auto start = std::chrono::steady_clock::now();
  app::ConversionOptions options = settings.options;
  options.outputFolder = convert.outputRoot;
  // The bar is off in quiet mode and when stdout is redirected, which keeps it out of pipes and
  // files.
  Terminal terminal(!settings.quiet && ::isatty(STDOUT_FILENO));

  std::ofstream report;
  // Opened before any planning or conversion, so an unwritable path ends the command with 2 before
  // work is done. An existing report is truncated.
  if (!convert.reportPath.empty()) {
    report.open(convert.reportPath, std::ios::binary | std::ios::trunc);
    if (!report) {
      terminal.Print("velmora-cli: " + convert.reportPath +
                         ": cannot write the report: " + std::strerror(errno),
                     true);
      return 2;
    }
  }

  terminal.Draw("Looking for P-CAD files ...");
  const std::vector<ArchiveEntry> entries = app::PlanArchive(convert.paths, options);
  std::size_t files = 0;
  std::uintmax_t bytes = 0;
  for (const ArchiveEntry& entry : entries) {
    // Skipped entries stay out of the totals; the finished callback must leave them out too, or
    // the bar's counts would pass them.
    if (entry.state == ArchiveEntry::State::Skip) continue;
    ++files;
    bytes += entry.bytes;
  }
  ArchiveProgress progress(terminal, files, bytes);
  // Files converted at once share the cores: each conversion keeps to one.
  if (settings.jobs > 1 && files > 1) options.threads = 1;

  // The callbacks capture locals by reference and index entries by i, so entries must keep its
  // order and outlive the run.
  app::ArchiveEvents events;
  events.started = [&](std::size_t i) { progress.Current(entries[i].input); };
  events.status = [&](std::size_t i, std::string_view) { progress.Current(entries[i].input); };
  events.question = [&](std::size_t i, const std::string& caption, const std::string& text) {
    return AnswerJunctions(settings, terminal, entries[i].input, caption, text);
  };
  events.finished = [&](std::size_t i, const ArchiveOutcome& outcome) {
    PrintOutcome(terminal, settings, convert, entries[i], outcome);
    // Flushed after each line, so the report already holds the finished files if the run ends
    // early.
    if (report.is_open()) report << app::ReportLine(entries[i], outcome) << '\n' << std::flush;
    if (entries[i].state != ArchiveEntry::State::Skip) progress.Done(entries[i].bytes);
  };
  const std::vector<ArchiveOutcome> outcomes =
      app::RunArchive(entries, options, settings.jobs, events, stop);
  // Closes the terminal line before the summary goes out.
  terminal.Close();

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const app::ArchiveSummary summary = app::Summarize(entries, outcomes, seconds);
  if (!settings.quiet) {
    for (const std::string& line : app::SummaryTable(summary)) terminal.Print(line, false);
  }
  // Stream errors persist, so a write that failed at any point during the run shows up here.
  if (report.is_open() && !report) {
    terminal.Print("velmora-cli: " + convert.reportPath + ": cannot write the report", true);
    return 1;
  }
  // The order sets the precedence: a failed report write gives 1 even after an interruption, and
  // an interruption gives 130 even when files failed.
  if (stop.load()) return 130;
  return summary.failed > 0 ? 1 : 0;
}

}  // namespace velmora::cli
