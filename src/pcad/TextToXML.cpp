#include "pcad/TextToXML.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "pcad/Document.h"
#include "pcad/DocumentPieces.h"
#include "pcad/Error.h"
#include "pcad/MessageText.h"
#include "pcad/Numbers.h"
#include "pcad/ParallelFor.h"

namespace velmora::pcad {

namespace {

// Bytes are Latin-1 characters in the document (see Document.h): what each may
// be in an element name.
enum NameByte : std::uint8_t { kNotInName = 0, kNameChar = 1, kNameStart = 3 };
constexpr std::array<std::uint8_t, 256> kNameBytes = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
        (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || c >= 0xF8) {
      t[c] = kNameStart;
    } else if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7) {
      t[c] = kNameChar;
    }
  }
  return t;
}();

// No token (of a surplus close marker).
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::string CreatingText(std::size_t left) {
  std::string s = "Creating XML file : ";
  AppendInt(s, static_cast<std::int64_t>(left));
  return s;
}

// The quoted token (in text) without its first and last character; empty, but
// still in text, for a lone quote.
std::string_view Unquoted(const char* text, const Token& t) {
  const char* const at = text + t.Offset();
  return t.Size() < 2 ? std::string_view(at, 0) : std::string_view(at + 1, t.Size() - 2);
}

}  // namespace

bool IsValidElementName(std::string_view name) {
  if (name.empty() || kNameBytes[static_cast<unsigned char>(name.front())] != kNameStart) {
    return false;
  }
  for (char c : name) {
    if (kNameBytes[static_cast<unsigned char>(c)] == kNotInName) return false;
  }
  return true;
}

