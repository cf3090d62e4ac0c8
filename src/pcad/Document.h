#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::pcad {

// Name of the single top-level element of the intermediate document.
inline constexpr const char* RootElementName = "PCadASCIIDocument";

// Character set of the intermediate document. P-CAD texts are 8-bit; in the
// .XML file each byte is one character: bytes 32 to 255 as the Latin-1 character
// of the same code, and bytes 1 to 31 (tab, CR, LF and the other controls, which
// XML 1.0 cannot carry or would normalise) as U+E001 to U+E01F of the private use
// area. The file is UTF-8. Once loaded by LoadDocument, every name, text and
// attribute of the tree holds the original bytes again.
void AppendDocumentText(std::string& out, std::string_view bytes);
std::string DecodeDocumentText(std::string_view utf8);

// How LoadDocument parses: whitespace-only texts kept (a quoted blank stays a
// blank), and an element's text kept as the element's own value, not as a
// node of its own (ElementText reads either; a third fewer nodes to make).
inline constexpr unsigned DocumentParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_embed_pcdata;

// Loads an intermediate document and turns its texts back into bytes. Throws
// Error naming the path when the file cannot be read or is not well-formed.
// faultIn: for a document of 4 MB or more, the buffer and about as much heap
// as the nodes take are given their memory in large pieces rather than page by
// page as the parse writes them (faster for a large document, but the heap's
// guess may overshoot);
// threads: how many may do that (0: one per core).
std::unique_ptr<pugi::xml_document> LoadDocument(const std::string& path, bool faultIn = false,
                                                 unsigned threads = 1);

// The element's path below the document root, for messages:
// "pcbDesign/multiLayer/pattern 3/rotation" (a number follows a name that
// several siblings share; a name is cut to kMaxQuotedLength characters; of a
// deep element only the first 6 and the last 9 names are shown, with "..."
// between). Walks the siblings of the element and of each of its parents: for
// one message.
std::string ElementPath(pugi::xml_node element);

// ElementPath for the many messages of one load: each list's children are
// numbered in one pass the first time a path below it is asked for, and the
// path of each list whose children were named is kept, so the paths of many
// siblings cost their number, not its square. The document must outlive it.
class ElementPaths {
 public:
  std::string Of(pugi::xml_node element);
  // "path: message", the form of every warning about an element.
  std::string Message(pugi::xml_node element, std::string_view message);

 private:
  struct Place {
    std::uint32_t number;
    bool shared;
  };
  // The element's own name, with its number among same-named siblings.
  std::string Part(pugi::xml_node element);
  void NumberChildren(pugi::xml_node list);

  std::unordered_map<const void*, Place> mPlaces;
  std::unordered_map<const void*, std::string> mListPaths;
};

// The warning for a document that holds nothing the chosen side converts
// (board side: a board or footprint library; schematic side: a schematic or
// symbol library), saying which side it seems to be for; empty when the side
// has something to convert.
std::string NothingToConvertWarning(pugi::xml_node root, bool boardSide);

// One warning for each section the side reads (the header, the library, the
// netlist and the board or schematic) that the document holds more than once:
// the loaders read the first of each.
std::vector<std::string> RepeatedSectionWarnings(pugi::xml_node root, bool boardSide);

// The element's text (empty when it has none).
inline std::string_view ElementText(pugi::xml_node element) { return element.child_value(); }
// The "Name" attribute (empty when absent).
inline std::string_view NameAttribute(pugi::xml_node element) {
  // An element mostly has this one attribute: found without a string compare.
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    if (name[0] == 'N' && name[1] == 'a' && name[2] == 'm' && name[3] == 'e' && name[4] == '\0') {
      return a.value();
    }
  }
  return {};
}

// Element walks of the readers. An element's text is a text node before its
// first child element, so the walks step over anything that is not an element.

// The element right after element among its siblings, whatever its name.
inline pugi::xml_node NextElement(pugi::xml_node element) {
  pugi::xml_node e = element.next_sibling();
  while (e && e.type() != pugi::node_element) e = e.next_sibling();
  return e;
}

// The first child element of parent, whatever its name.
inline pugi::xml_node FirstElement(pugi::xml_node parent) {
  pugi::xml_node e = parent.first_child();
  while (e && e.type() != pugi::node_element) e = e.next_sibling();
  return e;
}

inline bool IsNamed(pugi::xml_node element, const char* name) {
  // Compared here rather than by a call: names are short, mostly differ in
  // their first letter, and with a literal name the loop is laid out in place.
  const char* own = element.name();
  for (;; ++own, ++name) {
    if (*own != *name) return false;
    if (*own == '\0') return true;
  }
}

// The first child of parent named each of names (a null node for none), as
// child() gives each, found in one walk over the children.
template <std::size_t N>
std::array<pugi::xml_node, N> FirstChildren(pugi::xml_node parent, const char* const (&names)[N]) {
  std::array<pugi::xml_node, N> found;
  std::size_t missing = N;
  for (pugi::xml_node e = parent.first_child(); e && missing > 0; e = e.next_sibling()) {
    for (std::size_t i = 0; i < N; ++i) {
      if (!found[i] && IsNamed(e, names[i])) {
        found[i] = e;
        --missing;
        break;
      }
    }
  }
  return found;
}

// The element's text as a strict integer; an error names the element's path.
std::int32_t ElementInt(pugi::xml_node element);
// StrToTenths of the element's text after its leading blanks; an error names the
// element's path.
std::int32_t ElementTenths(pugi::xml_node element);

// Climbs from element through its parents to the element named RootElementName.
pugi::xml_node DocumentRoot(pugi::xml_node element);

}  // namespace velmora::pcad
