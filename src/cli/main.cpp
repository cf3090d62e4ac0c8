// velmora-cli: converts P-CAD ASCII files from the command line, as the window's
// two buttons do, several at a time, or whole archives with `convert`.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Version.h"
#include "app/AllocatorSetup.h"
#include "app/ArchivePlan.h"
#include "app/Flows.h"
#include "app/OrderedClaims.h"
#include "cli/ConvertCommand.h"
#include "cli/Settings.h"
#include "cli/Terminal.h"
#include "kicad/modern/TextEncoding.h"
#include "pcad/Error.h"

namespace {

using velmora::app::Side;
using velmora::cli::Settings;
using velmora::cli::Terminal;
namespace pcad = velmora::pcad;

// Set by the signal handler, read by the status lines, before each conversion and for the exit
// status; RunConvert gets it as its stop flag.
std::atomic<bool> gInterrupted{false};

// Installed for SIGINT, SIGTERM and SIGHUP, but it resets SIGINT alone: whichever of them came
// first, the next SIGINT ends the program.
extern "C" void OnInterrupt(int) {
  gInterrupted.store(true);
  // A second interrupt ends the program at once.
  std::signal(SIGINT, SIG_DFL);
}

// The status line of one file: "[n/N] FILE: text" on the terminal's updating line.
class FileStatus : public pcad::StatusLine {
 public:
  FileStatus(Terminal& terminal, std::string prefix)
      : mTerminal(terminal), mPrefix(std::move(prefix)) {}

 protected:
  void Show(std::string_view text) override {
    // Each status update is also a point of cancellation, checked even when the terminal shows no
    // updating line.
    if (gInterrupted.load()) Cancel();
    mTerminal.Draw(mPrefix + std::string(text));
  }
  bool StopRequested() const override { return gInterrupted.load(); }

