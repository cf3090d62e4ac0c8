// The .XML bytes written straight from the tokens against the bytes pugixml
// saves of the literal document tree, on small cases, the real samples,
// generated inputs and random token streams; and the errors of both.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/LoadInputFile.h"
#include "pcad/TextToXML.h"
#include "support/ReferenceDocument.h"
#include "support/TempFolder.h"

namespace velmora::pcad {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;

// What one side made of a text: the bytes, or the error and the status left.
struct Outcome {
  std::string bytes;
  std::optional<std::string> error;
  std::string status;
};

Outcome Written(const TokenList& tokens, unsigned threads, std::size_t minPieceTokens) {
  RecordingStatusLine status;
  Outcome o;
  try {
    o.bytes = DocumentText(status, tokens, threads, minPieceTokens);
  } catch (const Error& e) {
    o.error = e.what();
  }
  o.status = status.Last();
  return o;
}

Outcome Reference(const TokenList& tokens) {
  Outcome o;
  try {
    o.bytes = testsupport::ReferenceDocumentText(tokens);
  } catch (const Error& e) {
    o.error = e.what();
  }
  RecordingStatusLine status;
  pugi::xml_document ignored;
  try {
    testsupport::BuildReferenceDocument(status, tokens, ignored);
  } catch (const Error&) {
  }
  o.status = status.Last();
  return o;
}

// Both sides on one text, the writer on one thread and in pieces of at least
// minPieceTokens tokens on three; on a mismatch names the first differing byte.
void ExpectSameAsReference(const std::string& text, const std::string& label,
                           std::size_t minPieceTokens = 1) {
  SilentStatusLine quiet;
  const TokenList tokens = TokenizeText(quiet, text);
  const Outcome want = Reference(tokens);
  for (unsigned threads : {1u, 3u}) {
    const std::string where = label + " (" + std::to_string(threads) + " threads)";
    const Outcome got = Written(tokens, threads, minPieceTokens);
    EXPECT_EQ(got.error, want.error) << where;
    EXPECT_EQ(got.status, want.status) << where;
    if (got.bytes != want.bytes) {
      std::size_t at = 0;
      while (at < got.bytes.size() && at < want.bytes.size() && got.bytes[at] == want.bytes[at]) {
        ++at;
      }
      ADD_FAILURE() << where << ": bytes differ at " << at << ":\n  written   "
                    << got.bytes.substr(at > 40 ? at - 40 : 0, 100) << "\n  reference "
                    << want.bytes.substr(at > 40 ? at - 40 : 0, 100);
    }
  }
}

TEST(DocumentWriter, SmallCasesMatchTheReference) {
  std::string allBytes;
  for (int b = 1; b < 256; ++b) {
    if (b != '"' && b != '\n' && b != 26) allBytes += static_cast<char>(b);
  }
  const std::string cases[] = {
      "",
      "stray \"q\" w",
      "(a)",
      "()",
      "(a) (b)",
      "(layerNum 1) (attr \"Name\" \"Value\") (pt 100.0 -200.0) (e \"\" \"x\" \"\")",
      "(text (pt 10.0 20.0) \"Hello\" (textStyleRef \"S1\") w +5 \"\")",
      "(a \"n\" w (b v",
      ") (a)) ) (b x) (",
      "(a (",
      "(a \"abc\n)",
      // A lone quote: a string of one byte, empty once unquoted.
      "(a \"\n) (b \"x\" \"\n\"\n) \"",
      "(a \"<&>\\\"'\" <&>'x (b) \"<&>'\" &amp;)",
      "(GoDOWN x) (GoUP) (-k) (+k 1)",
      "(\xC0\xE9t\xB7 \"\xFF\xA0\" \xE4 (b) \xE9)",
      "(e \"" + allBytes + "\" " + allBytes + " (c) \"" + allBytes + "\")",
      "(e \"\x01\t\x1F\" a\x01\x02z (v \"\x7F\x80\"))",
      "(e (f) (g (h)) \"\" x)",
      ") ) (a) ) (b (c)) ) x",
      ") ) ) )",
      "(a (b)) ) ) ((c) (d) (e)) \"s\"",
  };
  for (const std::string& text : cases) ExpectSameAsReference(text, "\"" + text + "\"");
}

TEST(DocumentWriter, ErrorsMatchTheReference) {
  const std::string texts[] = {
      "(1abc x)",
      "(\"quoted\")",
      "(a (b) x\n(a-b (9z))",
      "(a (b\xD7 1))",
      "(ok \"n\")\n\n(\xB7x)",
      // Line numbers count CR and mixed line ends and dropped lines, also
      // dropped lines with other content.
      "(ok)\r(a\r\r(b (9z)))\r",
      "(ok)\r\n(a)\r(b)\n\r(attr \"SimType\" \"\") (c)\r\n(d (1e))",
      "(a\n(attr \"SimPins\" \"\")\r(fieldSetRef \"F\"\r(b (2x\r)))",
      // Keywords shown printable and cut.
      "(a (9\x1B[2J (b)))",
      "(a)\r(b (1" + std::string(300, 'k') + "))",
  };
  for (const std::string& text : texts) ExpectSameAsReference(text, text);
}

TEST(DocumentWriter, DeepNestingMatchesTheReference) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += i % 3 ? "(a x " : "(b \"n\" ";
  for (int i = 0; i < 60000; ++i) text += ") v ";
  ExpectSameAsReference(text, "deep", 20000);
}

