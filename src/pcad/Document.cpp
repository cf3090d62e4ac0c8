#include "pcad/Document.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "pcad/Error.h"
#include "pcad/FaultIn.h"
#include "pcad/MessageText.h"
#include "pcad/Numbers.h"
#include "pcad/ParallelFor.h"
#include "pcad/XMLToObjectCommonProcedures.h"

namespace velmora::pcad {

namespace {

// About what the parse allocates for the nodes of a document, per byte of it.
constexpr std::size_t kNodeBytesPerByte = 3;
// Smaller documents are not faulted in: the heap set aside for their nodes
// would be mostly unused, and its faults cost a small file more than its parse.
constexpr std::size_t kFaultInFrom = std::size_t{4} << 20;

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

// Maps each byte to one character: 32 to 127 stay as they are, higher bytes become the code point
// of the same value, and control bytes move to U+E000 plus their value. DecodeDocumentText
// reverses this.
void AppendDocumentText(std::string& out, std::string_view bytes) {
  if (!NeedsEncoding(bytes)) {
    out.append(bytes);
    return;
  }
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 128) {
      out += static_cast<char>(c);
    } else if (c >= 128) {
      // Byte 0xE9 becomes C3 A9: its top two bits go into the first byte, its low six into the
      // second.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // A tab (9) becomes U+E009, written EE 80 89, because XML forbids most control characters
      // and parsers may normalise the others.
      const unsigned code = 0xE000u + c;  // c is 1 to 31 (never 0: NUL ends a C string)
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
}

// Each UTF-8 sequence yields one byte, so the result is never longer than the input. Characters
// that AppendDocumentText does not produce come out as '?'.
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
    // A sequence cut off by the end of the text gives one '?' and ends the loop before anything
    // past the end is read.
    if (i + length > utf8.size()) {
      out += '?';
      break;
    }
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
    i += length;
    // Code 0 is excluded, so it becomes '?' and cannot end a C string early.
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

// The 64-byte blocks of the parsed buffer that hold a byte above 127. A file
// mostly has none or a handful (a copyright sign in the header), so the decoding
// walk only enters the parts of the tree whose text holds one.
class HighBytes {
 public:
  static constexpr std::size_t kBlock = 64;

  HighBytes(const char* data, std::size_t size) : mData(data), mEnd(data + size) {
    for (std::size_t at = 0; at < size; at += kBlock) {
      const std::size_t end = std::min(size, at + kBlock);
      unsigned char any = 0;
      for (std::size_t i = at; i < end; ++i) any |= static_cast<unsigned char>(data[i]);
      if (any & 0x80) mBlocks.push_back(at / kBlock);
    }
  }

  bool Empty() const { return mBlocks.empty(); }
  const char* End() const { return mEnd; }

  // Whether [from, to) may hold a byte above 127; true for a range that is not
  // a piece of the buffer.
  bool MayHold(const char* from, const char* to) const {
    if (from < mData || to > mEnd || from >= to) return true;
    const std::size_t first = static_cast<std::size_t>(from - mData) / kBlock;
    const std::size_t last = static_cast<std::size_t>(to - mData - 1) / kBlock;
    const auto it = std::lower_bound(mBlocks.begin(), mBlocks.end(), first);
    return it != mBlocks.end() && *it <= last;
  }

