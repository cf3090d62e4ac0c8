#include "pcad/Document.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "pcad/Error.h"
#include "pcad/MessageText.h"
#include "pcad/Numbers.h"
#include "pcad/ParallelFor.h"
#include "pcad/XMLToObjectCommonProcedures.h"

namespace velmora::pcad {

namespace {

bool NeedsEncoding(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c < 32 || c >= 128) return true;
  }
  return false;
}

bool NeedsDecoding(const char* text) {
  for (; *text; ++text) {
    if (static_cast<unsigned char>(*text) >= 128) return true;
  }
  return false;
}

}  // namespace

void AppendDocumentText(std::string& out, std::string_view bytes) {
  if (!NeedsEncoding(bytes)) {
    out.append(bytes);
    return;
  }
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 128) {
      out += static_cast<char>(c);
    } else if (c >= 128) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      const unsigned code = 0xE000u + c;  // c is 1 to 31 (never 0: NUL ends a C string)
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
}

std::string DecodeDocumentText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned code = 0;
    std::size_t length = 1;
    if (c < 0x80) {
      code = c;
    } else if ((c & 0xE0) == 0xC0) {
      code = c & 0x1F;
      length = 2;
    } else if ((c & 0xF0) == 0xE0) {
      code = c & 0x0F;
      length = 3;
    } else if ((c & 0xF8) == 0xF0) {
      code = c & 0x07;
      length = 4;
    } else {
      out += '?';  // not UTF-8: a document this program did not write
      ++i;
      continue;
    }
    if (i + length > utf8.size()) {
      out += '?';
      break;
    }
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
    i += length;
    if (code >= 1 && code < 256) {
      out += static_cast<char>(code);
    } else if (code > 0xE000 && code < 0xE020) {
      out += static_cast<char>(code - 0xE000);
    } else {
      out += '?';
    }
  }
  return out;
}

namespace {

bool HasByteAbove127(const char* data, std::size_t size) {
  unsigned char any = 0;
  for (std::size_t i = 0; i < size; ++i) any |= static_cast<unsigned char>(data[i]);
  return (any & 0x80) != 0;
}

bool NodeNeedsDecoding(pugi::xml_node node) {
  if (NeedsDecoding(node.name()) || NeedsDecoding(node.value())) return true;
  for (pugi::xml_attribute a : node.attributes()) {
    if (NeedsDecoding(a.value())) return true;
  }
  return false;
}

void DecodeNode(pugi::xml_node node) {
  if (NeedsDecoding(node.name())) node.set_name(DecodeDocumentText(node.name()).c_str());
  if (NeedsDecoding(node.value())) node.set_value(DecodeDocumentText(node.value()).c_str());
  for (pugi::xml_attribute a : node.attributes()) {
    if (NeedsDecoding(a.value())) a.set_value(DecodeDocumentText(a.value()).c_str());
  }
}

// Adds to found every node of top's subtree (top included) that holds a byte
// above 127; walks without recursion (the tree can be deeper than the stack allows).
void FindEncodedNodes(pugi::xml_node top, std::vector<pugi::xml_node>& found) {
  for (pugi::xml_node node = top; node;) {
    if (NodeNeedsDecoding(node)) found.push_back(node);
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      continue;
    }
    while (node && node != top && !node.next_sibling()) node = node.parent();
    if (!node || node == top) break;
    node = node.next_sibling();
  }
}

// Consecutive siblings searched as one piece of work.
struct SiblingRun {
  pugi::xml_node first;
  std::size_t count;
};
constexpr std::size_t kRunLength = 256;

