#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/Numbers.h"
#include "pcad/XMLToObjectCommonProcedures.h"
#include "schematic/SchematicLoader.h"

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

using pcad::IsNamed;
using pcad::NextElement;

// SetWidth of element's text; an out-of-range size names the element, and a
// doubtful number is reported to the loader's number warnings.
inline std::int32_t ReadWidth(pugi::xml_node element, SchematicLoader& loader) {
  pcad::NumberDoubt doubt;
  std::int32_t width = 0;
  try {
    width = pcad::SetWidth(pcad::ElementText(element), loader.Units(), loader.Mode(), &doubt);
  } catch (const pcad::Error& e) {
    throw e.WithContext(pcad::ElementPath(element));
  }
  loader.Numbers()->Report(doubt, pcad::NumberWarnings::Value::Size, element);
  return width;
}

// SetPosition of element's text, named and reported as ReadWidth does.
inline void ReadPosition(pugi::xml_node element, SchematicLoader& loader, std::int32_t& x,
                         std::int32_t& y) {
  pcad::NumberDoubt doubt;
  try {
    pcad::SetPosition(pcad::ElementText(element), loader.Units(), loader.Mode(), x, y, &doubt);
  } catch (const pcad::Error& e) {
    throw e.WithContext(pcad::ElementPath(element));
  }
  loader.Numbers()->Report(doubt, pcad::NumberWarnings::Value::Coordinate, element);
}

}  // namespace velmora::schematic
