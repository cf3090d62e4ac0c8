// Texts of messages: input bytes never reach a terminal raw, quoted values are
// cut, and values read as the file has them.
#include <gtest/gtest.h>

#include <string>

#include "pcad/Error.h"
#include "pcad/MessageText.h"
#include "pcad/StatusLine.h"

namespace velmora::pcad {
namespace {

TEST(Printable, ShowsControlsAndBytesThatAreNotUtf8ByTheirCode) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {"\x1b]0;title\x07\x1b[2J", "\\x1B]0;title\\x07\\x1B[2J"},  // sets the title, clears
      {"BOARD.PCB\rfake", "BOARD.PCB\\x0Dfake"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\tand\nline\x7f", "tab\\x09and\\x0Aline\\x7F"},
      {"copyright \xa9", "copyright \\xA9"},  // a Latin-1 byte
      {"\xc3\xa9l\xc3\xa9ment \xe2\x82\xac", "\xc3\xa9l\xc3\xa9ment \xe2\x82\xac"},  // UTF-8 stays
      {"\xc2\x9b"
       "2J",
       "\\xC2\\x9B2J"},  // the 8-bit CSI, a C1 control
      {"\xc0\x80 \xed\xa0\x80 \xe2\x82",
       "\\xC0\\x80 \\xED\\xA0\\x80 \\xE2\\x82"},  // overlong, surrogate, cut
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Printable(c.in), c.out) << c.out;
    EXPECT_EQ(Printable(Printable(c.in)), c.out);
    EXPECT_EQ(NeedsPrintable(c.in), c.in != c.out);
  }
}

TEST(Quoted, CutsLongValuesAfterEightyCharacters) {
  EXPECT_EQ(Quoted("abc"), "\"abc\"");
  EXPECT_EQ(Quoted(std::string(80, 'x')), "\"" + std::string(80, 'x') + "\"");
  EXPECT_EQ(Quoted(std::string(5 * 1024 * 1024, 'x')), "\"" + std::string(80, 'x') + "...\"");
  EXPECT_EQ(Quoted(std::string(79, 'x') + "\x1b[2J"), "\"" + std::string(79, 'x') + "\\x1B...\"");
}

TEST(AsInFile, TakesOffTheUnderscoreBeforeSignedWords) {
  EXPECT_EQ(AsInFile("_-90.0"), "-90.0");
  EXPECT_EQ(AsInFile(" _-100.0 _+50 a_-1 _x"), " -100.0 +50 a_-1 _x");
}

TEST(Error, KeepsFileAndDetailPrintable) {
  const Error e("IN\x1b.PCB", "bad \x07");
  EXPECT_EQ(e.File(), "IN\\x1B.PCB");
  EXPECT_EQ(e.Detail(), "bad \\x07");
  EXPECT_STREQ(e.what(), "IN\\x1B.PCB: bad \\x07");
}

TEST(StatusLine, ShowsPrintableTextsOfBoundedLength) {
  RecordingStatusLine status;
  status.Set("Opening file : \x1b[2JA.PCB");
  EXPECT_EQ(status.Last(), "Opening file : \\x1B[2JA.PCB");
  status.Set("Creating Component : " + std::string(5000, 'c'));
  EXPECT_EQ(status.Last(), "Creating Component : " + std::string(1024 - 21, 'c') + "...");
}

// UpdateMany against the same number of Update calls, after calls already made:
// the same text shown (the first clock check of a fresh line is due; later ones
// hang on the clock, so only lines that check it once are compared) and the
// same calls left before a cancelled line throws.
TEST(StatusLine, UpdateManyCountsAsManyUpdates) {
  const auto text = [](std::size_t k) { return std::to_string(k); };
  for (const std::size_t before : {0, 1, 300, 511, 512, 1000}) {
    for (const std::size_t count : {0, 1, 211, 212, 511, 512, 513, 5000}) {
      RecordingStatusLine many, single;
      for (std::size_t k = 0; k < before; ++k) {
        many.Update([] { return std::string("before"); });
        single.Update([] { return std::string("before"); });
      }
      many.UpdateMany(count, text);
      for (std::size_t k = 0; k < count; ++k) single.Update([&] { return text(k); });
      const std::string where = std::to_string(before) + " then " + std::to_string(count);
      if (before + count < 1024) {
        EXPECT_EQ(many.Last(), single.Last()) << where;
      }
      many.Cancel();
      single.Cancel();
      const auto callsUntilCancelled = [](StatusLine& status) {
        for (int calls = 1;; ++calls) {
          try {
            status.Poll();
          } catch (const StatusLine::Cancelled&) {
            return calls;
          }
        }
      };
      EXPECT_EQ(callsUntilCancelled(many), callsUntilCancelled(single)) << where;
    }
  }
}

}  // namespace
}  // namespace velmora::pcad
