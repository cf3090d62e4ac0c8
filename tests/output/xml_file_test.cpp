// The intermediate document written to its file: the bytes, the status texts
// of the stage, and the errors of a file that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "output/XmlFile.h"
#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/LoadInputFile.h"
#include "support/ReferenceDocument.h"
#include "support/TempFolder.h"

namespace velmora::output {
namespace {

namespace fs = std::filesystem;
using pcad::Error;
using pcad::LoadDocument;
using pcad::RecordingStatusLine;
using pcad::SilentStatusLine;
using pcad::StatusLine;
using pcad::TokenizeText;
using pcad::TokenList;
using testsupport::ReadFile;

TEST(TextToXMLFile, FileHoldsTheReferenceBytesAndNothingElseIsLeft) {
  const testsupport::TempFolder folder("xmlfile");
  const fs::path& dir = folder.Path();
  const std::string text = "(a \"\xE9<\" 1 (b) x)";
  SilentStatusLine status;
  TokenList tokens = TokenizeText(status, text);
  const std::string want = testsupport::ReferenceDocumentText(tokens);
  TextToXML(status, (dir / "A.XML").string(), tokens);
  EXPECT_TRUE(tokens.Empty());
  EXPECT_EQ(ReadFile(dir / "A.XML"), want);
  // A failed document leaves neither a file nor a partial one beside it.
  TokenList bad = TokenizeText(status, "(1)");
  EXPECT_THROW(TextToXML(status, (dir / "B.XML").string(), bad), Error);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(BuilderFile, EveryByteRoundTripsThroughTheXmlFile) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (b != '"' && b != '\n' && b != '\r' && b != 26) all += static_cast<char>(b);
  }
  const testsupport::TempFolder folder("builder");
  const fs::path& dir = folder.Path();
  const std::string xml = (dir / "T.XML").string();
  SilentStatusLine status;
  // In a name attribute, a value child, and as a bare word in an element text.
  std::string word;
  for (int b = 33; b < 256; ++b) {
    if (b != '"' && b != '(' && b != ')' && b != 26) word += static_cast<char>(b);
  }
  word += "\t\x01\x1F";
  word += "z";
  TokenList tokens = TokenizeText(status, "(e \"" + all + "\" " + word + " (c) \"" + all + "\")");
  TextToXML(status, xml, tokens);

  // Any standard parser reads it: well-formed, and pugixml's own strict load agrees.
  pugi::xml_document plain;
  ASSERT_TRUE(plain.load_file(xml.c_str()));

  const auto document = LoadDocument(xml);
  const pugi::xml_node e = document->document_element().child("e");
  EXPECT_EQ(std::string(e.attribute("Name").value()), all);
  EXPECT_EQ(std::string(e.child_value()), " " + word);
  EXPECT_EQ(std::string(e.child("value").child_value()), all);
}

TEST(BuilderFile, TextsAtEveryDepthComeBack) {
  const testsupport::TempFolder folder("depths");
  const std::string xml = (folder.Path() / "D.XML").string();
  // Bytes above 127 at each level, and more siblings than one piece of the
  // search takes, some of them plain.
  std::string text = "(top \"\xE9t\" (mid \"\xE9m\" ";
  for (int k = 0; k < 700; ++k) {
    text +=
        k % 3 == 0 ? "(leaf \"plain\")" : "(leaf \"\xE9" + std::to_string(k) + "\" (deep \xFC))";
  }
  text += ") (other \"\xE9o\"))";
  SilentStatusLine status;
  TokenList tokens = TokenizeText(status, text);
  TextToXML(status, xml, tokens);

  {
    const auto document = LoadDocument(xml);
    const pugi::xml_node top = document->document_element().child("top");
    EXPECT_STREQ(top.attribute("Name").value(), "\xE9t");
    EXPECT_STREQ(top.child("other").attribute("Name").value(), "\xE9o");
    const pugi::xml_node mid = top.child("mid");
    EXPECT_STREQ(mid.attribute("Name").value(), "\xE9m");
    int k = 0;
    for (pugi::xml_node leaf : mid.children("leaf")) {
      const std::string name = k % 3 == 0 ? "plain" : "\xE9" + std::to_string(k);
      EXPECT_EQ(leaf.attribute("Name").value(), name) << "leaf " << k;
      if (k % 3 != 0) {
        EXPECT_STREQ(leaf.child("deep").child_value(), " \xFC");
      }
      ++k;
    }
    EXPECT_EQ(k, 700);
  }
}

TEST(BuilderFile, StatusTextsOfTheStage) {
  class AllTexts : public StatusLine {
   public:
    std::vector<std::string> texts;

   protected:
    void Show(std::string_view text) override { texts.emplace_back(text); }
  } status;
  const testsupport::TempFolder folder("status");
  const fs::path& dir = folder.Path();
  const std::string xml = (dir / "S.XML").string();
  SilentStatusLine quiet;
  TokenList tokens = TokenizeText(quiet, "(a (b 1) x)");
  TextToXML(status, xml, tokens);
  ASSERT_GE(status.texts.size(), 2u);
  // The last at-level step takes the final GoUP with one token left.
  EXPECT_EQ(status.texts[status.texts.size() - 2], "Creating XML file : 1");
  EXPECT_EQ(status.texts.back(), "Saving XML file : " + xml);
  EXPECT_TRUE(tokens.Empty());
}

TEST(BuilderFile, UnwritableFolderIsAnErrorNamingThePathOnceTheKeywordsAreRead) {
  const std::string path = "/nonexistent/folder/A.XML";
  struct Case {
    const char* text;
    const char* message;  // found in the error
    const char* status;   // the text left standing
  } cases[] = {
      {"(a (b 1))", "/nonexistent/folder/A.XML", "Saving XML file : /nonexistent/folder/A.XML"},
      // A keyword error comes first, though the file could never be written.
      {"(a (1b))", "\"1b\" cannot be a list keyword", "Creating XML file : 4"},
  };
  for (const Case& c : cases) {
    RecordingStatusLine status;
    TokenList tokens = TokenizeText(status, c.text);
    try {
      TextToXML(status, path, tokens);
      ADD_FAILURE() << c.text;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(status.Last(), c.status) << c.text;
  }
}

}  // namespace
}  // namespace velmora::output
