// Large texts tokenized in stretches of lines on several threads against the
// same texts on one thread: the same tokens (place, size, kind), the
// same warnings in the same order and the same final status texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pcad/Diagnostics.h"
#include "pcad/LoadInputFile.h"

namespace velmora::pcad {
namespace {

class AllTexts : public StatusLine {
 public:
  std::vector<std::string> texts;
  // The last text shown that begins with prefix.
  std::string Last(std::string_view prefix) const {
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
      if (it->starts_with(prefix)) return *it;
    }
    return {};
  }

 protected:
  void Show(std::string_view text) override { texts.emplace_back(text); }
};

// Lines of every kind the tokenizer tells apart (dropped ones with other
// content among them), to a little over size bytes, each ended by one of
// lineEnds.
std::string Lines(std::size_t size, unsigned seed,
                  const std::vector<std::string>& lineEnds = {"\n", "\n", "\n", "\n", "\r\n"}) {
  std::mt19937 random(seed);
  const char* pieces[] = {"(pt 10.0 -20.5)",
                          "(a \"q (x) r\" b)",
                          "GoUP",
                          "GoDOWN",
                          "+5",
                          "\"",
                          "(attr \"SimType\" \"\")",
                          "(attr \"SimPins\" \"\") (pt 1 2)",
                          "(fieldSetRef \"F\"",
                          "\t(layerNum 1)",
                          ")",
                          "(",
                          "\"\"",
                          "w\tx",
                          "  ",
                          "\xE9\x01"};
  std::string text;
  while (text.size() < size) {
    const int count = static_cast<int>(random() % 6);
    for (int k = 0; k < count; ++k) {
      text += pieces[random() % std::size(pieces)];
      text += ' ';
    }
    text += lineEnds[random() % lineEnds.size()];
  }
  return text;
}

void ExpectSameOnOneAndOnFiveThreads(const std::string& text, const char* label) {
  ASSERT_GE(text.size(), kStretchedTextSize) << label;
  AllTexts oneStatus, fiveStatus;
  CollectingDiagnostics oneWarnings, fiveWarnings;
  const TokenList one = TokenizeText(oneStatus, text, &oneWarnings, 1);
  const TokenList five = TokenizeText(fiveStatus, text, &fiveWarnings, 5);
  ASSERT_EQ(one.Size(), five.Size()) << label;
  for (std::size_t i = 0; i < one.Size(); ++i) {
    const Token& a = one[i];
    const Token& b = five[i];
    // (A token's line follows from its place.)
    if (a.Offset() != b.Offset() || a.Size() != b.Size() || a.Kind() != b.Kind() ||
        a.Underscore() != b.Underscore()) {
      ADD_FAILURE() << label << ": token " << i << " differs: \"" << one.Text(a) << "\" at "
                    << a.Offset() << " against \"" << five.Text(b) << "\" at " << b.Offset();
      return;
    }
  }
  EXPECT_EQ(oneWarnings.Messages(), fiveWarnings.Messages()) << label;
  for (const char* prefix : {"Processing input file", "Input file processed", "Optimizing"}) {
    EXPECT_EQ(oneStatus.Last(prefix), fiveStatus.Last(prefix)) << label;
  }
  EXPECT_EQ(oneStatus.texts.back(), fiveStatus.texts.back()) << label;
}

TEST(StretchedTokenizer, SameTokensAndTextsAsOneThread) {
  const std::size_t size = kStretchedTextSize + kStretchedTextSize / 2;
  const std::string lines = Lines(size, 1);
  const std::size_t middle = lines.find('\n', size * 2 / 3) + 1;
  const std::string crLines = Lines(size, 2, {"\r"});
  const std::string mixedLines = Lines(size, 3, {"\n", "\r\n", "\r", "\r\r\n", "\n\r"});
  // Short CR LF lines behind 0, 1 and 2 bytes: some stretch would be cut
  // between a CR and its LF.
  std::string crLf;
  while (crLf.size() < size) crLf += "(a)\r\n";
  struct Case {
    const char* label;
    std::string text;
  };
  const Case cases[] = {
      {"lines", lines},
      {"no line feed at the end", lines + "(last line) w"},
      {"end sentinel line in a later stretch",
       lines.substr(0, middle) + "END OF INPUT FILE\n" + lines.substr(middle)},
      {"end sentinel as the first line", "END OF INPUT FILE\n" + lines},
      {"CR line ends", crLines},
      {"CR line ends, end sentinel in a later stretch",
       crLines.substr(0, crLines.find('\r', size / 2) + 1) + "END OF INPUT FILE\r" +
           crLines.substr(crLines.find('\r', size / 2) + 1)},
      {"LF, CR LF and CR mixed", mixedLines},
      {"CR LF pairs", crLf},
      {"CR LF pairs behind a byte", "x" + crLf},
      {"CR LF pairs behind two bytes", "x " + crLf},
      {"Ctrl-Z in a later stretch", lines.substr(0, middle + 3) + "\x1A" + lines.substr(middle)},
      {"one long line", std::string(size, 'x') + " (a b)"},
      {"dropped lines only",
       [&] {
         std::string t;
         while (t.size() < size) t += "(attr \"SimType\" \"\")\n";
         return t;
       }()},
  };
  for (const Case& c : cases) ExpectSameOnOneAndOnFiveThreads(c.text, c.label);
}

}  // namespace
}  // namespace velmora::pcad