// Turns every name, text and attribute of the tree back into bytes. The few
// nodes that need it are found on several threads, in runs of the subtrees
// three levels below the root, and changed on this one: a changed text takes
// memory from the document, which only one thread may do at a time.
void DecodeTree(pugi::xml_node root, unsigned threads) {
  std::vector<pugi::xml_node> shallow;
  std::vector<SiblingRun> runs;
  const auto check = [&](pugi::xml_node node) {
    if (NodeNeedsDecoding(node)) shallow.push_back(node);
  };
  check(root);
  for (pugi::xml_node child : root.children()) {
    check(child);
    for (pugi::xml_node grandchild : child.children()) {
      check(grandchild);
      for (pugi::xml_node e = grandchild.first_child(); e;) {
        SiblingRun& run = runs.emplace_back(SiblingRun{e, 0});
        for (; e && run.count < kRunLength; e = e.next_sibling()) ++run.count;
      }
    }
  }
  std::vector<std::vector<pugi::xml_node>> found(runs.size());
  ParallelFor(runs.size(), threads, [&](std::size_t k) {
    pugi::xml_node e = runs[k].first;
    for (std::size_t n = 0; n < runs[k].count; ++n, e = e.next_sibling()) {
      FindEncodedNodes(e, found[k]);
    }
  });
  for (pugi::xml_node node : shallow) DecodeNode(node);
  for (const std::vector<pugi::xml_node>& nodes : found) {
    for (pugi::xml_node node : nodes) DecodeNode(node);
  }
}

}  // namespace

std::unique_ptr<pugi::xml_document> LoadDocument(const std::string& path, unsigned threads) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    throw Error(path,
                std::string("cannot read the intermediate document: ") + std::strerror(errno));
  }
  std::fseek(file.get(), 0, SEEK_END);
  const long length = std::ftell(file.get());
  std::fseek(file.get(), 0, SEEK_SET);
  if (length < 0) {
    throw Error(path,
                std::string("cannot read the intermediate document: ") + std::strerror(errno));
  }
  const auto size = static_cast<std::size_t>(length);
  // pugixml parses the buffer in place and frees it with the document.
  char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(size + 1));
  if (!buffer) throw Error(path, "not enough memory to read the intermediate document");
  if (std::fread(buffer, 1, size, file.get()) != size) {
    const int error = errno;
    pugi::get_memory_deallocation_function()(buffer);
    throw Error(path,
                std::string("cannot read the intermediate document: ") + std::strerror(error));
  }
  const bool needsDecoding = HasByteAbove127(buffer, size);
  auto document = std::make_unique<pugi::xml_document>();
  // Raw output and whitespace-only texts kept: a quoted blank stays a blank.
  const pugi::xml_parse_result result = document->load_buffer_inplace_own(
      buffer, size, pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
  if (result.status == pugi::status_out_of_memory) {
    throw Error(path, "not enough memory to read the intermediate document");
  }
  if (!result) {
    throw Error(path, "not a well-formed XML document (" + std::string(result.description()) +
                          " at byte " + std::to_string(result.offset) + ")");
  }
  // Only a file with characters beyond ASCII holds anything to turn back.
  if (needsDecoding) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    DecodeTree(document->document_element(), threads);
  }
  return document;
}

namespace {

bool IsDocumentRoot(pugi::xml_node e) {
  return std::strcmp(e.name(), RootElementName) == 0 && e.parent().type() == pugi::node_document;
}

}  // namespace

std::string ElementPath(pugi::xml_node element) { return ElementPaths().Of(element); }

namespace {

bool IsBelowRoot(pugi::xml_node e) {
  return e && e.type() == pugi::node_element && !IsDocumentRoot(e);
}

// Parts a path keeps of a deep element: the first ones and the last ones, with
// "..." between.
constexpr std::size_t kPathHead = 6;
constexpr std::size_t kPathTail = 9;

// path with "/" and part appended, cut to its first and last parts.
void AppendPart(std::string& path, std::string_view part) {
  if (!path.empty()) path += '/';
  path.append(part);
  std::size_t parts = 1;
  for (char c : path) parts += c == '/';
  if (parts <= kPathHead + 1 + kPathTail) return;
  std::size_t headEnd = 0;
  for (std::size_t n = 0; n < kPathHead; ++n) headEnd = path.find('/', headEnd) + 1;
  std::size_t tailStart = path.size();
  for (std::size_t n = 0; n < kPathTail; ++n) tailStart = path.rfind('/', tailStart - 1);
  path = path.substr(0, headEnd) + "..." + path.substr(tailStart);
}

}  // namespace

