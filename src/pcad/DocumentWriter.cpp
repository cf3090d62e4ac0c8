/*
 * Streams XML into one buffer, mOut, which goes to the sink in pieces when Step or Finish is
 * called. The open elements form a stack held as one string, mNames, with the end offset of each
 * name in mNameEnds. A start tag stays unfinished until a text, a value or a child arrives, so
 * that Close can still choose between "/>" and an end tag. For each element the order is Open,
 * Head, then values or children, then Close.
 */
#include "pcad/DocumentWriter.h"

#include <array>

#include "pcad/Document.h"

namespace velmora::pcad {

namespace {

// Bytes that are not copied as they are: the ones the document's character set
// turns into two or three bytes, and the ones pugixml escapes in that context.
struct SpecialBytes {
  std::array<bool, 256> text{};
  std::array<bool, 256> attribute{};
  constexpr SpecialBytes() {
    for (int c = 0; c < 256; ++c) {
      const bool encoded = c < 32 || c >= 128;
      text[c] = encoded || c == '&' || c == '<' || c == '>';
      attribute[c] = encoded || c == '&' || c == '<' || c == '"';
    }
  }
};
constexpr SpecialBytes kSpecial;

void AppendEscaped(std::string& out, std::string_view bytes, const std::array<bool, 256>& special) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    // Runs of ordinary bytes are copied with one append: "a&b" gives "a", then "&amp;", then "b".
    const char* run = p;
    while (p < end && !special[static_cast<unsigned char>(*p)]) ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    switch (*p) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      // Only controls and bytes from 128 up get here, as the tables mark nothing else beyond the
      // cases above.
      default:
        AppendDocumentText(out, std::string_view(p, 1));
    }
    ++p;
  }
}

}  // namespace

DocumentWriter::DocumentWriter(DocumentSink sink, std::string_view rootName)
    : mSink(std::move(sink)) {
  mOut.reserve(kPieceSize + kPieceSize / 4);
  mOut += "<?xml version=\"1.0\"?>";
  mOut += '<';
  mOut += rootName;
  mNames += rootName;
  mNameEnds.push_back(mNames.size());
  mStartTagOpen = true;
}

DocumentWriter::DocumentWriter(DocumentSink sink, std::string_view rootName,
                               const std::vector<std::string_view>& openNames, bool startTagOpen)
    : mSink(std::move(sink)), mStartTagOpen(startTagOpen) {
  mOut.reserve(kPieceSize + kPieceSize / 4);
  mNames += rootName;
  mNameEnds.push_back(mNames.size());
  for (std::string_view name : openNames) {
    // Stored encoded, as Open does, because Close copies the end tag's name from mNames unchanged.
    AppendDocumentText(mNames, name);
    mNameEnds.push_back(mNames.size());
  }
}

void DocumentWriter::Open(std::string_view name) {
  EndStartTag();
  mOut += '<';
  const std::size_t start = mOut.size();
  AppendDocumentText(mOut, name);
  mNames.append(mOut, start);
  mNameEnds.push_back(mNames.size());
  mStartTagOpen = true;
}

void DocumentWriter::Head(bool hasName, std::string_view name, std::string_view text) {
  if (hasName) {
    mOut += " Name=\"";
    AppendEscaped(mOut, name, kSpecial.attribute);
    mOut += '"';
  }
  if (!text.empty()) {
    EndStartTag();
    AppendEscaped(mOut, text, kSpecial.text);
  }
}

void DocumentWriter::Value(std::string_view text) {
  EndStartTag();
  if (text.empty()) {
    mOut += "<value/>";
    return;
  }
  mOut += "<value>";
  AppendEscaped(mOut, text, kSpecial.text);
  mOut += "</value>";
}

void DocumentWriter::Close() {
  const std::size_t end = mNameEnds.back();
  mNameEnds.pop_back();
  // With "ab" and "c" open, mNames is "abc" and the ends are 2 and 3: start 2 and length 1 give
  // "c".
  const std::size_t start = mNameEnds.empty() ? 0 : mNameEnds.back();
  if (mStartTagOpen) {
    mOut += "/>";
    mStartTagOpen = false;
  } else {
    mOut += "</";
    mOut.append(mNames, start, end - start);
    mOut += '>';
  }
  mNames.resize(start);
}

void DocumentWriter::Finish() {
  while (!mNameEnds.empty()) {
    Close();
    Step();
  }
  mOut += '\n';
  HandOver();
}

void DocumentWriter::HandOver() {
  // Without a sink the bytes must stay in mOut, where TakeBytes collects them.
  if (!mSink) return;
  if (!mOut.empty()) mSink(mOut);
  mOut.clear();
}

}  // namespace velmora::pcad
