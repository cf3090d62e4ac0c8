#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
  // Adds an element "value" holding text to the current element.
  void Value(std::string_view text);
  // Closes the current element; its parent becomes current.
  void Close();
  // Number of open elements, the root included.
  std::size_t Depth() const { return mNameEnds.size(); }
  // Hands the bytes written so far to the sink once they have grown to a piece
  // (a writer without a sink keeps them all).
  void Step() {
    if (mOut.size() >= kPieceSize && mSink) HandOver();
  }
  // Reserves room for bytes more.
  void Reserve(std::size_t bytes) { mOut.reserve(mOut.size() + bytes); }
  // The bytes kept by a writer without a sink.
  std::string TakeBytes() { return std::move(mOut); }
  // Closes every open element, ends the file with a line feed and hands the
  // rest over.
  void Finish();

 private:
  static constexpr std::size_t kPieceSize = std::size_t{1} << 20;
  void EndStartTag() {
    if (mStartTagOpen) {
      mOut += '>';
      mStartTagOpen = false;
    }
  }
  void HandOver();

  DocumentSink mSink;
  std::string mOut;
  // The names of the open elements as written, one after another.
  std::string mNames;
  std::vector<std::size_t> mNameEnds;
  // The current element's start tag still waits for ">" or "/>".
  bool mStartTagOpen = false;
};

}  // namespace velmora::pcad
