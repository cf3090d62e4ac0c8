#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pcad/ByteBlock.h"

namespace velmora::pcad {

// Receives the bytes of a document in order, in pieces of about 1 MB.
using DocumentSink = std::function<void(std::string_view bytes)>;

// Writes the intermediate document as a stream of elements, byte for byte as
// pugixml saves the same tree (declaration, raw format, UTF-8): "<e/>" for an
// element without children, pugixml's escapes (& < > in texts, & < " in
// attributes), and every name, text and attribute in the document's character
// set (Document.h). Names, texts and attributes are passed as the file's bytes.
// Nothing is checked here: element names are valid XML names already.
class DocumentWriter {
 public:
  // Writes the declaration and opens the root element rootName (ASCII).
  DocumentWriter(DocumentSink sink, std::string_view rootName);
  // Goes on from the middle of a document without writing anything yet: the
  // elements openNames (file bytes, outermost first) are open below the root,
  // and startTagOpen tells whether the innermost one's start tag still waits
  // for its end. Finish is then not called for it.
  DocumentWriter(DocumentSink sink, std::string_view rootName,
                 const std::vector<std::string_view>& openNames, bool startTagOpen);

  // Opens a child element of the current one, which it becomes.
  void Open(std::string_view name);
  // The current element's "Name" attribute (when hasName) and text (when not
  // empty); only right after Open.
  void Head(bool hasName, std::string_view name, std::string_view text);
  // Adds an element "value" holding text to the current element. Inline: it
  // runs for most tokens, and most texts have no byte to escape.
  void Value(std::string_view text) {
    char* p = Room(text.size() + 17);
    if (mStartTagOpen) {
      *p++ = '>';
      mStartTagOpen = false;
    }
    if (text.empty()) {
      std::memcpy(p, "<value/>", 8);
      mOut.SetEnd(p + 8);
      return;
    }
    std::memcpy(p, "<value>", 7);
    p += 7;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (kEscapedInText[static_cast<unsigned char>(c)]) {
        // Written on from here by the general routine.
        mOut.SetEnd(p);
        return ValueRest(text.substr(i));
      }
      *p++ = c;
    }
    std::memcpy(p, "</value>", 8);
    mOut.SetEnd(p + 8);
  }
  // Closes the current element; its parent becomes current.
  void Close();
  // Number of open elements, the root included.
  std::size_t Depth() const { return mNameEnds.size(); }
  // Hands the bytes written so far to the sink once they have grown to a piece
  // (a writer without a sink keeps them all).
  void Step() {
    if (mOut.Size() >= kPieceSize && mSink) HandOver();
  }
  // Reserves room for bytes more.
  void Reserve(std::size_t bytes) { mOut.Reserve(bytes); }
  // The bytes kept by a writer without a sink.
  ByteBlock TakeBytes() { return std::move(mOut); }
  // Closes every open element, ends the file with a line feed and hands the
  // rest over.
  void Finish();

  // Bytes a text does not take as they are: the ones the document's character
  // set turns into two or three bytes, and the ones pugixml escapes there.
  static constexpr std::array<bool, 256> kEscapedInText = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = c < 32 || c >= 128 || c == '&' || c == '<' || c == '>';
    return t;
  }();

 private:
  static constexpr std::size_t kPieceSize = std::size_t{1} << 20;
  // Room for bytes more at the end of the output.
  char* Room(std::size_t bytes) { return mOut.Room(bytes); }
  void EndStartTag() {
    if (mStartTagOpen) {
      mOut.Append(">", 1);
      mStartTagOpen = false;
    }
  }
  // Value from the first byte to escape on, the start tag written already.
  void ValueRest(std::string_view rest);
  void HandOver();

  DocumentSink mSink;
  ByteBlock mOut;
  // The names of the open elements as written, one after another.
  std::string mNames;
  std::vector<std::size_t> mNameEnds;
  // The current element's start tag still waits for ">" or "/>".
  bool mStartTagOpen = false;
};

}  // namespace velmora::pcad
