// velmora-cli: converts P-CAD ASCII files from the command line, as the window's
// two buttons do, several at a time.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AllocatorSetup.h"
#include "app/Flows.h"
#include "pcad/Error.h"

namespace {

using velmora::app::Side;
namespace pcad = velmora::pcad;

constexpr const char* kVersion = "0.9.05";
std::atomic<bool> gInterrupted{false};

extern "C" void OnInterrupt(int) { gInterrupted.store(true); }

enum class JunctionAnswer { Ask, Yes, No };

// The terminal: one updating progress line (when shown) and the lines that
// stand, written so that they never mix.
class Terminal {
 public:
  Terminal(bool progress, std::size_t fileCount) : mProgress(progress), mFileCount(fileCount) {}

  void Progress(const std::string& file, std::string_view text) {
    std::lock_guard lock(mMutex);
    if (!mProgress) return;
    mLast = "[" + std::to_string(mFinished + 1) + "/" + std::to_string(mFileCount) + "] " + file +
            ": " + std::string(text);
    Draw();
  }

  void Outcome(const std::string& line, bool toErr) {
    std::lock_guard lock(mMutex);
    ClearLine();
    (toErr ? std::cerr : std::cout) << line << '\n' << std::flush;
  }

  void Finished() {
    std::lock_guard lock(mMutex);
    ++mFinished;
  }

  bool Ask(const std::string& file, const std::string& caption, const std::string& text) {
    std::lock_guard lock(mMutex);
    ClearLine();
    std::cerr << file << ": " << caption << ": " << text << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
  }

  void Close() {
    std::lock_guard lock(mMutex);
    ClearLine();
  }

 private:
  void Draw() {
    std::string shown = mLast;
    const std::size_t width = 200;
    if (shown.size() > width) shown.resize(width);
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    std::cout << "\r\x1b[K" << shown << std::flush;
    mDrawn = true;
  }
  void ClearLine() {
    if (mDrawn) std::cout << "\r\x1b[K" << std::flush;
    mDrawn = false;
  }

  std::mutex mMutex;
  bool mProgress;
  bool mDrawn = false;
  std::size_t mFileCount;
  std::size_t mFinished = 0;
  std::string mLast;
};

class FileStatus : public pcad::StatusLine {
 public:
  FileStatus(Terminal& terminal, std::string file) : mTerminal(terminal), mFile(std::move(file)) {}

 protected:
  void Show(std::string_view text) override {
    if (gInterrupted.load()) Cancel();
    mTerminal.Progress(mFile, text);
  }

 private:
  Terminal& mTerminal;
  std::string mFile;
};

bool Convert(Side side, const std::string& file, JunctionAnswer junctions, Terminal& terminal,
             bool interactive, bool quiet, const velmora::app::ConversionOptions& options) {
  FileStatus status(terminal, file);
  pcad::CollectingDiagnostics diagnostics;
  velmora::app::FlowCallbacks callbacks{status,
                                        diagnostics,
                                        [&](const std::string& caption, const std::string& text) {
                                          switch (junctions) {
                                            case JunctionAnswer::Yes:
                                              return true;
                                            case JunctionAnswer::No:
                                              return false;
                                            case JunctionAnswer::Ask:
                                              return interactive &&
                                                     terminal.Ask(file, caption, text);
                                          }
                                          return false;
                                        },
                                        {}};
  bool ok = false;
  std::string outcome;
  try {
    if (gInterrupted.load()) throw pcad::StatusLine::Cancelled{};
    const auto result = velmora::app::RunConversion(side, file, callbacks, options);
    ok = true;
    outcome = file + ": done:";
    for (const std::string& written : result.writtenFiles) outcome += " " + written;
  } catch (const pcad::Error& e) {
    const std::string message = e.File() == file ? e.Detail() : e.what();
    terminal.Outcome("velmora-cli: " + file + ": " + message, true);
  } catch (const pcad::StatusLine::Cancelled&) {
    terminal.Outcome("velmora-cli: " + file + ": interrupted", true);
  } catch (const std::exception& e) {
    terminal.Outcome("velmora-cli: " + file + ": " + e.what(), true);
  }
  for (const std::string& warning : diagnostics.Messages()) {
    terminal.Outcome("velmora-cli: " + file + ": warning: " + warning, true);
  }
  if (ok && !quiet) terminal.Outcome(outcome, false);
  terminal.Finished();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  velmora::app::ConfigureAllocator(false);
  CLI::App app{"Velmora: converts P-CAD ASCII boards, schematics and libraries to KiCad.",
               "velmora-cli"};
  app.set_version_flag("--version", kVersion);
  app.require_subcommand(1);

  std::vector<std::string> files;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  bool quiet = false;
  std::string junctions = "ask";
  std::string format = "both";
  velmora::app::ConversionOptions options;

  const auto addCommon = [&](CLI::App* command) {
    command->add_option("FILE", files, "P-CAD ASCII files to convert")->required();
    command->add_option("-j,--jobs", jobs, "convert up to N files at once (default: cores)")
        ->check(CLI::PositiveNumber);
    command->add_flag("-q,--quiet", quiet, "show no progress line and no outcome lines");
    command
        ->add_option("--junctions", junctions,
                     "reconstruct junctions on a schematic sheet without any: ask (on the "
                     "terminal; no terminal means no), yes or no")
        ->check(CLI::IsMember({"ask", "yes", "no"}));
    command
        ->add_option("--format", format,
                     "which KiCad files to write: legacy, kicad (KiCad 8 native) or both")
        ->check(CLI::IsMember({"legacy", "kicad", "both"}));
    command->add_option("--encoding", options.encoding,
                        "code page of the P-CAD texts: auto (UTF-8, else Windows-1252 or, for "
                        "Cyrillic texts, Windows-1251) or an iconv name such as CP1250");
    command->add_flag("--preview", options.preview,
                      "also write NAME.preview.svg, a drawing of what was converted");
  };
  CLI::App* board =
      app.add_subcommand("board", "convert boards (.pcb) and footprint libraries (.lia)");
  addCommon(board);
  CLI::App* schematic =
      app.add_subcommand("schematic", "convert schematics (.sch) and symbol libraries (.lia)");
  addCommon(schematic);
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

  const Side side = board->parsed() ? Side::Board : Side::Schematic;
  options.format = format == "legacy"  ? velmora::app::OutputFormat::Legacy
                   : format == "kicad" ? velmora::app::OutputFormat::KiCad
                                       : velmora::app::OutputFormat::Both;
  const JunctionAnswer answer = junctions == "yes"  ? JunctionAnswer::Yes
                                : junctions == "no" ? JunctionAnswer::No
                                                    : JunctionAnswer::Ask;
  const bool interactive = ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO);
  Terminal terminal(!quiet && ::isatty(STDOUT_FILENO), files.size());

  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);

  std::atomic<std::size_t> next{0};
  std::atomic<bool> allOk{true};
  const auto worker = [&] {
    for (std::size_t i = next++; i < files.size(); i = next++) {
      if (!Convert(side, files[i], answer, terminal, interactive, quiet, options))
        allOk.store(false);
    }
  };
  const unsigned threadCount = static_cast<unsigned>(std::min<std::size_t>(jobs, files.size()));
  if (threadCount <= 1) {
    worker();
  } else {
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
  }
  terminal.Close();
  if (gInterrupted.load()) return 130;
  return allOk.load() ? 0 : 1;
}
