/*
 * Checks the pieces that the modern KiCad writers are built from: numbers, quoted strings, nested
 * lists, the thread pool, uuids and the input's text encoding. Several tests hold a fast or
 * convenient path against a plain one and demand the same text: number formatting against
 * to_chars, list shorthands against open and close, and many threads against one. The pool runs
 * indexed work, and WriteInPieces lets runs of items be written through separate piece writers
 * whose texts must join in item order. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kicad/modern/PieceWriter.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/TextEncoding.h"
#include "kicad/modern/Uuid.h"
#include "kicad/modern/WorkerPool.h"

namespace velmora::kicad {
namespace {

// The second number is the most decimals written, not a fixed count. A tiny negative value that
// rounds to nothing gives "0" without a sign, and 1e21 lies beyond the range of a 64-bit integer,
// so it cannot be formatted by way of one.
TEST(KiCadNumber, FixedDecimalsWithoutTrailingZerosOrExponent) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 6, "0"},
      {-0.0000001, 6, "0"},
      {1.5, 6, "1.5"},
      {2.54, 6, "2.54"},
      {-12.7, 4, "-12.7"},
      {0.00254, 6, "0.00254"},
      {1e-7, 6, "0"},
      {123456789.0, 6, "123456789"},
      {0.1234565, 4, "0.1235"},
      {1e21, 6, "1000000000000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.decimals), c.text) << c.value;
  }
}

// The general formatting: the exact value rounded by to_chars, trailing zeros
// and "-0" dropped.
std::string ReferenceNumber(double value, int decimals) {
  // Large enough for the longest fixed notation of a double, 309 digits before the point, with
  // sign, point and the few decimals used here.
  char buffer[400];
  char* end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
  std::string text(buffer, end);
  // Zeros are stripped only after a point; without this check 100 would shrink to 1. The point
  // itself goes last, once no decimals are left.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

TEST(KiCadNumber, IntegerPathMatchesTheGeneralFormattingAtEdges) {
  // Some of these are exact halves in binary, such as 0.125 and 2.5, others just look like halves:
  // 2.675 is stored slightly below and has to give 2.67. Scaling such a value by a power of ten
  // can round it onto a half and hide which side it came from. The entries near 0x1p40 / 1e6 put
  // the scaled value at 2^40 and one below.
  std::vector<std::pair<double, int>> cases = {
      {0.125, 2},
      {0.375, 2},
      {2.5, 0},
      {3.5, 0},
      {-2.5, 0},
      {0.0000005, 6},
      {1.0000005, 6},
      {-0.0000005, 6},
      {2.675, 2},
      {1.005, 2},
      {-0.0000004, 6},
      {-0.0000006, 6},
      {0x1p40 / 1e6, 6},
      {-0x1p40 / 1e6, 6},
      {1099511.627775, 6},
      {999999.9999995, 6},
      {0.1, 9},
      {1e-9, 9},
      {5e-10, 9},
      {123.456, 10},
      {4294967295.5, 0},
      {-0.0, 6},
      {1.27, 6},
      {0.254, 6},
  };
  for (const double tie : {0.5, 1.5, 0.125, 0.0000005}) {
    // The closest doubles beside a value. With 6 decimals 0.0000005 is half of the last digit, so
    // a single step away from it decides between 0 and 0.000001.
    cases.push_back({std::nextafter(tie, 0.0), 6});
    cases.push_back({std::nextafter(tie, 1.0), 6});
  }
  // Lengths as the board writers compute them from 0.1 mil units and their thirds.
  for (std::int64_t units = -300000; units <= 300000; units += 997) {
    // The step of 997 spreads 602 values over the range with varied last digits. Thirds and
    // sevenths have no finite decimal form in general, so they exercise the rounding.
    cases.push_back({static_cast<double>(units) * 0.00254, 6});
    cases.push_back({static_cast<double>(units) / 3.0 * 0.00254, 6});
    cases.push_back({static_cast<double>(units) / 7.0, 4});
    // and as the schematic writers compute them from mils.
    cases.push_back({static_cast<double>(units) * 0.0254, 4});
    cases.push_back({static_cast<double>(units) * 3.3 * 0.0254, 4});
  }
  for (const auto& [value, decimals] : cases) {
    EXPECT_EQ(FormatNumber(value, decimals), ReferenceNumber(value, decimals))
        << value << " with " << decimals << " decimals";
  }
}

// The value is scaled / 10^decimals, worked out without floating point, so all 19 digits of the
// 64-bit limits survive. INT64_MIN has no positive counterpart in 64 bits, so simply negating it
// would overflow. The decimals are held to 0 through 18: -3 acts as 0, and 19 acts as 18, since
// 10^19 no longer fits a signed 64-bit integer.
TEST(KiCadNumber, DecimalIsExact) {
  const struct {
    std::int64_t scaled;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 5, "0"},
      {254, 5, "0.00254"},
      {-254, 5, "-0.00254"},
      {100000, 5, "1"},
      {-214748364, 5, "-2147.48364"},
      {1234500, 5, "12.345"},
      {35, 1, "3.5"},
      {3590, 1, "359"},
      {7, 0, "7"},
      {7, -3, "7"},
      {INT64_MIN, 18, "-9.223372036854775808"},
      {INT64_MAX, 0, "9223372036854775807"},
      {1, 19, "0.000000000000000001"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendDecimal(out, c.scaled, c.decimals);
    EXPECT_EQ(out, c.text) << c.scaled << " / 10^" << c.decimals;
  }
}

TEST(KiCadString, EscapesQuotesBackslashesAndLineBreaks) {
  std::string out;
  // The line break turns into a backslash and an n, whereas the tab is dropped without a
  // replacement, so "d" and "e" end up side by side.
  AppendQuoted(out, "a\"b\\c\nd\te");
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\nde\"");
}

TEST(SExprWriter, LaysOutNestedListsAsKiCadDoes) {
  std::string out;
  SExprWriter w(out);
  // A list with nothing but plain items stays on one line. Once it holds another list, each inner
  // list gets its own line, one tab deeper, and the closing bracket goes on a line of its own.
  // Finish adds the last line break and throws if a list is still open.
  w.Open("kicad_pcb").ListInt("version", 20240108).Open("net").Int(0).String("").Close().Close();
  w.Finish();
  EXPECT_EQ(out, "(kicad_pcb\n\t(version 20240108)\n\t(net 0 \"\")\n)\n");
  std::string unbalanced;
  SExprWriter open(unbalanced);
  open.Open("x");
  EXPECT_THROW(open.Finish(), std::logic_error);
}

TEST(SExprWriter, ShorthandsLayOutAsTheirOpenAndClose) {
  const std::string longText(130, 'x');
  // Each shorthand, written at the top, nested, deep and inside a flat list,
  // against the same list written item by item.
  const auto write = [&](SExprWriter& w, bool shorthand) {
    if (shorthand) {
      w.List("a", "yes").ListString("b", "plain").ListString("c", "q\"uote\n");
      w.ListString("d", longText).ListInt("e", -42).ListFixed("f", {{254, 5}, {-35, 1}, {0, 5}});
      w.ListFixed(longText, {{1, 0}}).ListString(longText, "v");
    } else {
      w.Open("a").Symbol("yes").Close().Open("b").String("plain").Close();
      w.Open("c").String("q\"uote\n").Close().Open("d").String(longText).Close();
      w.Open("e").Int(-42).Close().Open("f").Decimal(254, 5).Decimal(-35, 1).Decimal(0, 5).Close();
      w.Open(longText).Decimal(1, 0).Close().Open(longText).String("v").Close();
    }
  };
  // Inside "outer" and 62 "deep" lists 63 are open, so each list written there is the 64th and
  // just fits. Within the flat list everything stays on one line, which the search for a blank
  // before "(f" relies on.
  const auto layout = [&](bool shorthand) {
    std::string out;
    SExprWriter w(out);
    write(w, shorthand);
    w.Open("outer");
    write(w, shorthand);
    for (int i = 0; i < 62; ++i) w.Open("deep");
    write(w, shorthand);
    for (int i = 0; i < 62; ++i) w.Close();
    w.OpenFlat("flat").Open("inner");
    write(w, shorthand);
    w.Close().Close().Close();
    w.Finish();
    return out;
  };
  EXPECT_EQ(layout(true), layout(false));
  EXPECT_NE(layout(true).find("\n\t(b \"plain\")"), std::string::npos);
  EXPECT_NE(layout(true).find(" (f 0.00254 -3.5 0)"), std::string::npos);

  std::string out;
  SExprWriter tooDeep(out);
  // 64 open lists are accepted and a 65th is refused. The shorthands open a list too, so they must
  // check the same limit.
  for (int i = 0; i < 64; ++i) tooDeep.Open("x");
  EXPECT_THROW(tooDeep.ListInt("y", 1), std::logic_error);
  EXPECT_THROW(tooDeep.ListFixed("y", {{1, 0}}), std::logic_error);
  SExprWriter empty(out);
  EXPECT_THROW(empty.Close(), std::logic_error);
}

TEST(SExprWriter, ItemsLargerThanItsBufferComeOutWhole) {
  // A string and a token far beyond the writer's buffer, and pieces handed on
  // in order; the text matches the string appends.
  std::string escaped(300000, 'a');
  // Every seventh character is a quote and doubles when escaped: 42858 quotes turn 300000
  // characters into 342858.
  for (std::size_t i = 0; i < escaped.size(); i += 7) escaped[i] = '"';
  const std::string token(100000, 't');
  std::string pieces;
  int handed = 0;
  SExprWriter w(
      [&](std::string_view text) {
        pieces.append(text);
        ++handed;
      },
      16);
  w.Open("a").String(escaped).Symbol(token).Close().Open(token).Int(1).Close();
  w.Finish();
  std::string expected = "(a ";
  AppendQuoted(expected, escaped);
  expected += " " + token + ")(" + token + " 1)\n";
  EXPECT_EQ(pieces, expected);
  // More than one call shows that the text was passed on while being written and not gathered up
  // for Finish.
  EXPECT_GT(handed, 1);
}

TEST(WorkerPool, EveryRunCallsEachIndexOnce) {
  // Runs one after the other on the same threads, of counts small and large:
  // each index once per run, none of an earlier run's work called again.
  WorkerPool pool(4);
  EXPECT_EQ(pool.Threads(), 4u);
  // Starts at 0, so an empty run must return without calling anything.
  for (std::size_t count = 0; count < 300; count += 7) {
    // Several threads count at once, hence atomics. The vector is local to the loop and read
    // straight after Run, so Run may not return before its last call has ended.
    std::vector<std::atomic<int>> calls(count);
    pool.Run(count, [&](std::size_t k) { ++calls[k]; });
    for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(calls[k], 1) << count << " " << k;
  }
}

TEST(WorkerPool, HelpersStartedLateStillShareTheWork) {
  // The helpers come up after the constructor returns: a run waits for none
  // of them, yet once up they take their share (index 0 waits until another
  // thread has taken index 1).
  WorkerPool pool(3);
  std::atomic<bool> shared{false};
  const auto caller = std::this_thread::get_id();
  pool.Run(2, [&](std::size_t k) {
    if (std::this_thread::get_id() != caller) shared = true;
    // If the caller takes index 0, it waits here until a helper takes index 1; if a helper takes
    // index 0, it has already set the flag itself. The 10 seconds keep a missing helper from
    // hanging the test, which then fails at the check below.
    if (k != 0) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!shared && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  });
  EXPECT_TRUE(shared);
  // Pools dropped while their helpers are still being started.
  for (unsigned threads : {2u, 8u, 32u}) {
    // The destructor has to cope with helpers that have not begun to run yet.
    for (int i = 0; i < 20; ++i) WorkerPool dropped(threads);
  }
}

TEST(WriteInPieces, SameTextOnAnyThreadCount) {
  // Items of nested lists, leaves and long strings, under a list that holds
  // only leaves before them or none at all, for counts around a run's size.
  const auto item = [](SExprWriter& w, std::size_t i) {
    if (i % 3 == 0) {
      w.List("leaf", "yes");
      return;
    }
    w.Open("item").Int(static_cast<std::int64_t>(i)).Open("sub");
    // The few very long strings make the runs very uneven in size, so they finish out of order and
    // have to be put back in sequence.
    w.ListString("text", std::string(i % 5 == 0 ? 70000 : 3, 'a' + static_cast<char>(i % 26)));
    w.Close().Close();
  };
  const auto text = [&](std::size_t count, unsigned threads, bool leafFirst) {
    std::string out;
    SExprWriter w(out);
    w.Open("file");
    if (leafFirst) w.Symbol("bare");
    w.Open("inner");
    // The callback gets a half-open range of indices that count across the whole job, and its own
    // writer. It must write to that piece and not to w, which the runs would otherwise use at the
    // same time.
    WriteInPieces(w, count, threads, [&](SExprWriter& piece, std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) item(piece, i);
    });
    w.Close().Close();
    w.Finish();
    return out;
  };
  for (const std::size_t count : {0, 1, 255, 256, 257, 5000}) {
    for (const bool leafFirst : {false, true}) {
      const std::string one = text(count, 1, leafFirst);
      EXPECT_EQ(text(count, 4, leafFirst), one) << count;
      // A thread count of 0 is accepted and changes nothing in the text.
      EXPECT_EQ(text(count, 0, leafFirst), one) << count;
    }
  }
  // Both items sit two tabs deep, so a piece begins at the depth of the caller's open lists and
  // not at the top level.
  EXPECT_NE(text(2, 4, false).find("\n\t\t(leaf yes)\n\t\t(item 1\n\t\t\t(sub"), std::string::npos);
}

TEST(WriteInPieces, ARunsFailureReachesTheCaller) {
  std::string out;
  SExprWriter w(out);
  w.Open("file");
  const auto write = [](SExprWriter& piece, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (i == 3000) throw std::runtime_error("item 3000");
      piece.List("leaf", "yes");
    }
  };
  for (const unsigned threads : {1u, 4u}) {
    // The exception keeps its type on its way from a helper thread to the caller.
    EXPECT_THROW(WriteInPieces(w, 5000, threads, write), std::runtime_error) << threads;
  }
  // Output that fails while the next runs are being written.
  std::size_t handed = 0;
  SExprWriter failing(
      [&handed](std::string_view text) {
        handed += text.size();
        if (handed > 20000) throw std::runtime_error("disk full");
      },
      4096);
  failing.Open("file");
  // At ten characters for each "(leaf yes)" the items come to at least 500000, far past the 20000
  // at which the output fails, so the failure arrives with most of the work still ahead.
  EXPECT_THROW(WriteInPieces(failing, 50000, 4,
                             [](SExprWriter& piece, std::size_t begin, std::size_t end) {
                               for (std::size_t i = begin; i < end; ++i) piece.List("leaf", "yes");
                             }),
               std::runtime_error);
  // A run that leaves a list open is an error of the writer, not a text.
  EXPECT_THROW(WriteInPieces(w, 5000, 4,
                             [](SExprWriter& piece, std::size_t, std::size_t) { piece.Open("x"); }),
               std::logic_error);
}

TEST(UuidSource, DeterministicWellFormedAndDistinct) {
  const UuidSource a("board.pcb"), again("board.pcb"), other("other.pcb");
  EXPECT_EQ(a.Of("pad/1"), again.Of("pad/1"));
  EXPECT_NE(a.Of("pad/1"), other.Of("pad/1"));
  std::set<std::string> seen;
  const UuidSource::Series series = a.SeriesOf("item");
  for (std::uint64_t i = 0; i < 10000; ++i) {
    const std::string u = a.Of("item", i);
    ASSERT_EQ(u.size(), 36u);
    // The series' uuids are Of's, so writers may use either.
    std::string fromSeries(36, ' ');
    // Write fills exactly the 36 characters of a uuid, so the buffer must have that size
    // beforehand.
    series.Write(fromSeries.data(), i);
    EXPECT_EQ(fromSeries, u);
    EXPECT_EQ(u[8], '-');
    // The version digit is 4 and the variant digit one of 8, 9, a or b, as in a random uuid,
    // although the value is derived from the names and the index and repeats from run to run.
    EXPECT_EQ(u[14], '4');
    EXPECT_TRUE(u[19] == '8' || u[19] == '9' || u[19] == 'a' || u[19] == 'b') << u;
    seen.insert(u);
  }
  EXPECT_EQ(seen.size(), 10000u);
}

TEST(TextEncoding, AutoChoosesByContent) {
  const struct {
    const char* bytes;
    const char* encoding;
  } cases[] = {
      {"plain ascii", "UTF-8"},
      {"caf\xC3\xA9 \xE2\x84\xA6", "UTF-8"},
      // "Резистор" and "Плата" in Windows-1251
      {"(text \"\xD0\xE5\xE7\xE8\xF1\xF2\xEE\xF0\") (x \"\xCF\xEB\xE0\xF2\xE0\")", "CP1251"},
      // "café", "Müller", "(c)" in Windows-1252
      {"(text \"caf\xE9\") (x \"M\xFCller \xA9 2008\")", "CP1252"},
  };
  // Plain ASCII is valid UTF-8 as well. The last two samples are not: 0xD0 needs a continuation
  // byte after it and 0xE5 is none, and 0xE9 is followed by a quote.
  for (const auto& c : cases) {
    EXPECT_EQ(TextEncoding::Detect(c.bytes), c.encoding) << c.bytes;
  }
}

TEST(TextEncoding, TranscodesAndFlagsWhatItCannot) {
  const TextEncoding cyrillic = TextEncoding::Choose("auto", "\xD0\xE5\xE7\xE8\xF1\xF2\xEE\xF0");
  EXPECT_EQ(cyrillic.Name(), "CP1251");
  EXPECT_EQ(cyrillic.ToUtf8("\xCF\xEB\xE0\xF2\xE0"), "Плата");
  const TextEncoding western = TextEncoding::Choose("CP1252", "");
  bool lossy = false;
  EXPECT_EQ(western.ToUtf8("caf\xE9 \xA9", &lossy), "café ©");
  EXPECT_FALSE(lossy);
  // The literal is split because a hex escape takes in every hex digit that follows, so the "b"
  // would become part of it.
  EXPECT_EQ(western.ToUtf8("a\x81"
                           "b",
                           &lossy),
            "a\xEF\xBF\xBD"
            "b");  // 0x81 is unassigned
  EXPECT_TRUE(lossy);
  const TextEncoding utf8 = TextEncoding::Choose("auto", "ascii");
  // Cleared by hand, so that the check below proves this call set the flag. The encoding was
  // chosen from a clean sample, yet a bad byte may still turn up later; it becomes U+FFFD and its
  // neighbours are kept.
  lossy = false;
  EXPECT_EQ(utf8.ToUtf8("x\xFFy", &lossy), "x\xEF\xBF\xBDy");
  EXPECT_TRUE(lossy);
  // An unknown name is an error and does not fall back to detection.
  EXPECT_THROW(TextEncoding::Choose("NO-SUCH-CODEPAGE", ""), std::invalid_argument);
}

}  // namespace
}  // namespace velmora::kicad
