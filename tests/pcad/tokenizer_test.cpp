/*
 * Checks how P-CAD ASCII text is cut into tokens, and which status texts, warnings and errors
 * appear on the way. Most tests pass a short text through TokenizeText and compare the TokenList
 * with spelled-out tokens. One test instead feeds random texts to both TokenizeText and a slow
 * literal retelling of the rules built on LineReader and GetWord, so the two must agree on
 * offsets, kinds, line numbers and warnings. The last tests cover recognising the format from its
 * tokens and the refusals of LoadInputFile.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "pcad/Diagnostics.h"
#include "pcad/Error.h"
#include "pcad/LoadInputFile.h"
#include "pcad/Numbers.h"
#include "pcad/TextToXML.h"
#include "support/CliRunner.h"

namespace velmora::pcad {
namespace {

// Returns the tokens in text form, where "(" reads GoDOWN, ")" reads GoUP and a signed word gains
// a leading underscore. No diagnostics are passed, so tests of warnings call TokenizeText
// themselves.
std::vector<std::string> Tokens(const std::string& text) {
  SilentStatusLine status;
  return TokenizeText(status, text).Texts();
}

using Strings = std::vector<std::string>;

struct TokenCase {
  const char* name;
  std::string input;
  Strings tokens;
};

class TokenizerTest : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTest, CutsTokens) { EXPECT_EQ(Tokens(GetParam().input), GetParam().tokens); }

// The input holding \x1A relies on the "(" after it: a C++ hex escape takes every hex digit that
// follows, so a letter such as "b" there would change the byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizerTest,
    testing::Values(
        TokenCase{
            "nested",
            "(pcbDesign \"my board\" (layerNum 1))",
            {"GoDOWN", "pcbDesign", "\"my board\"", "GoDOWN", "layerNum", "1", "GoUP", "GoUP"}},
        TokenCase{"signs", "(pt -100.0 +50.0)", {"GoDOWN", "pt", "_-100.0", "_+50.0", "GoUP"}},
        TokenCase{"quoted keeps blanks and parentheses",
                  "(a \"x (y) z\")",
                  {"GoDOWN", "a", "\"x (y) z\"", "GoUP"}},
        TokenCase{"word touching parenthesis", "abc(def)", {"abc", "GoDOWN", "def", "GoUP"}},
        TokenCase{"quoted string never gains underscore", "\"-5\"", {"\"-5\""}},
        TokenCase{"leading tab trimmed, inner tab kept", "\t\tab\tcd ef", {"ab\tcd", "ef"}},
        TokenCase{"unclosed quote takes the rest of the line",
                  "(a \"open (b) c\n(d)",
                  {"GoDOWN", "a", "\"open (b) c", "GoDOWN", "d", "GoUP"}},
        TokenCase{"quote ends at the next quote, no escapes", "\"a\\\"b\"", {"\"a\\\"", "b\""}},
        TokenCase{"empty list", "()", {"GoDOWN", "GoUP"}},
        TokenCase{"bare GoUP is a marker", "GoUP GoDOWN", {"GoUP", "GoDOWN"}},
        TokenCase{"LF, CR LF and a lone CR each end a line",
                  "a\r\nb\rc\nd\r\re",
                  {"a", "b", "c", "d", "e"}},
        TokenCase{"Ctrl-Z ends the file, text before it still a line",
                  "(a)\nb c\x1A(d)\ne",
                  {"GoDOWN", "a", "GoUP", "b", "c"}},
        TokenCase{"end sentinel line ends reading", "a\nEND OF INPUT FILE\nb", {"a"}},
        TokenCase{"last line without line feed", "a\nb", {"a", "b"}}),
    [](const testing::TestParamInfo<TokenCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names and requires them
      // to be unique, so two case names must still differ after the replacement.
      std::string n = info.param.name;
      for (char& c : n) {
        // The cast matters because isalnum is undefined for negative values other than EOF, which
        // a plain char can hold.
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return n;
    });

// The checked ends fix the numbered runs: SimField n sits at index 11 + n, so 1 is at 12 and 16 at
// 27, and Part Field n at 27 + n, so 16 is at 43, the last of the 44.
TEST(SkippedLines, TableHas44EntriesInOrder) {
  ASSERT_EQ(SkippedLineMarkers.size(), 44u);
  EXPECT_EQ(SkippedLineMarkers[0], "(textStyleDisplayTType ");
  EXPECT_EQ(SkippedLineMarkers[8], "(fieldSetRef ");
  EXPECT_EQ(SkippedLineMarkers[12], "(attr \"SimField1\"");
  EXPECT_EQ(SkippedLineMarkers[27], "(attr \"SimField16\"");
  EXPECT_EQ(SkippedLineMarkers[28], "(attr \"Part Field 1\"");
  EXPECT_EQ(SkippedLineMarkers[43], "(attr \"Part Field 16\"");
}

// Markers are matched as plain substrings, and the closing quote belongs to the numbered ones.
// That is why SimField1x passes, and why SimField10 is dropped by its own entry rather than by
// that of SimField1.
TEST(SkippedLines, MarkerAnywhereDropsTheWholeLine) {
  EXPECT_FALSE(IsLineAccepted("  x (attr \"SimType\" \"\") (y)"));
  EXPECT_TRUE(IsLineAccepted("(attr \"SimTypeX\" \"\")"));
  EXPECT_TRUE(IsLineAccepted("(attr \"SimField17\" \"\")"));
  EXPECT_FALSE(IsLineAccepted("(attr \"SimField10\""));
  EXPECT_TRUE(IsLineAccepted("(attr \"SimField1x\""));
  EXPECT_TRUE(IsLineAccepted("(attr \"Part Field 1x\""));
  EXPECT_TRUE(IsLineAccepted(""));
  EXPECT_EQ(Tokens("(a)\n(attr \"SimPins\" \"1\")\n(b)"),
            (Strings{"GoDOWN", "a", "GoUP", "GoDOWN", "b", "GoUP"}));
}

// GetWord shortens the line it is given, so repeated calls walk through it. Once nothing is left
// it yields an empty token, which is how a caller can tell the end.
TEST(GetWordTest, CutsFromTheFront) {
  std::string_view line = "  first \"second one\" third";
  std::string_view token;
  GetWord(line, token);
  EXPECT_EQ(token, "first");
  GetWord(line, token);
  EXPECT_EQ(token, "\"second one\"");
  GetWord(line, token);
  EXPECT_EQ(token, "third");
  GetWord(line, token);
  EXPECT_EQ(token, "");
  EXPECT_EQ(line, "");
}

// Records every text shown, unthrottled, to check the stage's texts.
class AllTexts : public StatusLine {
 public:
  std::vector<std::string> texts;

 protected:
  // Stores a copy, so the texts can be read after the views passed in have expired.
  void Show(std::string_view text) override { texts.emplace_back(text); }
};

// Of the four lines, the blank one counts and the skipped attribute does not, giving 3. The seven
// tokens are three from (a) and four from (b c).
TEST(TokenizerStatus, CountsAcceptedLinesOnly) {
  AllTexts status;
  const TokenList list = TokenizeText(status, "(a)\n\n(attr \"SimType\" \"\")\n  (b c)\n");
  // Stops the test when there are fewer than three texts, since size() - 3 is unsigned and would
  // wrap to a huge index.
  ASSERT_GE(status.texts.size(), 3u);
  EXPECT_EQ(status.texts[status.texts.size() - 3],
            "Processing input file - actual line : 3/3  (b c)");
  EXPECT_EQ(status.texts[status.texts.size() - 2], "Input file processed  : 3 lines.");
  EXPECT_EQ(status.texts.back(), "Optimizing  : 1");
  EXPECT_EQ(list.Size(), 7u);
}

// Blank lines still count as lines, but without tokens the line total stays the last text shown.
TEST(TokenizerStatus, EmptyFileShowsNoOptimizing) {
  AllTexts status;
  EXPECT_TRUE(TokenizeText(status, "\n\n").Empty());
  EXPECT_EQ(status.texts.back(), "Input file processed  : 2 lines.");
}

TEST(TokenizerBytes, EveryByteOneToTwoFiftyFiveSurvivesInAQuotedString) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    // Leaves out the bytes that would end the string early: the quote closes it, LF and CR end the
    // line, and 26 (Ctrl-Z) ends the file. The other 251 values must come back unchanged.
    if (b != '"' && b != '\n' && b != '\r' && b != 26) all += static_cast<char>(b);
  }
  const Strings tokens = Tokens("(a \"" + all + "\")");
  ASSERT_EQ(tokens.size(), 4u);
  // Trailing controls and blanks are trimmed only outside the quotes.
  EXPECT_EQ(tokens[2], "\"" + all + "\"");
}

TEST(SkippedLines, ALineHoldingMoreThanItsAttributeIsDroppedWithAWarning) {
  struct Case {
    std::string line;
    std::string warning;  // empty: none
  };
  // In the second case the "(" inside the quoted value does not upset the balance, and a list
  // nested in the attribute belongs to it, so nothing is warned of. In the fourth, a stray ")"
  // after the attribute counts as other content, not as a lack of balance.
  const Case cases[] = {
      {"  (attr \"SimType\" \"\")", ""},
      {"(attr \"SimType\" \"a (b\" (textStyleRef \"x\"))", ""},
      {"(pt 1 2) (attr \"SimType\" \"\")",
       "line 2: a line with a skipped attribute is dropped whole, but it also holds other "
       "content; dropped: \"(pt 1 2) (attr \"SimType\" \"\")\""},
      {"(attr \"SimPins\" \"\") )",
       "line 2: a line with a skipped attribute is dropped whole, but it also holds other content"},
      {"(fieldSetRef \"f\"",
       "line 2: a line with a skipped attribute is dropped whole, but its parentheses do not "
       "balance"},
  };
  for (const Case& c : cases) {
    SilentStatusLine status;
    CollectingDiagnostics diagnostics;
    const Strings tokens = TokenizeText(status, "(a)\n" + c.line + "\n(b)", &diagnostics).Texts();
    EXPECT_EQ(tokens, (Strings{"GoDOWN", "a", "GoUP", "GoDOWN", "b", "GoUP"})) << c.line;
    const auto messages = diagnostics.Messages();
    if (c.warning.empty()) {
      EXPECT_TRUE(messages.empty()) << c.line;
    } else {
      ASSERT_EQ(messages.size(), 1u) << c.line;
      // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
      // end of the message open.
      EXPECT_EQ(messages[0].rfind(c.warning, 0), 0u) << messages[0];
    }
  }
}

TEST(TokenizerBytes, WhatFollowsACtrlZIsWarnedOf) {
  struct Case {
    std::string text;
    std::vector<std::string> warnings;
  };
  // Line ends and further Ctrl-Z bytes after the first one are passed over silently; other content
  // there, even a single ")", brings the warning with the line of the Ctrl-Z.
  const Case cases[] = {
      {"(a)\n(b)\x1A", {}},
      {"(a)\n(b)\r\n\x1A\r\n\x1A", {}},
      {"(a)\n\x1A(b)\n",
       {"line 2: a Ctrl-Z byte ends the file there; what follows it is not read"}},
      {"(a)\r\n(b\x1A)\r\n",
       {"line 2: a Ctrl-Z byte ends the file there; what follows it is not read"}},
  };
  for (const Case& c : cases) {
    SilentStatusLine status;
    CollectingDiagnostics diagnostics;
    TokenizeText(status, c.text, &diagnostics);
    EXPECT_EQ(diagnostics.Messages(), c.warnings) << c.text;
  }
}

TEST(TokenizerLines, MessagesCountEveryLineOfTheFile) {
  // A CR-only file: the attribute on line 2 drops only its line, and the bad
  // keyword stands on line 4 of the file (dropped lines count too).
  SilentStatusLine status;
  const TokenList tokens =
      TokenizeText(status, "ACCEL_ASCII \"x\"\r(attr \"SimType\" \"\")\r(a\r(1b))\r");
  EXPECT_EQ(tokens.Size(), 8u);
  try {
    DocumentText(status, tokens);
    // FAIL returns from the test, so the handler below runs only for an Error from DocumentText.
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("line 4: \"1b\" cannot be a list keyword", 0), 0u)
        << e.what();
  }
}

// The tokens of text as the rules read literally: LineReader's accepted lines,
// each cut at parentheses and by GetWord; with each token's line.
struct LiteralToken {
  std::size_t offset;
  std::size_t size;
  TokenKind kind;
  // The underscore is kept as a flag because it is not in the text: -100.0 has size 6 here, though
  // its text form is _-100.0.
  bool underscore;
  std::uint32_t line;
  bool operator==(const LiteralToken&) const = default;
};

// The reference for the random test. It favours plain steps over speed, so a change to the token
// rules has to be made here as well. Warnings come from the LineReader, which also drops the
// skipped lines.
std::vector<LiteralToken> LiteralTokens(std::string_view text, Diagnostics& diagnostics) {
  std::vector<LiteralToken> out;
  LineReader reader(text, &diagnostics);
  for (std::string_view line = reader.ReadNextLine(); line != EndOfInputSentinel;
       line = reader.ReadNextLine()) {
    if (line == EndOfInputSentinel) break;
    std::string_view rest = line;
    for (;;) {
      rest = TrimLeft(rest);
      if (rest.empty()) break;
      std::string_view word;
      TokenKind kind = TokenKind::Word;
      // Parentheses are taken off before GetWord is asked, so each is a token of its own even when
      // it touches a word.
      if (rest.front() == '(' || rest.front() == ')') {
        kind = rest.front() == '(' ? TokenKind::Open : TokenKind::Close;
        word = rest.substr(0, 1);
        rest.remove_prefix(1);
      } else {
        GetWord(rest, word);
        // The word is not empty here, because the rest was trimmed and starts with no parenthesis.
        // A quoted word keeps its quotes, so "GoUP" in quotes does not equal the bare marker
        // below.
        if (word.front() == '"') kind = TokenKind::Quoted;
        if (word == "GoUP") kind = TokenKind::Close;
        if (word == "GoDOWN") kind = TokenKind::Open;
      }
      const bool underscore = kind == TokenKind::Word && (word[0] == '-' || word[0] == '+');
      // The offset is a pointer difference, valid only because lines and words are views into
      // text; a copied line would break it. For "(-5" the entries are offset 0, size 1 and offset
      // 1, size 2 with the underscore flag.
      out.push_back({static_cast<std::size_t>(word.data() - text.data()), word.size(), kind,
                     underscore, reader.LineNumber()});
    }
  }
  return out;
}

TEST(TokenizerOnePass, SameTokensLinesAndWarningsAsTheLiteralRules) {
  // Pieces that put skipped-attribute markers where the one pass must still
  // see them: inside quoted strings, across a closing quote, near misses,
  // touching words; with every kind of line end and blanks at line ends.
  const char* pieces[] = {"(a b)",
                          "\"q (attr \\\"SimType\\\" r\"",
                          "\"x (attr \"",
                          "SimPins\" \"\")",
                          "(attr \"SimType\" \"\")",
                          "(attr \"SimTypeX\" \"\")",
                          "(attr \"SimField16\"",
                          "(attr \"Part Field 1x\"",
                          "w(textStyleAllowTType x)",
                          "\"(fieldSetRef \"",
                          "(textStyleRef \"S\")",
                          "(fieldSetRe",
                          "GoUP",
                          "GoDOWNx",
                          "-5",
                          "+",
                          "\"",
                          "\t\x01",
                          "\xE9(",
                          "END OF INPUT FILE",
                          " ",
                          "\r",
                          "\n",
                          "\r\n"};
  // The fixed seed and the plain remainders below give the same texts on every run and platform,
  // so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 40);
    // Pieces are joined with nothing between them, so markers also arise across their seams: "x
    // (attr " followed by SimPins" completes a marker whose first quote closes a string. A count
    // of 0 gives the empty text.
    for (int k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
    SilentStatusLine status;
    CollectingDiagnostics gotWarnings, wantWarnings;
    const TokenList list = TokenizeText(status, text, &gotWarnings, 1);
    std::vector<LiteralToken> got;
    for (const Token& t : list.Tokens()) {
      got.push_back({t.Offset(), t.Size(), t.Kind(), t.Underscore(), list.Line(t)});
    }
    EXPECT_EQ(got, LiteralTokens(text, wantWarnings)) << text;
    EXPECT_EQ(gotWarnings.Messages(), wantWarnings.Messages()) << text;
  }
}

// ACCEL_ASCII counts as a bare word, not in quotes or as a list keyword. asciiHeader counts only
// as a keyword right after "(", though its list need not come first.
TEST(IsPCadAscii, NeedsTheHeaderWordOrAnAsciiHeaderList) {
  SilentStatusLine status;
  EXPECT_TRUE(IsPCadAscii(TokenizeText(status, "ACCEL_ASCII \"b.pcb\"\n(pcbDesign)")));
  EXPECT_TRUE(IsPCadAscii(TokenizeText(status, "(x) (asciiHeader (fileUnits Mil))")));
  EXPECT_FALSE(IsPCadAscii(TokenizeText(status, "")));
  EXPECT_FALSE(IsPCadAscii(TokenizeText(status, "hello world")));
  EXPECT_FALSE(IsPCadAscii(TokenizeText(status, "\"ACCEL_ASCII\" (pcbDesign)")));
  EXPECT_FALSE(IsPCadAscii(TokenizeText(status, "(ACCEL_ASCII) (a asciiHeader)")));
}

TEST(LoadInputFileTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
  testsupport::TempFolder dir("tokenizer-fifo");
  const std::string fifo = (dir / "pipe.pcb").string();
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a loader
  // that opened it before checking the file type would hang this test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  SilentStatusLine status;
  try {
    LoadInputFile(status, fifo);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), fifo +
                                         ": not a regular file (a FIFO, socket or device); "
                                         "only files can be converted");
  }
  try {
    LoadInputFile(status, dir.Path().string());
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("this is a folder"), std::string::npos);
  }
}

// Pins only the path and the words "cannot open", leaving the rest of the message free to change.
TEST(LoadInputFileTest, MissingFileNamesThePath) {
  SilentStatusLine status;
  try {
    LoadInputFile(status, "/nonexistent/folder/board.pcb");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/folder/board.pcb"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos);
  }
}

}  // namespace
}  // namespace velmora::pcad
