// Loading the intermediate document: every name, text and attribute comes back
// as the original bytes, wherever in the tree the encoded characters stand.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "pcad/Document.h"
#include "support/TempFolder.h"

namespace velmora::pcad {
namespace {

// Compares the loaded tree with the plain parse of the same file decoded node
// by node: the tree as a walk of every node would leave it.
void ExpectDecodedEverywhere(pugi::xml_node loaded, pugi::xml_node plain) {
  std::vector<std::pair<pugi::xml_node, pugi::xml_node>> open{{loaded, plain}};
  std::size_t nodes = 0;
  while (!open.empty()) {
    auto [a, b] = open.back();
    open.pop_back();
    ++nodes;
    ASSERT_EQ(a.type(), b.type());
    EXPECT_EQ(std::string(a.name()), DecodeDocumentText(b.name())) << b.name();
    EXPECT_EQ(std::string(a.value()), DecodeDocumentText(b.value())) << b.value();
    pugi::xml_attribute x = a.first_attribute();
    pugi::xml_attribute y = b.first_attribute();
    for (; x && y; x = x.next_attribute(), y = y.next_attribute()) {
      EXPECT_EQ(std::string(x.name()), std::string(y.name()));
      EXPECT_EQ(std::string(x.value()), DecodeDocumentText(y.value())) << y.value();
    }
    EXPECT_EQ(!x, !y);
    pugi::xml_node c = a.first_child();
    pugi::xml_node d = b.first_child();
    for (; c && d; c = c.next_sibling(), d = d.next_sibling()) open.emplace_back(c, d);
    EXPECT_EQ(!c, !d);
  }
  EXPECT_GT(nodes, 1u);
}

TEST(LoadDocument, DecodesEncodedCharactersWhereverTheyStand) {
  // Many clean siblings around each encoded text, so that a walk passing over
  // clean parts has whole runs to skip; escapes before an encoded character
  // shift it within its text.
  std::string clean;
  for (int i = 0; i < 300; ++i) {
    clean += "<a Name=\"n" + std::to_string(i) + "\"><pt>1 2</pt><w>3</w></a>\n";
  }
  const std::string e9 = "\xC3\xA9";       // U+00E9: the byte E9
  const std::string tab = "\xEE\x80\x89";  // U+E009: the byte 9
  const std::string bad = "\xE4\xB8\x80";  // U+4E00: no byte, read as "?"
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"none at all", clean},
      {"in the root's first attribute", "<h Name=\"" + e9 + "\"/>" + clean},
      {"deep in the middle of a long run",
       clean + "<b><c><d Name=\"x&amp;&amp;" + e9 + "\">t" + tab + "</d></c></b>" + clean},
      {"in an element name and a text",
       clean + "<n" + e9 + ">&lt;" + bad + "</n" + e9 + ">" + clean},
      {"in the last text of the document", clean + "<z>" + e9 + "</z> " + tab},
      {"in every run", "<q Name=\"" + e9 + "\">" + e9 + "</q>" + clean + "<q>" + tab + "</q>" +
                           clean + "<q/>" + e9},
  };
  const testsupport::TempFolder folder("loaddocument");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (folder.Path() / "D.XML").string();
    testsupport::WriteFile(path,
                           "<PCadASCIIDocument Name=\"r\">" + c.body + "</PCadASCIIDocument>");
    const auto loaded = LoadDocument(path);
    pugi::xml_document plain;
    ASSERT_TRUE(plain.load_file(path.c_str(), DocumentParseOptions, pugi::encoding_utf8));
    ExpectDecodedEverywhere(loaded->document_element(), plain.document_element());
  }
}

// The one walk gives what child() gives for each name: the first of repeated
// names, nothing for a missing one, names compared whole.
TEST(FirstChildren, FindsTheFirstChildOfEachName) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(
      "<e>text<pt>1</pt><ptx>2</ptx><rotation>3</rotation><pt>4</pt><p>5</p></e>"));
  const pugi::xml_node e = document.child("e");
  const auto [pt, rotation, p, missing, px] =
      FirstChildren(e, {"pt", "rotation", "p", "isFlipped", "px"});
  EXPECT_EQ(pt, e.child("pt"));
  EXPECT_STREQ(pt.child_value(), "1");
  EXPECT_EQ(rotation, e.child("rotation"));
  EXPECT_EQ(p, e.child("p"));
  EXPECT_FALSE(missing);
  EXPECT_FALSE(px);
  EXPECT_FALSE(FirstChildren(e.child("p"), {"pt"})[0]);
}

}  // namespace
}  // namespace velmora::pcad
