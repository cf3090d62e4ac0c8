#pragma once

// Parsing a preview and asking about its elements, for the preview tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::preview::test {

struct ViewBox {
  double x = 0, y = 0, w = 0, h = 0;
  bool Contains(double px, double py) const {
    return px >= x && px <= x + w && py >= y && py <= y + h;
  }
};

// A parsed preview; the test fails when the text is not well-formed XML.
class Svg {
 public:
  explicit Svg(const std::string& text) {
    const pugi::xml_parse_result parsed = mDocument.load_string(text.c_str());
    EXPECT_TRUE(parsed) << parsed.description() << " at offset " << parsed.offset;
  }

  pugi::xml_node Root() const { return mDocument.document_element(); }

  std::vector<pugi::xml_node> All(const std::string& cls) const {
    std::vector<pugi::xml_node> found;
    for (const pugi::xpath_node& n :
         mDocument.select_nodes(("//*[@class='" + cls + "']").c_str())) {
      found.push_back(n.node());
    }
    return found;
  }
  std::size_t Count(const std::string& cls) const { return All(cls).size(); }

  ViewBox View() const {
    std::istringstream in(Root().attribute("viewBox").value());
    ViewBox box;
    in >> box.x >> box.y >> box.w >> box.h;
    return box;
  }

 private:
  pugi::xml_document mDocument;
};

inline double Number(pugi::xml_node node, const char* attribute) {
  return std::atof(node.attribute(attribute).value());
}

}  // namespace velmora::preview::test
