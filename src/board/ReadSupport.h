#pragma once

#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "pcad/Document.h"
#include "pcad/Error.h"

namespace velmora::board {

// Element walks of the board readers. An element's text is a text node before
// its first child element, so the walks step over anything that is not an element.

inline pugi::xml_node NextElement(pugi::xml_node element) {
  pugi::xml_node e = element.next_sibling();
  while (e && e.type() != pugi::node_element) e = e.next_sibling();
  return e;
}

inline pugi::xml_node FirstElement(pugi::xml_node parent) {
  pugi::xml_node e = parent.first_child();
  while (e && e.type() != pugi::node_element) e = e.next_sibling();
  return e;
}

inline bool IsNamed(pugi::xml_node element, const char* name) {
  return std::strcmp(element.name(), name) == 0;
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
