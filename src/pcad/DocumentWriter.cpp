/*
 * Holds the less frequent paths of the writer: setup, the remainder of a name, text or attribute
 * from its first byte that cannot be copied as is, the open path for messages, and the end of the
 * document. Output gathers in mOut, while mNames and mNameEnds form a stack of open element names,
 * already encoded, from which Close writes the end tags. With a sink, mOut is emptied piece by
 * piece; without one it keeps everything for TakeBytes.
 */
#include "pcad/DocumentWriter.h"

#include <algorithm>

namespace velmora::pcad {

namespace {

// The document's character set (Document.h) of byte c, from 1 to 31 or 128 to
// 255, at p; returns the end.
char* Encode(char* p, unsigned char c) {
  // Two UTF-8 bytes for a high byte, three for a control: 0xE9 becomes C3 A9, and a tab (9)
  // becomes U+E009, written EE 80 89.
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

void AppendEscaped(ByteBlock& out, std::string_view bytes, const DocumentWriter::ByteSet& special) {
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), kStretch);
    char* p = out.Room(n * kWorstGrowth);
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (!special[c]) {
        *p++ = static_cast<char>(c);
        continue;
      }
      // The same switch serves texts and attributes, since special decides what gets here: a quote
      // in a text or ">" in an attribute was already copied above.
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
    // A control byte grows to three bytes, the worst case for a name.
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
  // Step looks at the size only after it has reached kPieceSize, so a piece can run over; the
  // extra quarter leaves room for that.
  if (mSink) mOut.Reserve(kPieceSize + kPieceSize / 4);
  mOut.Append("<?xml version=\"1.0\"?><");
  mOut.Append(rootName);
  mNames.Append(rootName);
  mNameEnds.push_back(mNames.Size());
  mStartTagOpen = true;
}

DocumentWriter::DocumentWriter(DocumentSink sink, std::string_view rootName,
                               const std::vector<std::string_view>& openNames, bool startTagOpen)
    : mSink(std::move(sink)), mStartTagOpen(startTagOpen) {
  if (mSink) mOut.Reserve(kPieceSize + kPieceSize / 4);
  mNames.Append(rootName);
  mNameEnds.push_back(mNames.Size());
  for (std::string_view name : openNames) {
    // Encoded as Open would have, because Close copies these bytes unchanged into the end tag.
    AppendName(mNames, name);
    mNameEnds.push_back(mNames.Size());
  }
}

void DocumentWriter::OpenRest(std::string_view rest, std::size_t nameStart) {
  AppendName(mOut, rest);
  // Taken from the output only after the rest is appended, so the stack gets the whole name, plain
  // start included, as written.
  mNames.Append(mOut.View().substr(nameStart));
  mNameEnds.push_back(mNames.Size());
  mStartTagOpen = true;
}

void DocumentWriter::TextRest(std::string_view rest) { AppendEscaped(mOut, rest, kEscapedInText); }

void DocumentWriter::AttributeRest(std::string_view rest) {
  AppendEscaped(mOut, rest, kEscapedInAttribute);
}

std::string DocumentWriter::OpenPath() const {
  // A message names a few: a file may be nested many thousands deep.
  constexpr std::size_t kMostNamed = 8;
  std::string path;
  const std::string_view names = mNames.View();
  // Entry 0 is the root, which is neither counted nor named, so the root must still be open here.
  const std::size_t open = mNameEnds.size() - 1;
  for (std::size_t k = 1; k <= std::min(open, kMostNamed); ++k) {
    if (k > 1) path += '/';
    path += names.substr(mNameEnds[k - 1], mNameEnds[k] - mNameEnds[k - 1]);
  }
  // With 12 open below the root, eight names are followed by "/... 12 lists in all".
  if (open > kMostNamed) path += "/... " + std::to_string(open) + " lists in all";
  return path;
}

void DocumentWriter::Finish() {
  while (!mNameEnds.empty()) {
    Close();
    // Stepping after each close keeps the end tags of a deeply nested document in pieces too.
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
