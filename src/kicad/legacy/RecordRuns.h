#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "output/TextSink.h"

namespace velmora::kicad::legacy {

// Appends the records of items [0, count) to sink in item order: write(i, out)
// appends the records of item i to out and must not depend on other items. On
// one thread each item goes straight into the sink's text. On several
// (threads; 0: one per core) runs of items are formatted at once, each into a
// text of its own, while this thread hands the finished runs to the sink in
// their order, so the text is the same for any thread count. The first
// exception, in item order, is thrown once the formatting has stopped.
void WriteRecordRuns(output::TextSink& sink, std::size_t count, unsigned threads,
                     const std::function<void(std::size_t item, std::string& out)>& write);

}  // namespace velmora::kicad::legacy
