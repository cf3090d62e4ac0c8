#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "pcad/Document.h"
#include "pcad/Error.h"

namespace velmora::board {

using pcad::FirstElement;
using pcad::IsNamed;
using pcad::NextElement;

// The parts of a line the readers take: its first pt, width and netNameRef,
// found in one walk.
struct LineParts {
  pugi::xml_node pt;
  pugi::xml_node width;
  pugi::xml_node net;
};

inline LineParts FindLineParts(pugi::xml_node line) {
  LineParts parts;
  for (pugi::xml_node e = line.first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element) continue;
    if (!parts.pt && IsNamed(e, "pt")) {
      parts.pt = e;
    } else if (!parts.width && IsNamed(e, "width")) {
      parts.width = e;
    } else if (!parts.net && IsNamed(e, "netNameRef")) {
      parts.net = e;
    }
  }
  return parts;
}

// error with the element's path put before it, unless it names the element (or
// one inside it) already.
inline pcad::Error InElementError(const pcad::Error& error, pugi::xml_node element) {
  const std::string path = pcad::ElementPath(element);
  const std::string& detail = error.Detail();
  if (detail.size() > path.size() && detail.compare(0, path.size(), path) == 0 &&
      (detail[path.size()] == ':' || detail[path.size()] == '/')) {
    return error;
  }
  return error.WithContext(path);
}

// Runs read(); an error it throws names element.
template <class Read>
auto InElement(pugi::xml_node element, Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const pcad::Error& error) {
    throw InElementError(error, element);
  }
}

}  // namespace velmora::board
