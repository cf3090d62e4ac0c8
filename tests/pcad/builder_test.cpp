/*
 * Checks how P-CAD list text becomes a pugixml tree. Each test hands a text to Build, which keeps
 * the document in the fixture, and then walks the nodes from the returned root. The first tests
 * settle where words go, which depends on quoting and on whether a nested list came before them.
 * The later ones cover very deep nesting, unbalanced brackets and quotes, and keywords that are
 * refused with an error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/LoadInputFile.h"
#include "pcad/TextToXML.h"
#include "support/DocumentOf.h"

namespace velmora::pcad {
namespace {

class BuilderTest : public testing::Test {
 protected:
  // The returned node only points into mDocument, so a second Build in the same test makes earlier
  // nodes invalid.
  pugi::xml_node Build(const std::string& text) {
    mDocument = testsupport::DocumentOf(text);
    return mDocument->document_element();
  }
  std::unique_ptr<pugi::xml_document> mDocument;
};

TEST_F(BuilderTest, RootHoldsTopLevelListsAndStrayWords) {
  const pugi::xml_node root = Build("stray \"q\" (a) (b)");
  EXPECT_STREQ(root.name(), RootElementName);
  EXPECT_FALSE(root.first_attribute());
  std::vector<std::string> names, texts;
  for (pugi::xml_node c : root.children()) {
    names.emplace_back(c.name());
    texts.emplace_back(c.child_value());
  }
  // Words outside any list become value children of the root, quoted or not, and keep their place
  // before a and b.
  EXPECT_EQ(names, (std::vector<std::string>{"value", "value", "a", "b"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"stray", "q", "", ""}));
}

TEST_F(BuilderTest, LeadingWordsBecomeTextAndQuotedStringsTheNameAttribute) {
  // Each bare word brings a leading space, so 1 is stored as " 1", and here -200.0 gains an
  // underscore. Quoted strings are joined by single spaces: empty, x and empty give " x ".
  const pugi::xml_node root =
      Build("(layerNum 1) (attr \"Name\" \"Value\") (pt 100.0 -200.0) (e \"\" \"x\" \"\")");
  EXPECT_STREQ(root.child("layerNum").child_value(), " 1");
  EXPECT_FALSE(root.child("layerNum").attribute("Name"));
  EXPECT_STREQ(root.child("attr").attribute("Name").value(), "Name Value");
  EXPECT_STREQ(root.child("pt").child_value(), " 100.0 _-200.0");
  EXPECT_STREQ(root.child("e").attribute("Name").value(), " x ");
}

TEST_F(BuilderTest, WordsAfterTheFirstNestedListBecomeValueChildren) {
  const pugi::xml_node text =
      Build("(text (pt 10.0 20.0) \"Hello\" (textStyleRef \"S1\") w)").child("text");
  EXPECT_STREQ(text.child_value(), "");
  EXPECT_FALSE(text.attribute("Name"));
  std::vector<std::string> order;
  for (pugi::xml_node c : text.children()) {
    if (c.type() == pugi::node_element)
      order.push_back(std::string(c.name()) + "=" + c.child_value());
  }
  // The string of textStyleRef went into its Name attribute, which leaves its text empty.
  EXPECT_EQ(order,
            (std::vector<std::string>{"pt= 10.0 20.0", "value=Hello", "textStyleRef=", "value=w"}));
  EXPECT_STREQ(text.child("textStyleRef").attribute("Name").value(), "S1");
}

TEST_F(BuilderTest, DeepNestingKeepsDepthWithoutRecursion) {
  std::string text;
  // Deep enough that a builder calling itself once per level would risk exhausting the stack; the
  // count below walks down in a loop for the same reason.
  const int depth = 200000;
  for (int i = 0; i < depth; ++i) text += "(a ";
  for (int i = 0; i < depth; ++i) text += ")";
  pugi::xml_node e = Build(text);
  int levels = 0;
  while ((e = e.child("a"))) ++levels;
  EXPECT_EQ(levels, depth);
}

TEST_F(BuilderTest, SurplusCloseAndTrailingOpenAreIgnored) {
  // The root cannot be closed: one bracket comes before any list and two are left over after (a),
  // yet b still lands under the root. The last bracket opens a list without keyword and adds no
  // element.
  const pugi::xml_node root = Build(") (a)) ) (b x) (");
  std::vector<std::string> names;
  for (pugi::xml_node c : root.children()) names.emplace_back(c.name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(mDocument->document_element().next_sibling());
}

TEST_F(BuilderTest, UnclosedListsEndWithTheTokens) {
  const pugi::xml_node root = Build("(a \"n\" w (b v");
  EXPECT_STREQ(root.child("a").attribute("Name").value(), "n");
  EXPECT_STREQ(root.child("a").child_value(), " w");
  EXPECT_STREQ(root.child("a").child("b").child_value(), " v");
}

TEST_F(BuilderTest, UnclosedQuoteStillLosesFirstAndLastCharacter) {
  // Without a closing quote the token ends at the line break as "abc with its opening quote.
  // Cutting one character at each end removes that quote and the c, leaving ab.
  const pugi::xml_node root = Build("(a (b) \"abc\n)");
  EXPECT_STREQ(root.child("a").child("value").child_value(), "ab");
}

TEST_F(BuilderTest, InvalidKeywordIsAnErrorNamingIt) {
  for (const char* text : {"(1abc x)", "(\"quoted\")", "(a-b (9z))"}) {
    try {
      Build(text);
      ADD_FAILURE() << text;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("cannot be a list keyword"), std::string::npos);
      EXPECT_NE(std::string(e.what()).find("line 1"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace velmora::pcad