namespace {

// The builder's pass over tokens [begin, end) of the whole list, begun at an
// at-level step; status (when given) gets the per-step texts. lastLeft: the
// tokens left at the last at-level step taken.
// Plain tokens are copied with a look ahead into the file's text (see
// TokenList::FileText).
void WriteTokens(const TokenList& list, std::size_t begin, std::size_t end, DocumentWriter& writer,
                 StatusLine* status, std::size_t& lastLeft, std::size_t& surplusClose) {
  const std::vector<Token>& tokens = list.Tokens();
  const char* const file = list.FileText().data();
  const std::size_t n = tokens.size();
  std::string tokenText;
  const auto isMarker = [](const Token& t) {
    return t.Kind() == TokenKind::Open || t.Kind() == TokenKind::Close;
  };

  std::size_t i = begin;
  while (i < end) {
    lastLeft = n - i;
    if (status) status->Update([&] { return CreatingText(lastLeft); });
    writer.Step();
    const Token& t = tokens[i++];
    if (t.Kind() == TokenKind::Close) {
      // A surplus close marker at the root is ignored (the first one noted).
      if (writer.Depth() > 1) {
        writer.Close();
      } else if (surplusClose == kNone) {
        surplusClose = i - 1;
      }
    } else if (t.Kind() == TokenKind::Open) {
      if (i == n) break;  // an open marker as the very last token is ignored
      const Token& keyword = tokens[i++];
      // A word is its own text; other kinds are spelt out.
      const bool ownText = keyword.Kind() == TokenKind::Word && !keyword.Underscore();
      std::string_view keywordText = list.View(keyword);
      if (!ownText) {
        tokenText.clear();
        list.AppendTo(keyword, tokenText);
        keywordText = tokenText;
      }
      if (!IsValidElementName(keywordText)) {
        throw Error("line " + std::to_string(list.Line(keyword)) + ": " +
                    Quoted(list.View(keyword)) +
                    " cannot be a list keyword (a keyword begins with a letter or \"_\")");
      }
      if (ownText && keyword.Plain()) {
        writer.PlainOpen(keywordText);
      } else {
        writer.Open(keywordText);
      }
      // The list's leading words and strings, up to its first inner list or
      // end (or the piece's end): the strings make its "Name" attribute, the
      // words its text.
      std::size_t leading = i;
      bool hasName = false;
      for (; leading < end && !isMarker(tokens[leading]); ++leading) {
        const Token& part = tokens[leading];
        if (part.Kind() == TokenKind::Quoted) {
          if (part.Plain()) {
            writer.PlainNamePart(Unquoted(file, part), !hasName);
          } else {
            writer.NamePart(Unquoted(file, part), !hasName);
          }
          hasName = true;
        }
      }
      if (hasName) writer.NameEnd();
      for (; i < leading; ++i) {
        const Token& word = tokens[i];
        if (word.Kind() == TokenKind::Quoted) continue;
        if (word.Plain()) {
          writer.PlainTextWord(list.View(word), word.Underscore());
        } else {
          writer.TextWord(list.View(word), word.Underscore());
        }
      }
    } else if (t.Plain() && !t.Underscore()) {
      writer.PlainValue(t.Kind() == TokenKind::Quoted ? Unquoted(file, t) : list.View(t));
    } else if (t.Kind() == TokenKind::Quoted) {
      writer.Value(Unquoted(file, t));
    } else if (t.Underscore()) {
      tokenText.clear();
      list.AppendTo(t, tokenText);
      writer.Value(tokenText);
    } else {
      writer.Value(list.View(t));
    }
  }
}

// A file that ends in the middle of a list: its last token does not close one.
// (P-CAD itself writes files that leave a list open but end with whole lists.)
bool CutInAList(const std::vector<Token>& tokens) {
  return !tokens.empty() && tokens.back().Kind() != TokenKind::Close;
}

// One piece written by a worker: its bytes, or the failure that stopped it
// with the builder's status count at that point.
struct Piece {
  ByteBlock bytes;
  std::exception_ptr failure;
  std::size_t failureLeft = 0;
  // The tokens left at its last at-level step.
  std::size_t lastLeft = 0;
  // Of the last piece: the lists the file leaves open.
  std::string openAtEnd;
  // Its first surplus close marker.
  std::size_t surplusClose = kNone;
  bool done = false;
};

void WritePiece(const TokenList& list, const std::vector<PieceStart>& starts, std::size_t k,
                Piece& piece) {
  const std::vector<Token>& tokens = list.Tokens();
  const PieceStart& start = starts[k];
  const bool last = k + 1 == starts.size();
  const std::size_t end = last ? tokens.size() : starts[k + 1].token;
  std::size_t left = 0;
  try {
    // Without a sink: the writer keeps the piece's bytes.
    std::optional<DocumentWriter> writer;
    if (k == 0) {
      writer.emplace(DocumentSink(), RootElementName);
    } else {
      std::vector<std::string> names;
      for (std::size_t keyword : start.open) names.push_back(list.Text(tokens[keyword]));
      writer.emplace(DocumentSink(), RootElementName,
                     std::vector<std::string_view>(names.begin(), names.end()), start.startTagOpen);
    }
    // The document is about a fifth longer than the text its tokens stand in.
    const Token& first = tokens[start.token];
    const Token& final = tokens[end - 1];
    writer->Reserve(
        static_cast<std::size_t>(final.Offset() + final.Size() - first.Offset()) * 5 / 4 + 64);
    WriteTokens(list, start.token, end, *writer, nullptr, left, piece.surplusClose);
    if (last) {
      if (CutInAList(tokens)) piece.openAtEnd = writer->OpenPath();
      writer->Finish();
    }
    piece.bytes = writer->TakeBytes();
    piece.lastLeft = left;
  } catch (...) {
    piece.failure = std::current_exception();
    piece.failureLeft = left;
  }
}

DocumentFlaws WriteInPieces(StatusLine& status, const TokenList& list, const DocumentSink& sink,
                            unsigned threads, std::size_t pieceTokens) {
  const std::vector<Token>& tokens = list.Tokens();
  const std::vector<PieceStart> starts = PlanPieces(tokens, pieceTokens, threads);
  std::vector<Piece> pieces(starts.size());
  std::mutex mutex;
  std::condition_variable doneOne;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  const auto work = [&] {
    for (std::size_t k; !stop && (k = next++) < pieces.size();) {
      WritePiece(list, starts, k, pieces[k]);
      const std::lock_guard lock(mutex);
      pieces[k].done = true;
      doneOne.notify_all();
    }
  };
  try {
    for (unsigned t = 0; t < std::min<std::size_t>(threads, pieces.size()); ++t) {
      workers.emplace_back(work);
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked for; with none, this one writes every piece.
    if (workers.empty()) work();
  }
  const auto joinAll = [&] {
    stop = true;
    for (std::thread& w : workers) w.join();
  };
  // The pieces go to the sink in order, each as soon as it is done; the first
  // failure in token order is the one the builder meets.
  for (Piece& piece : pieces) {
    {
      std::unique_lock lock(mutex);
      doneOne.wait(lock, [&] { return piece.done; });
    }
    if (piece.failure) {
      joinAll();
      status.Set(CreatingText(piece.failureLeft));
      std::rethrow_exception(piece.failure);
    }
    try {
      sink(piece.bytes.View());
    } catch (...) {
      joinAll();
      throw;
    }
    piece.bytes = ByteBlock();
  }
  joinAll();
  status.Set(CreatingText(pieces.back().lastLeft));
  DocumentFlaws flaws;
  flaws.openAtEnd = std::move(pieces.back().openAtEnd);
  for (const Piece& piece : pieces) {
    if (piece.surplusClose != kNone) {
      flaws.surplusCloseLine = list.Line(tokens[piece.surplusClose]);
      break;
    }
  }
  return flaws;
}

}  // namespace

DocumentFlaws WriteDocument(StatusLine& status, const TokenList& list, const DocumentSink& sink,
                            unsigned threads, std::size_t minPieceTokens) {
  const std::vector<Token>& tokens = list.Tokens();
  threads = ThreadCount(threads);
  minPieceTokens = std::max<std::size_t>(minPieceTokens, 1);
  // A few pieces per thread, so that a slow piece holds no one up for long.
  const std::size_t pieceTokens = std::max(minPieceTokens, tokens.size() / (threads * 4));
  if (threads > 1 && tokens.size() >= 2 * pieceTokens) {
    return WriteInPieces(status, list, sink, threads, pieceTokens);
  }
  DocumentWriter writer(sink, RootElementName);
  std::size_t lastLeft = 0;
  std::size_t surplusClose = kNone;
  try {
    WriteTokens(list, 0, tokens.size(), writer, &status, lastLeft, surplusClose);
  } catch (...) {
    status.Set(CreatingText(lastLeft));
    throw;
  }
  if (!tokens.empty()) status.Set(CreatingText(lastLeft));
  DocumentFlaws flaws;
  if (CutInAList(tokens)) flaws.openAtEnd = writer.OpenPath();
  if (surplusClose != kNone) flaws.surplusCloseLine = list.Line(tokens[surplusClose]);
  writer.Finish();
  return flaws;
}

std::string DocumentText(StatusLine& status, const TokenList& tokens, unsigned threads,
                         std::size_t minPieceTokens) {
  std::string out;
  WriteDocument(
      status, tokens, [&](std::string_view bytes) { out.append(bytes); }, threads, minPieceTokens);
  return out;
}

}  // namespace velmora::pcad
