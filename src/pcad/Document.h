#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace velmora::pcad {

// Name of the single top-level element of the intermediate document.
inline constexpr const char* RootElementName = "PCadASCIIDocument";

// Character set of the intermediate document. P-CAD texts are 8-bit; in the
// .XML file each byte is one character: bytes 32 to 255 as the Latin-1 character
// of the same code, and bytes 1 to 31 (tab, CR, LF and the other controls, which
// XML 1.0 cannot carry or would normalise) as U+E001 to U+E01F of the private use
// area. The file is UTF-8. Once loaded by LoadDocument, every name, text and
// attribute of the tree holds the original bytes again.
std::string EncodeDocumentText(std::string_view bytes);
void AppendDocumentText(std::string& out, std::string_view bytes);
std::string DecodeDocumentText(std::string_view utf8);

// Loads an intermediate document and turns its texts back into bytes. Throws
// Error naming the path when the file cannot be read or is not well-formed.
std::unique_ptr<pugi::xml_document> LoadDocument(const std::string& path);

// The element's path below the document root, for messages:
// "pcbDesign/multiLayer/pattern 3/rotation" (a number follows a name that
// several siblings share).
std::string ElementPath(pugi::xml_node element);

// The element's text (empty when it has none).
inline std::string_view ElementText(pugi::xml_node element) { return element.child_value(); }
// The "Name" attribute (empty when absent).
inline std::string_view NameAttribute(pugi::xml_node element) {
  return element.attribute("Name").value();
}

// The element's text as a strict integer; an error names the element's path.
std::int32_t ElementInt(pugi::xml_node element);
// StrToTenths of the element's text after its leading blanks; an error names the
// element's path.
std::int32_t ElementTenths(pugi::xml_node element);

// Climbs from element through its parents to the element named RootElementName.
pugi::xml_node DocumentRoot(pugi::xml_node element);

}  // namespace velmora::pcad