 private:
  Terminal& mTerminal;
  std::string mPrefix;
};

// Converts entries[index] of the files given, its outputs decided by claims.
bool Convert(const std::vector<velmora::app::ArchiveEntry>& entries, std::size_t index,
             velmora::app::OrderedClaims& claims, const std::string& counter, Terminal& terminal,
             const Settings& settings) {
  const velmora::app::ArchiveEntry& entry = entries[index];
  const std::string& file = entry.input;
  // An entry that is not to be converted prints its reason and counts as a failure, so the command
  // ends with 1.
  if (entry.state != velmora::app::ArchiveEntry::State::Convert) {
    terminal.Print("velmora-cli: " + file + ": " + entry.reason, true);
    return false;
  }
  FileStatus status(terminal, counter + file + ": ");
  // Warnings gather here and are printed after the conversion, whether it succeeded or failed.
  pcad::CollectingDiagnostics diagnostics;
  velmora::app::FlowCallbacks callbacks{status,
                                        diagnostics,
                                        [&](const std::string& caption, const std::string& text) {
                                          return AnswerJunctions(settings, terminal, file, caption,
                                                                 text);
                                        },
                                        {}};
  // What another file given writes, planned or found once converted, is not
  // put in place: the file given first keeps it.
  callbacks.checkOutputs = [&](const std::vector<std::string>& outputs) {
    // An empty reason means the claim was granted. Otherwise the throw turns the clash into an
    // error of this file, named by its own path.
    std::string reason = claims.Claim(index, outputs);
    if (!reason.empty()) throw pcad::Error(file, std::move(reason));
  };
  bool ok = false;
  std::string outcome;
  try {
    // Once interrupted, the files still waiting pass through here quickly, each reported as
    // interrupted. Thrown inside the try, it still reaches Settle below.
    if (gInterrupted.load()) throw pcad::StatusLine::Cancelled{};
    const auto result =
        velmora::app::RunConversion(entry.sides.front(), file, callbacks, settings.options);
    ok = true;
    outcome = file + ": done:";
    for (const std::string& written : result.writtenFiles) outcome += " " + written;
  } catch (const pcad::Error& e) {
    // The prefix already names this file, so an error about it adds only the detail; an error that
    // names another file is printed whole.
    const std::string message = e.File() == file ? e.Detail() : e.what();
    terminal.Print("velmora-cli: " + file + ": " + message, true);
  } catch (const pcad::StatusLine::Cancelled&) {
    terminal.Print("velmora-cli: " + file + ": interrupted", true);
  } catch (const std::exception& e) {
    terminal.Print("velmora-cli: " + file + ": " + e.what(), true);
  }
  // Reached after success, failure and interruption alike, because the handlers above do not
  // rethrow. Keep it outside the try, or a failed conversion would leave its index unsettled.
  claims.Settle(index);
  for (const std::string& warning : diagnostics.Messages()) {
    terminal.Print("velmora-cli: " + file + ": warning: " + warning, true);
  }
  // Quiet drops only this line; errors and warnings are printed regardless.
  if (ok && !settings.quiet) terminal.Print(outcome, false);
  return ok;
}

// The board and schematic commands: every file on the one side.
int ConvertFiles(Side side, const std::vector<std::string>& files, const Settings& settings) {
  // With standard output piped or redirected, no updating line is drawn, so no escape sequences
  // end up in the output.
  Terminal terminal(!settings.quiet && ::isatty(STDOUT_FILENO));
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> finished{0};
  std::atomic<bool> allOk{true};
  // Never more threads than files: 8 jobs and 3 files give 3 threads.
  const unsigned threadCount =
      static_cast<unsigned>(std::min<std::size_t>(settings.jobs, files.size()));
  // Files converted at once share the cores: each conversion keeps to one.
  Settings run = settings;
  // A single worker leaves options.threads as it was set.
  if (threadCount > 1) run.options.threads = 1;
  // The worker uses one index for files, entries and claims, so the entries must stay in the order
  // of the files.
  const std::vector<velmora::app::ArchiveEntry> entries =
      velmora::app::PlanFiles(side, files, run.options);
  velmora::app::OrderedClaims claims(entries);
  const auto worker = [&] {
    // The atomic increment hands each index to one worker. Each worker also takes one index past
    // the end before it stops: 3 files and 2 workers leave next at 5.
    for (std::size_t i = next++; i < files.size(); i = next++) {
      // The number is one more than the files finished when this one starts, not its position: two
      // workers starting together on 5 files both show [1/5].
      const std::string counter =
          "[" + std::to_string(finished.load() + 1) + "/" + std::to_string(files.size()) + "] ";
      if (!Convert(entries, i, claims, counter, terminal, run)) allOk.store(false);
      ++finished;
    }
  };
  if (threadCount <= 1) {
    worker();
  } else {
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t) threads.emplace_back(worker);
    // The workers hold references to the locals above, so they must all be joined before this
    // function reads the results and returns.
    for (std::thread& t : threads) t.join();
  }
  // No worker can draw any more, so the line stays cleared.
  terminal.Close();
  // An interrupt outranks failed files. 130 is the shell's 128 plus 2, SIGINT's number, and is
  // returned for SIGTERM and SIGHUP too.
  if (gInterrupted.load()) return 130;
  return allOk.load() ? 0 : 1;
}

}  // namespace

