#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/Numbers.h"
#include "pcad/XMLToObjectCommonProcedures.h"

namespace velmora::schematic {

// The trimmed "Name" attribute of element (empty when absent), as a view into
// the document.
inline std::string_view TrimmedName(pugi::xml_node element) {
  return pcad::Trim(pcad::NameAttribute(element));
}
// The trimmed text of element (empty when absent), as a view into the document.
inline std::string_view TrimmedText(pugi::xml_node element) {
  return pcad::Trim(pcad::ElementText(element));
}

// The element right after element among its siblings, whatever its name.
inline pugi::xml_node NextElement(pugi::xml_node element) {
  pugi::xml_node next = element.next_sibling();
  while (next && next.type() != pugi::node_element) next = next.next_sibling();
  return next;
}

// SetWidth of element's text; an out-of-range size names the element.
inline std::int32_t ReadWidth(pugi::xml_node element, std::string_view units) {
  try {
    return pcad::SetWidth(pcad::ElementText(element), units);
  } catch (const pcad::Error& e) {
    throw e.WithContext(pcad::ElementPath(element));
  }
}

// SetPosition of element's text; an out-of-range coordinate names the element.
inline void ReadPosition(pugi::xml_node element, std::string_view units, std::int32_t& x,
                         std::int32_t& y) {
  try {
    pcad::SetPosition(pcad::ElementText(element), units, x, y);
  } catch (const pcad::Error& e) {
    throw e.WithContext(pcad::ElementPath(element));
  }
}

}  // namespace velmora::schematic
