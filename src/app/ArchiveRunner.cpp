/*
 * Runs the planned entries on one or more threads and returns their outcomes in the order of the
 * entries. Workers draw positions from a shared atomic counter; each entry goes through Convert or
 * Planned, and its outcome is stored and announced under a mutex. The two halves of a design are
 * handled one after the other by the worker that draws the lower position. The stop flag is read
 * between entries, before each side and whenever a conversion shows status text.
 */
#include "app/ArchiveRunner.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "pcad/Error.h"

namespace velmora::app {

namespace {

// The status line of one conversion in the run: hands its texts on and turns
// the run's stop request into the status line's cancellation.
class EntryStatus : public pcad::StatusLine {
 public:
  EntryStatus(const ArchiveEvents& events, std::size_t entry, const std::atomic<bool>& stop)
      : mEvents(events), mEntry(entry), mStop(stop) {}

 protected:
  // A side that is already running sees the stop flag only here. The status callback is called
  // without a lock, so several converting threads may be in it at once.
  void Show(std::string_view text) override {
    if (mStop.load()) Cancel();
    if (mEvents.status) mEvents.status(mEntry, text);
  }

 private:
  const ArchiveEvents& mEvents;
  std::size_t mEntry;
  const std::atomic<bool>& mStop;
};

std::string SideName(Side side) { return side == Side::Board ? "board" : "schematic"; }

// Converts the sides of one entry in turn and turns their exceptions into an outcome. A side that
// fails doesn't keep the next from being tried; only an interruption ends the loop. The error text
// kept is the first one.
ArchiveOutcome Convert(const std::vector<ArchiveEntry>& entries, std::size_t index,
                       const OutputClaims& claims, const ConversionOptions& options,
                       const ArchiveEvents& events, const std::atomic<bool>& stop) {
  const ArchiveEntry& entry = entries[index];
  ArchiveOutcome outcome;
  outcome.started = true;
  outcome.status = ArchiveOutcome::Status::Converted;
  ConversionOptions own = options;
  own.outputFolder = entry.outputFolder;
  // Both sides of a library: name the side in what each reports.
  const bool both = entry.sides.size() > 1;
  for (Side side : entry.sides) {
    const std::string prefix = both ? SideName(side) + " side: " : "";
    EntryStatus status(events, index, stop);
    pcad::CollectingDiagnostics diagnostics;
    FlowCallbacks callbacks{status, diagnostics, {}, {}};
    if (events.question) {
      callbacks.question = [&](const std::string& caption, const std::string& text) {
        return events.question(index, caption, text);
      };
    }
    // An output found only now that another entry writes is refused, as the
    // planned ones are, before any file is replaced.
    bool conflict = false;
    // The exception passes out through RunConversion to the handlers below, where the conflict
    // flag tells this refusal from other failures of the same type.
    callbacks.checkOutputs = [&](const std::vector<std::string>& outputs) {
      std::string reason = UnplannedConflict(entries, index, outputs, claims);
      if (reason.empty()) return;
      conflict = true;
      throw pcad::Error(entry.input, std::move(reason));
    };
    try {
      // Throwing here sends a stop seen before a side starts down the same path as one seen while
      // it runs.
      if (stop.load()) throw pcad::StatusLine::Cancelled{};
      // Outputs are recorded only once RunConversion returns, so a side that throws adds none. The
      // search drops repeats, such as the .XML document both sides of a library write.
      for (std::string& written : RunConversion(side, entry.input, callbacks, own).writtenFiles) {
        if (std::find(outcome.outputs.begin(), outcome.outputs.end(), written) ==
            outcome.outputs.end()) {
          outcome.outputs.push_back(std::move(written));
        }
      }
    } catch (const pcad::StatusLine::Cancelled&) {
      outcome.status = ArchiveOutcome::Status::Interrupted;
      if (outcome.error.empty()) outcome.error = "interrupted";
    } catch (const pcad::Error& e) {
      // An error about the input itself is cut to its detail, as the entry already names that
      // file; an error about another file keeps its full text.
      if (outcome.error.empty())
        outcome.error = prefix + (e.File() == entry.input ? e.Detail() : e.what());
      outcome.status = conflict ? ArchiveOutcome::Status::Conflict : ArchiveOutcome::Status::Failed;
    } catch (const std::exception& e) {
      if (outcome.error.empty()) outcome.error = prefix + e.what();
      outcome.status = ArchiveOutcome::Status::Failed;
    }
    // Warnings are taken over even when the side failed, so what was reported before the error
    // isn't lost.
    for (const std::string& warning : diagnostics.Messages())
      outcome.warnings.push_back(prefix + warning);
    if (outcome.status == ArchiveOutcome::Status::Interrupted) break;
  }
  // With any error recorded, the status set by a handler stands, even if another side succeeded.
  if (outcome.error.empty()) {
    outcome.status = outcome.warnings.empty() ? ArchiveOutcome::Status::Converted
                                              : ArchiveOutcome::Status::ConvertedWithWarnings;
  }
  return outcome;
}

// Gives an entry that isn't converted its final outcome. started is set so that it differs from
// files a stopped run never reached.
ArchiveOutcome Planned(const ArchiveEntry& entry) {
  ArchiveOutcome outcome;
  outcome.started = true;
  outcome.error = entry.reason;
  outcome.status = entry.state == ArchiveEntry::State::Skip       ? ArchiveOutcome::Status::Skipped
                   : entry.state == ArchiveEntry::State::Conflict ? ArchiveOutcome::Status::Conflict
                                                                  : ArchiveOutcome::Status::Failed;
  return outcome;
}

}  // namespace

// Gives an empty text when there are no sides, as for skipped files.
std::string SideText(const std::vector<Side>& sides) {
  if (sides.size() > 1) return "both";
  return sides.empty() ? "" : SideName(sides.front());
}

std::vector<ArchiveOutcome> RunArchive(const std::vector<ArchiveEntry>& entries,
                                       const ConversionOptions& options, unsigned jobs,
                                       const ArchiveEvents& events, const std::atomic<bool>& stop) {
  // Entries that are never reached keep the default outcome: started false and status Interrupted.
  std::vector<ArchiveOutcome> outcomes(entries.size());
  std::atomic<std::size_t> next{0};
  std::mutex finishing;
  // Built before the threads start and only read afterwards, so lookups need no lock.
  const OutputClaims claims = ClaimedOutputs(entries);
  const auto run = [&](std::size_t i) {
    const auto start = std::chrono::steady_clock::now();
    ArchiveOutcome outcome;
    if (entries[i].state == ArchiveEntry::State::Convert) {
      if (events.started) events.started(i);
      outcome = Convert(entries, i, claims, options, events, stop);
    } else {
      outcome = Planned(entries[i]);
    }
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
  };
  // The mutex keeps calls of finished from overlapping, and the outcome is stored first, so the
  // callback gets the stored one.
  const auto finish = [&](std::size_t i, ArchiveOutcome outcome) {
    std::lock_guard lock(finishing);
    outcomes[i] = std::move(outcome);
    if (events.finished) events.finished(i, outcomes[i]);
  };
  const auto worker = [&] {
    for (std::size_t i = next++; i < entries.size() && !stop.load(); i = next++) {
      const std::size_t partner = entries[i].partner;
      if (partner == ArchiveEntry::kNoPartner) {
        finish(i, run(i));
        continue;
      }
      // With partners at 2 and 5, the worker that draws 2 converts both and the one that draws 5
      // moves on, so no two threads write the shared NAME.XML at once.
      if (partner < i) continue;  // converted in its partner's job
      // The board side first, then the schematic side, whose NAME.XML stays.
      const bool boardFirst = entries[i].sides.front() == Side::Board;
      const std::size_t board = boardFirst ? i : partner, sheet = boardFirst ? partner : i;
      ArchiveOutcome boardOutcome = run(board);
      // Must be read before the outcome is moved into finish.
      const bool boardWroteXml = !boardOutcome.outputs.empty();
      finish(board, std::move(boardOutcome));
      // After a stop between the halves, the schematic keeps its default outcome and counts as not
      // reached.
      if (stop.load()) break;
      ArchiveOutcome sheetOutcome = run(sheet);
      // The warning applies only if both halves wrote files. It names the schematic's first output
      // as the shared document, so it relies on the order in which outputs are listed.
      if (boardWroteXml && !sheetOutcome.outputs.empty()) {
        sheetOutcome.warnings.push_back(sheetOutcome.outputs.front() +
                                        " now holds this schematic's document; the board's (" +
                                        entries[board].input + ") was replaced");
        // Convert chose the status before this warning was added, so it is adjusted here.
        if (sheetOutcome.status == ArchiveOutcome::Status::Converted)
          sheetOutcome.status = ArchiveOutcome::Status::ConvertedWithWarnings;
      }
      finish(sheet, std::move(sheetOutcome));
    }
  };
  std::size_t converting = 0;
  for (const ArchiveEntry& entry : entries)
    converting += entry.state == ArchiveEntry::State::Convert;
  // The inner max keeps the upper bound at 1 or more, as clamp needs. 3 files and 8 jobs give 3
  // threads; no files to convert, or 0 jobs, still give 1, so that planned outcomes get delivered.
  const unsigned threads =
      static_cast<unsigned>(std::clamp<std::size_t>(converting, 1, std::max(1u, jobs)));
  // A single worker runs on the caller's thread, and so do its callbacks.
  if (threads == 1) {
    worker();
  } else {
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    // The workers use this function's locals by reference, so they must all end before it returns.
    for (std::thread& t : pool) t.join();
  }
  return outcomes;
}

}  // namespace velmora::app
