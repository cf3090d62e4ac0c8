#include "pcad/DocumentWriter.h"

#include <algorithm>

namespace velmora::pcad {

namespace {

// Bytes that are not copied as they are in an attribute (see kEscapedInText).
constexpr std::array<bool, 256> kEscapedInAttribute = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c < 32 || c >= 128 || c == '&' || c == '<' || c == '"';
  return t;
}();

// The document's character set (Document.h) of byte c, from 1 to 31 or 128 to
// 255, at p; returns the end.
char* Encode(char* p, unsigned char c) {
  if (c >= 128) {
    p[0] = static_cast<char>(0xC0 | (c >> 6));
    p[1] = static_cast<char>(0x80 | (c & 0x3F));
    return p + 2;
  }
  const unsigned code = 0xE000u + c;
  p[0] = static_cast<char>(0xE0 | (code >> 12));
  p[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  p[2] = static_cast<char>(0x80 | (code & 0x3F));
  return p + 3;
}

// Longest stretch escaped at once: room for its worst case ("&quot;" for every
// byte) is asked for first.
constexpr std::size_t kStretch = 4096;
constexpr std::size_t kWorstGrowth = 6;

void AppendEscaped(ByteBlock& out, std::string_view bytes, const std::array<bool, 256>& special) {
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), kStretch);
    char* p = out.Room(n * kWorstGrowth);
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (!special[c]) {
        *p++ = static_cast<char>(c);
        continue;
      }
      switch (c) {
        case '&':
          std::memcpy(p, "&amp;", 5);
          p += 5;
          break;
        case '<':
          std::memcpy(p, "&lt;", 4);
          p += 4;
          break;
        case '>':
          std::memcpy(p, "&gt;", 4);
          p += 4;
          break;
        case '"':
          std::memcpy(p, "&quot;", 6);
          p += 6;
          break;
        default:
          p = Encode(p, c);
      }
    }
    out.SetEnd(p);
    bytes.remove_prefix(n);
  }
}

// A name in the document's character set (no byte of it is escaped).
void AppendName(ByteBlock& out, std::string_view name) {
  while (!name.empty()) {
    const std::size_t n = std::min(name.size(), kStretch);
    char* p = out.Room(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(name[i]);
      p = c >= 32 && c < 128 ? (*p = static_cast<char>(c), p + 1) : Encode(p, c);
    }
    out.SetEnd(p);
    name.remove_prefix(n);
  }
}

}  // namespace

DocumentWriter::DocumentWriter(DocumentSink sink, std::string_view rootName)
    : mSink(std::move(sink)) {
  if (mSink) mOut.Reserve(kPieceSize + kPieceSize / 4);
  mOut.Append("<?xml version=\"1.0\"?><");
  mOut.Append(rootName);
  mNames += rootName;
  mNameEnds.push_back(mNames.size());
  mStartTagOpen = true;
}

DocumentWriter::DocumentWriter(DocumentSink sink, std::string_view rootName,
                               const std::vector<std::string_view>& openNames, bool startTagOpen)
    : mSink(std::move(sink)), mStartTagOpen(startTagOpen) {
  if (mSink) mOut.Reserve(kPieceSize + kPieceSize / 4);
  mNames += rootName;
  mNameEnds.push_back(mNames.size());
  ByteBlock name;
  for (std::string_view n : openNames) {
    name.Clear();
    AppendName(name, n);
    mNames += name.View();
    mNameEnds.push_back(mNames.size());
  }
}

void DocumentWriter::Open(std::string_view name) {
  EndStartTag();
  mOut.Append("<", 1);
  const std::size_t start = mOut.Size();
  AppendName(mOut, name);
  mNames.append(mOut.View().substr(start));
  mNameEnds.push_back(mNames.size());
  mStartTagOpen = true;
}

void DocumentWriter::Head(bool hasName, std::string_view name, std::string_view text) {
  if (hasName) {
    mOut.Append(" Name=\"", 7);
    AppendEscaped(mOut, name, kEscapedInAttribute);
    mOut.Append("\"", 1);
  }
  if (!text.empty()) {
    EndStartTag();
    AppendEscaped(mOut, text, kEscapedInText);
  }
}

void DocumentWriter::ValueRest(std::string_view rest) {
  AppendEscaped(mOut, rest, kEscapedInText);
  mOut.Append("</value>", 8);
}

void DocumentWriter::Close() {
  const std::size_t end = mNameEnds.back();
  mNameEnds.pop_back();
  const std::size_t start = mNameEnds.empty() ? 0 : mNameEnds.back();
  if (mStartTagOpen) {
    mOut.Append("/>", 2);
    mStartTagOpen = false;
  } else {
    const std::size_t size = end - start;
    char* p = mOut.Room(size + 3);
    p[0] = '<';
    p[1] = '/';
    std::memcpy(p + 2, mNames.data() + start, size);
    p[size + 2] = '>';
    mOut.SetEnd(p + size + 3);
  }
  mNames.resize(start);
}

void DocumentWriter::Finish() {
  while (!mNameEnds.empty()) {
    Close();
    Step();
  }
  mOut.Append("\n", 1);
  HandOver();
}

void DocumentWriter::HandOver() {
  if (!mSink) return;
  if (mOut.Size() > 0) mSink(mOut.View());
  mOut.Clear();
}

}  // namespace velmora::pcad
