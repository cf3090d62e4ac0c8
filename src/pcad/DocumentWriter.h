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
  void Open(std::string_view name) {
    char* p = Room(name.size() + 2);
    if (mStartTagOpen) *p++ = '>';
    *p++ = '<';
    const std::size_t plain = CopyPlain(p, name, kEncodedInName);
    mOut.SetEnd(p + plain);
    if (plain < name.size()) return OpenRest(name.substr(plain), mOut.Size() - plain);
    mNames.Append(p, plain);
    mNameEnds.push_back(mNames.Size());
    mStartTagOpen = true;
  }
  // The current element's "Name" attribute, one part after another (joined by
  // blanks); only right after Open.
  void NamePart(std::string_view bytes, bool first) {
    char* p = NamePartStart(Room(bytes.size() + 7), first);
    const std::size_t plain = CopyPlain(p, bytes, kEscapedInAttribute);
    mOut.SetEnd(p + plain);
    if (plain < bytes.size()) AttributeRest(bytes.substr(plain));
  }
  // Ends the "Name" attribute begun by NamePart.
  void NameEnd() { mOut.Append("\"", 1); }
  // Adds a blank, "_" when underscore, and word to the current element's text;
  // only right after Open or NameEnd.
  void TextWord(std::string_view word, bool underscore) {
    char* p = EndStartTag(Room(word.size() + 3));
    *p++ = ' ';
    if (underscore) *p++ = '_';
    const std::size_t plain = CopyPlain(p, word, kEscapedInText);
    mOut.SetEnd(p + plain);
    if (plain < word.size()) TextRest(word.substr(plain));
  }
  // Adds an element "value" holding text to the current element. Inline, as
  // are the others: they run for every token, and most texts have no byte to
  // escape.
  void Value(std::string_view text) {
    char* p = EndStartTag(Room(text.size() + 17));
    if (text.empty()) {
      std::memcpy(p, "<value/>", 8);
      mOut.SetEnd(p + 8);
      return;
    }
    std::memcpy(p, "<value>", 7);
    p += 7;
    const std::size_t plain = CopyPlain(p, text, kEscapedInText);
    p += plain;
    if (plain < text.size()) {
      mOut.SetEnd(p);
      TextRest(text.substr(plain));
      mOut.Append("</value>", 8);
      return;
    }
    std::memcpy(p, "</value>", 8);
    mOut.SetEnd(p + 8);
  }
  // Open for a name none of whose bytes is encoded, after which 16 bytes more
  // can be read (see PlainValue).
  void PlainOpen(std::string_view name) {
    char* p = Room(name.size() + kCopyAhead + 2);
    if (mStartTagOpen) *p++ = '>';
    *p++ = '<';
    mOut.SetEnd(CopyAhead(p, name));
    CopyAhead(mNames.Room(name.size() + kCopyAhead), name);
    mNames.SetEnd(mNames.End() + name.size());
    mNameEnds.push_back(mNames.Size());
    mStartTagOpen = true;
  }
  // Value, TextWord and NamePart for bytes none of which is escaped or
  // encoded, and after which 16 bytes more can be read (the file's text goes
  // on): copied without a look at each.
  void PlainValue(std::string_view text) {
    char* p = EndStartTag(Room(text.size() + kCopyAhead + 17));
    if (text.empty()) {
      std::memcpy(p, "<value/>", 8);
      mOut.SetEnd(p + 8);
      return;
    }
    std::memcpy(p, "<value>", 7);
    p = CopyAhead(p + 7, text);
    std::memcpy(p, "</value>", 8);
    mOut.SetEnd(p + 8);
  }
  void PlainTextWord(std::string_view word, bool underscore) {
    char* p = EndStartTag(Room(word.size() + kCopyAhead + 3));
    *p++ = ' ';
    if (underscore) *p++ = '_';
    mOut.SetEnd(CopyAhead(p, word));
  }
  void PlainNamePart(std::string_view bytes, bool first) {
    char* p = NamePartStart(Room(bytes.size() + kCopyAhead + 7), first);
    mOut.SetEnd(CopyAhead(p, bytes));
  }
  // Closes the current element; its parent becomes current.
  void Close() {
    const std::size_t end = mNameEnds.back();
    mNameEnds.pop_back();
    const std::size_t start = mNameEnds.empty() ? 0 : mNameEnds.back();
    if (mStartTagOpen) {
      mOut.Append("/>", 2);
      mStartTagOpen = false;
    } else {
      const std::size_t size = end - start;
      char* p = Room(size + 3);
      p[0] = '<';
      p[1] = '/';
      std::memcpy(p + 2, mNames.View().data() + start, size);
      p[size + 2] = '>';
      mOut.SetEnd(p + size + 3);
    }
    mNames.Truncate(start);
  }
  // Number of open elements, the root included.
  std::size_t Depth() const { return mNameEnds.size(); }
  // The open elements below the root, outermost first, joined by "/" (the
  // first few, and their number when there are more).
  std::string OpenPath() const;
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
  using ByteSet = std::array<bool, 256>;
  static constexpr ByteSet kEncodedInName = [] {
    ByteSet t{};
    for (int c = 0; c < 256; ++c) t[c] = c < 32 || c >= 128;
    return t;
  }();
  static constexpr ByteSet kEscapedInText = [] {
    ByteSet t = kEncodedInName;
    t['&'] = t['<'] = t['>'] = true;
    return t;
  }();
  static constexpr ByteSet kEscapedInAttribute = [] {
    ByteSet t = kEncodedInName;
    t['&'] = t['<'] = t['"'] = true;
    return t;
  }();

 private:
  static constexpr std::size_t kPieceSize = std::size_t{1} << 20;
  // Room for bytes more at the end of the output.
  char* Room(std::size_t bytes) { return mOut.Room(bytes); }
  // Ends the current element's start tag at p if it is still open, before its
  // text; returns where the text goes.
  char* EndStartTag(char* p) {
    if (mStartTagOpen) {
      *p++ = '>';
      mStartTagOpen = false;
    }
    return p;
  }
  // " Name=\"" before the first part of the Name attribute, a blank before each
  // later one; returns where the part goes.
  static char* NamePartStart(char* p, bool first) {
    if (!first) {
      *p = ' ';
      return p + 1;
    }
    std::memcpy(p, " Name=\"", 7);
    return p + 7;
  }
  // Copies bytes to p, and for short ones up to kCopyAhead bytes, in one move
  // (the room and the bytes to read are there); returns the end of bytes at p.
  static constexpr std::size_t kCopyAhead = 16;
  static char* CopyAhead(char* p, std::string_view bytes) {
    if (bytes.size() <= kCopyAhead) {
      std::memcpy(p, bytes.data(), kCopyAhead);
    } else {
      std::memcpy(p, bytes.data(), bytes.size());
    }
    return p + bytes.size();
  }
  // Copies bytes to p up to the first one in special; returns how many.
  static std::size_t CopyPlain(char* p, std::string_view bytes, const ByteSet& special) {
    std::size_t i = 0;
    for (; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (special[static_cast<unsigned char>(c)]) break;
      p[i] = c;
    }
    return i;
  }
  // The rest of a name, text or attribute from its first byte that is not
  // copied as it is; for Open, the name began at byte nameStart of the output.
  void OpenRest(std::string_view rest, std::size_t nameStart);
  void TextRest(std::string_view rest);
  void AttributeRest(std::string_view rest);
  void HandOver();

  DocumentSink mSink;
  ByteBlock mOut;
  // The names of the open elements as written, one after another.
  ByteBlock mNames;
  std::vector<std::size_t> mNameEnds;
  // The current element's start tag still waits for ">" or "/>".
  bool mStartTagOpen = false;
};

}  // namespace velmora::pcad
