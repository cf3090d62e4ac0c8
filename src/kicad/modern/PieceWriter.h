#pragma once

#include <cstddef>
#include <functional>

#include "kicad/modern/SExpr.h"

namespace velmora::kicad {

// Writes items [0, count) into w: write(out, begin, end) writes items begin to
// end - 1 into out, which is w itself on one thread. On several (threads; 0:
// one per core) runs of items are written into writers of their own begun at
// w's depth, on up to threads threads at once, and spliced into w in their
// order, so the text is the same whatever the thread count; write must not
// depend on the items written before begin. A few runs per thread wait in
// memory at a time. The first exception a run throws is thrown once the runs
// under way have ended.
void WriteInPieces(
    SExprWriter& w, std::size_t count, unsigned threads,
    const std::function<void(SExprWriter& out, std::size_t begin, std::size_t end)>& write);

}  // namespace velmora::kicad
