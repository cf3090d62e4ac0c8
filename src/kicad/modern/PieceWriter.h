#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "kicad/modern/SExpr.h"
#include "kicad/modern/WorkerPool.h"

namespace velmora::kicad {

// Items per run: enough to keep a thread busy, few enough to share the work out.
inline constexpr std::size_t kRunItems = 256;

// Writes items [0, count) into w: write(out, begin, end) writes items begin to
// end - 1 into out, which is w itself on one thread. On several (threads; 0:
// one per core) runs of items are written into writers of their own begun at
// w's depth, on up to threads threads at once, and spliced into w in their
// order, so the text is the same whatever the thread count; write must not
// depend on the items written before begin. The runs go in waves of a few
// per thread, each wave spliced into w while the next is written, so two
// waves at most wait in memory. The first exception a run (or w's output)
// throws is thrown once the runs under way have ended. runItems: the items of
// a run (fewer for large items, so that a wave stays small and the text is
// handed on while the rest is written).
void WriteInPieces(
    SExprWriter& w, std::size_t count, unsigned threads,
    const std::function<void(SExprWriter& out, std::size_t begin, std::size_t end)>& write,
    std::size_t runItems = kRunItems);
// The same on the threads of pool, for a writer that writes several kinds of
// items in turn.
void WriteInPieces(
    SExprWriter& w, std::size_t count, WorkerPool& pool,
    const std::function<void(SExprWriter& out, std::size_t begin, std::size_t end)>& write,
    std::size_t runItems = kRunItems);

// What a writer whose runs leave something to the file's own state does with
// the runs, when there are several (none when the items are written into w
// itself): written(first, runs) once runs [first, first + runs) (a wave) and
// all before them are written, on one thread; settle(run, text) for each run
// of the wave after that, on the pool's threads; and hand(run) on the caller's
// thread in run order just before the run's text is spliced (or what it threw
// is thrown). Runs are numbered from 0, each holding runItems items. Any may
// be empty.
struct PieceSteps {
  std::function<void(std::size_t first, std::size_t runs)> written;
  std::function<void(std::size_t run, std::string& text)> settle;
  std::function<void(std::size_t run)> hand;
};
void WriteInPieces(
    SExprWriter& w, std::size_t count, WorkerPool& pool,
    const std::function<void(SExprWriter& out, std::size_t begin, std::size_t end)>& write,
    std::size_t runItems, const PieceSteps& steps);

}  // namespace velmora::kicad