 private:
  const char* mData;
  const char* mEnd;
  std::vector<std::size_t> mBlocks;
};

// Where a node's own text begins in the buffer: an element's name, a text's value.
const char* Start(pugi::xml_node node) {
  return node.type() == pugi::node_element ? node.name() : node.value();
}

// Turns the text back into bytes where it stands: a character is never shorter
// than its byte, so the result fits. The texts lie in the parsed buffer (or in
// the document's own memory), which the document owns and may be written.
void DecodeInPlace(const char* text) {
  const std::string bytes = DecodeDocumentText(text);
  char* own = const_cast<char*>(text);
  std::memcpy(own, bytes.c_str(), bytes.size() + 1);
}

void DecodeNode(pugi::xml_node node) {
  // An element's own text is its value (see DocumentParseOptions), which
  // set_value cannot change on an element: every text is rewritten in place.
  if (NeedsDecoding(node.name())) DecodeInPlace(node.name());
  if (NeedsDecoding(node.value())) DecodeInPlace(node.value());
  for (pugi::xml_attribute a : node.attributes()) {
    if (NeedsDecoding(a.value())) DecodeInPlace(a.value());
  }
}

// Turns every name, text and attribute of the tree back into bytes. The parser
// leaves each node's texts in the buffer in document order, so everything below
// a node lies between its own start and the start of the node after it; a node
// whose stretch holds no byte above 127 is passed over with all it holds. Walks
// without recursion (the tree can be deeper than the stack allows).
void DecodeTree(pugi::xml_node top, const HighBytes& high) {
  // The end of the stretch of each level entered, below the current one.
  std::vector<const char*> ends;
  const char* levelEnd = high.End();
  pugi::xml_node node = top;
  for (;;) {
    pugi::xml_node next = node == top ? pugi::xml_node() : node.next_sibling();
    const char* nodeEnd = next ? Start(next) : levelEnd;
    if (high.MayHold(Start(node), nodeEnd)) {
      DecodeNode(node);
      if (pugi::xml_node child = node.first_child()) {
        ends.push_back(levelEnd);
        levelEnd = nodeEnd;
        node = child;
        continue;
      }
    }
    while (!next) {
      if (ends.empty()) return;
      node = node.parent();
      levelEnd = ends.back();
      ends.pop_back();
      if (node == top) return;
      next = node.next_sibling();
    }
    node = next;
  }
}

}  // namespace

std::unique_ptr<pugi::xml_document> LoadDocument(const std::string& path, bool faultIn,
                                                 unsigned threads) {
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
  auto document = std::make_unique<pugi::xml_document>();
  // With faultIn, the buffer and the nodes' memory are faulted in in large
  // pieces: faults one page at a time were the biggest part of a large
  // board's parse. On several threads that goes on beside the reading and
  // the parse (joined before the document can go); on one, first.
  MemoryRanges memory;
  if (faultIn && size >= kFaultInFrom) {
    memory.emplace_back(buffer, size);  // first: the reading starts at once
    for (const auto& range : FreeHeapSpace(kNodeBytesPerByte * size)) memory.push_back(range);
  }
  std::jthread faulting;
  if (!memory.empty() && threads == 1) {
    FaultIn(memory, 1);
  } else if (!memory.empty()) {
    threads = ThreadCount(threads);
    faulting = std::jthread([&memory, threads] { FaultIn(memory, std::max(1u, threads - 1)); });
  }
  if (std::fread(buffer, 1, size, file.get()) != size) {
    const int error = errno;
    if (faulting.joinable()) faulting.join();
    pugi::get_memory_deallocation_function()(buffer);
    throw Error(path,
                std::string("cannot read the intermediate document: ") + std::strerror(error));
  }
  const pugi::xml_parse_result result =
      document->load_buffer_inplace_own(buffer, size, DocumentParseOptions, pugi::encoding_utf8);
  if (result.status == pugi::status_out_of_memory) {
    throw Error(path, "not enough memory to read the intermediate document");
  }
  if (!result) {
    throw Error(path, "not a well-formed XML document (" + std::string(result.description()) +
                          " at byte " + std::to_string(result.offset) + ")");
  }
  // Only a file with characters beyond ASCII holds anything to turn back.
  const HighBytes high(buffer, size);
  if (!high.Empty()) DecodeTree(document->document_element(), high);
  return document;
}

namespace {

bool IsDocumentRoot(pugi::xml_node e) {
  // The name alone is not enough: a nested element with the root's name still counts as an
  // ordinary element in a path.
  return std::strcmp(e.name(), RootElementName) == 0 && e.parent().type() == pugi::node_document;
}

}  // namespace

// Uses a temporary ElementPaths, so nothing is cached between calls; for many elements, one kept
// object avoids renumbering the siblings.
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
  // Ends just past the sixth slash, so the head keeps its trailing slash.
  for (std::size_t n = 0; n < kPathHead; ++n) headEnd = path.find('/', headEnd) + 1;
  std::size_t tailStart = path.size();
  // Ends on the slash before the ninth part from the end, so the tail brings its own separator
  // after "...".
  for (std::size_t n = 0; n < kPathTail; ++n) tailStart = path.rfind('/', tailStart - 1);
  path = path.substr(0, headEnd) + "..." + path.substr(tailStart);
}

}  // namespace

std::string ElementPaths::Part(pugi::xml_node element) {
  // Numbers all children of the parent at once, so later siblings need only a lookup.
  if (!mPlaces.contains(element.internal_object())) NumberChildren(element.parent());
  const Place place = mPlaces.at(element.internal_object());
  const std::string_view name = element.name();
  std::string part(name.substr(0, kMaxQuotedLength));
  if (name.size() > kMaxQuotedLength) part += "...";
  // A number is added only where siblings share the name: children pin, pad, pin give "pin 1",
  // "pad" and "pin 2".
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
      // The chain was collected from the parent upwards, so it is read backwards to append the
      // outermost part first.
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

// Takes two passes, because whether a name is shared is known only once all children are counted.
// Nodes that are not elements get no number.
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

// Returns an empty string when the chosen side has something to convert, otherwise a warning that
// points to the other side if that one fits.
std::string NothingToConvertWarning(pugi::xml_node root, bool boardSide) {
  const pugi::xml_node library = root.child("library");
  const bool footprints = library.child("patternDef") || library.child("patternDefExtended");
  const bool symbols = static_cast<bool>(library.child("symbolDef"));
  const bool components = static_cast<bool>(library.child("compDef"));
  const bool board = static_cast<bool>(root.child("pcbDesign"));
  const bool schematic = static_cast<bool>(root.child("schematicDesign"));
  // Components alone suit both sides. With symbols but no patterns they count only for the
  // schematic side, with patterns but no symbols only for the board side.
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

std::vector<std::string> RepeatedSectionWarnings(pugi::xml_node root, bool boardSide) {
  std::vector<std::string> warnings;
  for (const char* name :
       {"asciiHeader", "library", "netlist", boardSide ? "pcbDesign" : "schematicDesign"}) {
    std::size_t count = 0;
    for (pugi::xml_node e = root.child(name); e; e = e.next_sibling(name)) ++count;
    if (count > 1) {
      warnings.push_back("the file holds " + std::to_string(count) + " " + name +
                         " sections; only the first is read");
    }
  }
  return warnings;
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
    // Leading blanks are removed here before parsing, a step ElementInt does not take.
    return StrToTenths(TrimLeftBlanks(ElementText(element)));
  } catch (const Error& e) {
    throw e.WithContext(ElementPath(element));
  }
}

// Begins with the element itself, so passing the root returns it; without a matching ancestor the
// result is an empty node.
pugi::xml_node DocumentRoot(pugi::xml_node element) {
  for (pugi::xml_node e = element; e; e = e.parent()) {
    if (e.type() == pugi::node_element && std::strcmp(e.name(), RootElementName) == 0) return e;
  }
  return {};
}

}  // namespace velmora::pcad
