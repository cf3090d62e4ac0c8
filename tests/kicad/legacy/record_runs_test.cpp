// Records formatted in runs on several threads: the text and the first
// failure are those of one thread.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "kicad/legacy/RecordRuns.h"
#include "output/TextSink.h"

namespace velmora::kicad::legacy {
namespace {

// The length varies with the item, from no dots for item 7 to six for item 6, so items that are
// lost, repeated or swapped change the text.
void WriteItem(std::size_t item, std::string& out) {
  out += "item ";
  out += std::to_string(item);
  out += std::string(item % 7, '.');
  out += "\r\n";
}

TEST(RecordRuns, TextIsTheSameOnAnyThreadCount) {
  for (const std::size_t count : {0, 1, 512, 513, 5000}) {
    std::string want;
    for (std::size_t i = 0; i < count; ++i) WriteItem(i, want);
    for (const unsigned threads : {1u, 3u, 4u}) {
      output::StringSink sink;
      // Text already in the sink must stay in front of the records; with 0 items it is all that
      // remains.
      sink.Text() = "head\r\n";
      WriteRecordRuns(sink, count, threads, WriteItem);
      EXPECT_TRUE(sink.Text() == "head\r\n" + want) << count << " items on " << threads;
    }
  }
}

TEST(RecordRuns, FirstFailureInItemOrderIsThrown) {
  for (const unsigned threads : {1u, 4u}) {
    output::StringSink sink;
    try {
      // Two items fail. On four threads item 5000 may fail before item 700 in time, yet the error
      // of the lower item has to be the one thrown.
      WriteRecordRuns(sink, 6000, threads, [](std::size_t item, std::string& out) {
        if (item == 700 || item == 5000) throw std::runtime_error("item " + std::to_string(item));
        WriteItem(item, out);
      });
      ADD_FAILURE() << "no failure on " << threads;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "item 700") << threads;
    }
  }
}

}  // namespace
}  // namespace velmora::kicad::legacy
