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