std::string ElementPaths::Part(pugi::xml_node element) {
  if (!mPlaces.contains(element.internal_object())) NumberChildren(element.parent());
  const Place place = mPlaces.at(element.internal_object());
  const std::string_view name = element.name();
  std::string part(name.substr(0, kMaxQuotedLength));
  if (name.size() > kMaxQuotedLength) part += "...";
  if (place.shared) {
    part += ' ';
    AppendInt(part, place.number);
  }
  return part;
}

std::string ElementPaths::Of(pugi::xml_node element) {
  if (!IsBelowRoot(element)) return {};
  // The parent's path is kept: warnings mostly come for siblings. Above it the
  // walk goes up to the root without keeping anything (no recursion, so any
  // depth is fine).
  const pugi::xml_node parent = element.parent();
  std::string path;
  if (IsBelowRoot(parent)) {
    auto it = mListPaths.find(parent.internal_object());
    if (it == mListPaths.end()) {
      std::vector<pugi::xml_node> chain;
      for (pugi::xml_node e = parent; IsBelowRoot(e); e = e.parent()) chain.push_back(e);
      std::string parentPath;
      for (auto e = chain.rbegin(); e != chain.rend(); ++e) AppendPart(parentPath, Part(*e));
      it = mListPaths.emplace(parent.internal_object(), std::move(parentPath)).first;
    }
    path = it->second;
  }
  AppendPart(path, Part(element));
  return path;
}

std::string ElementPaths::Message(pugi::xml_node element, std::string_view message) {
  std::string text = Of(element);
  text += ": ";
  text += message;
  return text;
}

void ElementPaths::NumberChildren(pugi::xml_node list) {
  std::unordered_map<std::string_view, std::uint32_t> counts;
  for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    mPlaces[child.internal_object()] = {++counts[child.name()], false};
  }
  for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) {
      mPlaces[child.internal_object()].shared = counts[child.name()] > 1;
    }
  }
}

std::string NothingToConvertWarning(pugi::xml_node root, bool boardSide) {
  const pugi::xml_node library = root.child("library");
  const bool footprints = library.child("patternDef") || library.child("patternDefExtended");
  const bool symbols = static_cast<bool>(library.child("symbolDef"));
  const bool components = static_cast<bool>(library.child("compDef"));
  const bool board = static_cast<bool>(root.child("pcbDesign"));
  const bool schematic = static_cast<bool>(root.child("schematicDesign"));
  const bool forBoard = board || footprints || (components && !symbols);
  const bool forSchematic = schematic || symbols || (components && !footprints);
  if (boardSide ? forBoard : forSchematic) return {};
  if (boardSide && forSchematic) {
    return std::string("the file holds no board or footprint library: it seems to be a ") +
           (schematic ? "schematic" : "symbol library") + ", for the schematic side";
  }
  if (!boardSide && forBoard) {
    return std::string("the file holds no schematic or symbol library: it seems to be a ") +
           (board ? "board" : "footprint library") + ", for the board side";
  }
  return "the file holds no board, footprint library, schematic or symbol library; nothing is "
         "converted";
}

std::int32_t ElementInt(pugi::xml_node element) {
  try {
    return StrToInt(ElementText(element));
  } catch (const Error& e) {
    throw e.WithContext(ElementPath(element));
  }
}

std::int32_t ElementTenths(pugi::xml_node element) {
  try {
    return StrToTenths(TrimLeftBlanks(ElementText(element)));
  } catch (const Error& e) {
    throw e.WithContext(ElementPath(element));
  }
}

pugi::xml_node DocumentRoot(pugi::xml_node element) {
  for (pugi::xml_node e = element; e; e = e.parent()) {
    if (e.type() == pugi::node_element && std::strcmp(e.name(), RootElementName) == 0) return e;
  }
  return {};
}

}  // namespace velmora::pcad
