/*
 * Formats a range of items in parallel and joins the texts in item order. The first two overloads
 * lead to the last, which does the work unless the job is small enough to write directly. It holds
 * two waves of runs: the calling thread splices one into w while a helper thread fills the other
 * through the pool, and they swap after the join. What a run throws is kept beside its text and
 * rethrown when its turn comes, so the runs before it are still spliced.
 */
#include "kicad/modern/PieceWriter.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "pcad/ParallelFor.h"

namespace velmora::kicad {

namespace {

// Runs per thread in a wave: the runs written at once.
constexpr std::size_t kRunsPerThread = 4;

// The texts of one wave of runs, and what each run threw.
struct Wave {
  std::vector<std::string> texts;
  std::vector<std::exception_ptr> failures;
  std::size_t runs = 0;
};

}  // namespace

void WriteInPieces(
    SExprWriter& w, std::size_t count, unsigned threads,
    const std::function<void(SExprWriter& out, std::size_t begin, std::size_t end)>& write,
    std::size_t runItems) {
  threads = pcad::ThreadCount(threads);
  if (threads < 2 || count <= runItems) {
    write(w, 0, count);
    return;
  }
  WorkerPool pool(threads);
  WriteInPieces(w, count, pool, write, runItems);
}

void WriteInPieces(
    SExprWriter& w, std::size_t count, WorkerPool& pool,
    const std::function<void(SExprWriter& out, std::size_t begin, std::size_t end)>& write,
    std::size_t runItems) {
  WriteInPieces(w, count, pool, write, runItems, PieceSteps{});
}

void WriteInPieces(
    SExprWriter& w, std::size_t count, WorkerPool& pool,
    const std::function<void(SExprWriter& out, std::size_t begin, std::size_t end)>& write,
    std::size_t runItems, const PieceSteps& steps) {
  // A run size of 0 would divide by zero below.
  runItems = std::max<std::size_t>(runItems, 1);
  if (pool.Threads() < 2 || count <= runItems) {
    write(w, 0, count);
    return;
  }
  // Rounds up: 1000 items in runs of 256 make 4 runs, the last holding items 768 to 999.
  const std::size_t runs = (count + runItems - 1) / runItems;
  const std::size_t perWave = std::size_t{pool.Threads()} * kRunsPerThread;
  // Read before any thread starts, since the helper thread formats while the caller is changing w.
  const int depth = w.Depth();
  // Wave number `first / perWave` written into wave.
  const auto format = [&](std::size_t first, Wave& wave) {
    wave.runs = std::min(perWave, runs - first);
    wave.texts.resize(wave.runs);
    wave.failures.assign(wave.runs, nullptr);
    pool.Run(wave.runs, [&](std::size_t k) {
      std::string& text = wave.texts[k];
      // Waves are reused after the swap, so the text of an earlier run may still be here.
      text.clear();
      try {
        SExprWriter piece([&text](std::string_view part) { text.append(part); },
                          std::size_t{1} << 16, depth);
        const std::size_t begin = (first + k) * runItems;
        write(piece, begin, std::min(count, begin + runItems));
        // Hands on what is still in the piece's buffer; without it the end of the run would be
        // missing. Inside the try, so a list left open counts as this run's failure.
        piece.FinishPiece();
      } catch (...) {
        wave.failures[k] = std::current_exception();
      }
    });
    if (steps.written) steps.written(first, wave.runs);
    if (steps.settle) {
      pool.Run(wave.runs, [&](std::size_t k) {
        // A failed run may have left only part of its text.
        if (wave.failures[k]) return;
        try {
          steps.settle(first + k, wave.texts[k]);
        } catch (...) {
          wave.failures[k] = std::current_exception();
        }
      });
    }
  };
  // Each wave is spliced into w (and so handed on, to a file say) while the
  // next one is written.
  Wave current;
  Wave next;
  format(0, current);
  for (std::size_t first = 0; first < runs; first += perWave) {
    const std::size_t following = first + perWave;
    std::thread ahead;
    if (following < runs) {
      try {
        ahead = std::thread([&] { format(following, next); });
      } catch (const std::system_error&) {
        format(following, next);  // no thread to spare: one wave after the other
      }
    }
    std::exception_ptr failure;
    try {
      for (std::size_t k = 0; k < current.runs && !failure; ++k) {
        if (steps.hand) steps.hand(first + k);
        failure = current.failures[k];
        if (!failure) w.Splice(current.texts[k]);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    // The join comes before the rethrow and the swap: the helper uses next and following by
    // reference, and destroying a joinable std::thread ends the program.
    if (ahead.joinable()) ahead.join();
    if (failure) std::rethrow_exception(failure);
    std::swap(current, next);
  }
}

}  // namespace velmora::kicad