// Reads the options, turns them into Settings, installs the signal handlers and runs one command.
// The exit status is 2 for bad options, otherwise the command's own, unless standard output
// failed.
int main(int argc, char** argv) {
  velmora::app::ConfigureAllocator();
  CLI::App app{"Velmora: converts P-CAD ASCII boards, schematics and libraries to KiCad.",
               "velmora-cli"};
  app.set_version_flag("--version", velmora::kVersion);
  // Exactly one command must be given, which is why the dispatch below can take schematic when
  // neither convert nor board was parsed.
  app.require_subcommand(1);

  Settings settings;
  // hardware_concurrency may return 0 when the count is unknown; max keeps at least one job.
  settings.jobs = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::string> files;
  std::string junctions = "ask";
  std::string format = "both";
  velmora::cli::ConvertSettings convert;

  // The options all three commands share.
  const auto addCommon = [&](CLI::App* command) {
    // All three commands bind the same variables, which works because only one command is accepted
    // per run.
    command
        ->add_option("-j,--jobs", settings.jobs, "convert up to N files at once (default: cores)")
        ->check(CLI::PositiveNumber);
    command->add_flag("-q,--quiet", settings.quiet, "show no progress line and no outcome lines");
    command
        ->add_option("--junctions", junctions,
                     "reconstruct junctions on a schematic sheet without any: ask (on the "
                     "terminal; no terminal means no), yes or no")
        ->check(CLI::IsMember({"ask", "yes", "no"}));
    command
        ->add_option("--format", format,
                     "which KiCad files to write: legacy, kicad (KiCad 8 native) or both")
        ->check(CLI::IsMember({"legacy", "kicad", "both"}));
    command->add_option("--encoding", settings.options.encoding,
                        "code page of the P-CAD texts: auto (UTF-8, else Windows-1252 or, for "
                        "Cyrillic texts, Windows-1251) or an iconv name such as CP1250");
    command->add_flag("--preview", settings.options.preview,
                      "also write NAME.board.preview.svg or NAME.schematic.preview.svg, a drawing "
                      "of what was converted");
  };
  CLI::App* board =
      app.add_subcommand("board", "convert boards (.pcb) and footprint libraries (.lia)");
  board->add_option("FILE", files, "P-CAD ASCII files to convert")->required();
  addCommon(board);
  CLI::App* schematic =
      app.add_subcommand("schematic", "convert schematics (.sch) and symbol libraries (.lia)");
  schematic->add_option("FILE", files, "P-CAD ASCII files to convert")->required();
  addCommon(schematic);
  CLI::App* archive = app.add_subcommand(
      "convert",
      "convert every P-CAD file under the given files and folders, each on the side its "
      "extension and content call for");
  archive->add_option("PATH", convert.paths, "files and folders (walked recursively)")->required();
  addCommon(archive);
  archive
      ->add_option("--out", convert.outputRoot,
                   "write the outputs under DIR, mirroring the input folders, instead of "
                   "beside each input")
      ->type_name("DIR");
  archive
      ->add_option("--report", convert.reportPath,
                   "write a JSON object per input file to FILE, one a line")
      ->type_name("FILE");
  archive->add_flag("-v,--verbose", convert.verbose, "also list the files skipped");
  // CLI11 reports help and version requests as exceptions derived from ParseError, so they must be
  // caught before it. They exit with the library's status; for a real parse error its message is
  // printed but its status is replaced by 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }

  // The result is discarded: the call is made only so that an unusable encoding name stops the
  // program before any file is converted.
  try {
    (void)velmora::kicad::TextEncoding::Choose(settings.options.encoding, {});
  } catch (const std::invalid_argument& e) {
    std::cerr << "velmora-cli: --encoding: " << e.what() << "\n";
    return 2;
  }
  // The IsMember check has already limited the text, so the last branch means both.
  settings.options.format = format == "legacy"  ? velmora::app::OutputFormat::Legacy
                            : format == "kicad" ? velmora::app::OutputFormat::KiCad
                                                : velmora::app::OutputFormat::Both;
  settings.junctions = junctions == "yes"  ? velmora::cli::JunctionAnswer::Yes
                       : junctions == "no" ? velmora::cli::JunctionAnswer::No
                                           : velmora::cli::JunctionAnswer::Ask;
  // The question goes to stderr and the answer comes from stdin, so it can still be asked when
  // standard output is redirected.
  settings.interactive = ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO);

  // A closed terminal (SIGHUP) stops the run as SIGTERM does, removing the
  // temporary files. A closed standard output must not end the run: its
  // failed writes are reported at the end. Nor must a limit on the size of
  // files (ulimit -f): the write that passes it fails, naming the file.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  std::signal(SIGHUP, OnInterrupt);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  const int code = archive->parsed() ? velmora::cli::RunConvert(settings, convert, gInterrupted)
                                     : ConvertFiles(board->parsed() ? Side::Board : Side::Schematic,
                                                    files, settings);
  // A stream that failed earlier stays failed, so this one test also catches writes lost during
  // the run.
  if (!std::cout.flush()) {
    std::cerr << "velmora-cli: cannot write to standard output; outcomes were lost\n";
    // Only a success turns into 1; a code such as 130 is kept.
    if (code == 0) return 1;
  }
  return code;
}