TEST(DocumentWriter, SamplesMatchTheReference) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(VELMORA_SAMPLES)) {
    if (entry.path().filename() == "README.md") continue;
    ExpectSameAsReference(ReadFile(entry.path()), entry.path().filename().string(), 500);
    ++count;
  }
  EXPECT_GT(count, 0);
}

TEST(DocumentWriter, GeneratedInputsMatchTheReference) {
  const testsupport::TempFolder folder("writer");
  const fs::path& dir = folder.Path();
  const std::string generator = std::string(VELMORA_TEST_DATA) + "/../../bench/gen_pcad";
  // The board is above the 1 MB of one piece handed to the sink.
  for (const char* kind : {"board --pads 6000 --crlf", "schematic --wires 1500",
                           "symbol-lib --components 150", "footprint-lib --components 150"}) {
    const fs::path out = dir / "input";
    const std::string command =
        "python3 '" + generator + "' " + kind + " --seed 5 -o '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ExpectSameAsReference(ReadFile(out), kind, 5000);
  }
}

// Random texts made of the pieces that matter to the builder: markers in both
// spellings, keywords (some invalid), quoted strings, words, bytes that need
// encoding or escaping, blanks and line ends.
TEST(DocumentWriter, RandomTokenStreamsMatchTheReference) {
  std::mt19937 random(16);
  const std::string pieces[] = {"(",  ")", "(",  ")",       "GoDOWN", "GoUP", " ",    " ",    "\n",
                                "\t", "a", "pt", "1.5",     "-3",     "+x",   "\"",   "\"\"", "<",
                                "&",  ">", "'",  "\"q r\"", "\xE9",   "\x01", "\x7F", "9",    "_"};
  const std::size_t count = std::size(pieces);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 200);
    for (int k = 0; k < length; ++k) {
      if (random() % 8 == 0) {
        text += static_cast<char>(1 + random() % 255);
      } else {
        text += pieces[random() % count];
      }
    }
    ExpectSameAsReference(text, "round " + std::to_string(round));
  }
}

TEST(DocumentWriter, PiecesArriveInOrderAndTogetherMakeTheText) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "(pt 100.0 -200.0 (x \"a&b\"))\n";
  SilentStatusLine status;
  const TokenList tokens = TokenizeText(status, text);
  std::string joined;
  int pieces = 0;
  WriteDocument(status, tokens, [&](std::string_view bytes) {
    joined.append(bytes);
    ++pieces;
  });
  EXPECT_GT(pieces, 1);
  EXPECT_EQ(joined, testsupport::ReferenceDocumentText(tokens));
}

}  // namespace
}  // namespace velmora::pcad
