#include "pcad/LoadInputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "pcad/Error.h"
#include "pcad/FaultIn.h"
#include "pcad/MessageText.h"
#include "pcad/Numbers.h"
#include "pcad/ParallelFor.h"

namespace velmora::pcad {

namespace {

std::vector<std::string> MakeSkippedLineMarkers() {
  std::vector<std::string> markers = {
      "(textStyleDisplayTType ",
      "(textStyleAllowTType ",
      "(attr \"PadToPadClearance\"",
      "(attr \"PadToLineClearance\"",
      "(attr \"LineToLineClearance\"",
      "(attr \"ViaToPadClearance\"",
      "(attr \"ViaToLineClearance\"",
      "(attr \"ViaToViaClearance\"",
      "(fieldSetRef ",
      "(attr \"SimType\"",
      "(attr \"SimPins\"",
      "(attr \"SimNetlist\"",
  };
  for (int i = 1; i <= 16; ++i) markers.push_back("(attr \"SimField" + std::to_string(i) + "\"");
  for (int i = 1; i <= 16; ++i) markers.push_back("(attr \"Part Field " + std::to_string(i) + "\"");
  return markers;
}

ByteBlock ReadWholeFile(const std::string& path, unsigned threads) {
  // Opened without blocking, so that a FIFO without a writer cannot hang the
  // conversion before it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw Error(path, std::string("cannot open the file: ") + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    throw Error(path, std::string("cannot open the file: ") + std::strerror(errno));
  }
  if (S_ISDIR(info.st_mode)) throw Error(path, "this is a folder, not a P-CAD ASCII file");
  if (!S_ISREG(info.st_mode)) {
    throw Error(path, "not a regular file (a FIFO, socket or device); only files can be converted");
  }
  if (static_cast<std::uint64_t>(info.st_size) > TokenList::kMaxTextSize) {
    throw Error(path, "longer than 4 GB, the most that can be converted");
  }
  // Read straight into memory that is not filled first, with room for the
  // file, a byte (to meet its end without growing) and the bytes a token list
  // reads after its text; grown should the file grow while it is read.
  ByteBlock text;
  std::size_t wanted = static_cast<std::size_t>(info.st_size) + 1;
  // Its pages mapped at once (on threads threads) rather than one fault each
  // as the read fills them.
  FaultIn({{text.Room(wanted + TokenList::kReadableAfter), wanted}}, threads);
  for (;;) {
    char* at = text.Room(wanted + TokenList::kReadableAfter);
    const ssize_t n = ::read(fd, at, wanted);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error(path, std::string("cannot read the file: ") + std::strerror(errno));
    if (n == 0) break;
    text.SetEnd(at + n);
    const std::size_t got = static_cast<std::size_t>(n);
    wanted = got < wanted ? wanted - got : text.Size() + (1 << 16);
  }
  return text;
}

// Where the list that opens at line[open] closes (one past its ")"), or npos
// when the line ends first. Parentheses inside quoted strings do not count.
std::size_t ListEnd(std::string_view line, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      i = line.find('"', i + 1);
      if (i == std::string_view::npos) return i;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Why a dropped line holds more than the list of its (first) skipped
// attribute; empty when the attribute stands alone on it.
std::string DroppedLineProblem(std::string_view line) {
  std::size_t at = std::string_view::npos;
  for (const std::string& marker : SkippedLineMarkers) at = std::min(at, line.find(marker));
  const std::size_t end = ListEnd(line, at);
  if (end == std::string_view::npos) return "its parentheses do not balance";
  if (!Trim(line.substr(0, at)).empty() || !Trim(line.substr(end)).empty()) {
    return "it also holds other content";
  }
  return {};
}

// The line as the status text shows it: cut to kMaxQuotedLength characters.
void AppendShownLine(std::string& out, std::string_view line) {
  out.append(line.substr(0, kMaxQuotedLength));
  if (line.size() > kMaxQuotedLength) out += "...";
}

}  // namespace

const std::vector<std::string> SkippedLineMarkers = MakeSkippedLineMarkers();

std::string TokenList::Text(const Token& t) const {
  std::string out;
  AppendTo(t, out);
  return out;
}

void TokenList::AppendTo(const Token& t, std::string& out) const {
  switch (t.Kind()) {
    case TokenKind::Open:
      out += "GoDOWN";
      return;
    case TokenKind::Close:
      out += "GoUP";
      return;
    default:
      if (t.Underscore()) out += '_';
      out.append(View(t));
  }
}

std::uint32_t TokenList::Line(const Token& t) const {
  // A line ends at LF, CR LF or a lone CR (as LineReader reads them).
  const std::string_view before = FileText().substr(0, t.Offset());
  std::uint32_t line = 1;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\n' ||
        (before[i] == '\r' && (i + 1 == before.size() || before[i + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

std::vector<std::string> TokenList::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(mTokens.size());
  for (const Token& t : mTokens) texts.push_back(Text(t));
  return texts;
}

void TokenList::Clear() {
  // Swapping with empty ones gives the memory back ("= {}" would keep it).
  std::vector<Token>().swap(mTokens);
  std::string().swap(mText);
  mReadText = ByteBlock();
  mRead = false;
}

namespace {

// The markers by their eighth byte (each is longer), which tells most of them
// apart: a line's "(" is compared only with the few that may begin there.
const std::array<std::vector<std::string_view>, 256>& MarkersByEighthByte() {
  static const auto table = [] {
    std::array<std::vector<std::string_view>, 256> t;
    for (const std::string& marker : SkippedLineMarkers) {
      t[static_cast<unsigned char>(marker[7])].push_back(marker);
    }
    return t;
  }();
  return table;
}

// True when a skipped attribute's marker begins at rest.
bool MarkerAt(std::string_view rest) {
  if (rest.size() < 8) return false;
  for (std::string_view marker : MarkersByEighthByte()[static_cast<unsigned char>(rest[7])]) {
    if (rest.starts_with(marker)) return true;
  }
  return false;
}

}  // namespace

bool IsLineAccepted(std::string_view line) {
  // Every marker begins with "(": only look where one stands.
  for (std::size_t at = line.find('('); at != std::string_view::npos; at = line.find('(', at + 1)) {
    if (MarkerAt(line.substr(at))) return false;
  }
  return true;
}

void GetWord(std::string_view& line, std::string_view& token) {
  token = {};
  line = TrimLeft(line);
  if (line.empty()) return;
  std::size_t end = 0;
  if (line.front() == '"') {
    end = line.find('"', 1);
    end = end == std::string_view::npos ? line.size() : end + 1;
  } else {
    while (end < line.size() && line[end] != ' ' && line[end] != '(' && line[end] != ')') ++end;
  }
  token = Trim(line.substr(0, end));
  line.remove_prefix(end);
}

LineReader::LineReader(std::string_view text, Diagnostics* diagnostics,
                       std::uint32_t firstLineNumber)
    : mRest(text), mDiagnostics(diagnostics), mLineNumber(firstLineNumber) {
  if (const std::size_t eof = mRest.find('\x1A'); eof != std::string_view::npos) {
    mRest = mRest.substr(0, eof);
  }
}

std::string_view LineReader::ReadNextLine() {
  while (!mRest.empty()) {
    // A line ends at LF, CR LF or a lone CR. The next LF is looked for again
    // only once it is passed: in a file of CR line ends it may lie far ahead or
    // not at all.
    if (mToLineFeed == std::string_view::npos) {
      const void* lf = std::memchr(mRest.data(), '\n', mRest.size());
      mToLineFeed =
          lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - mRest.data()) : mRest.size();
    }
    std::size_t end = mToLineFeed;
    if (const void* cr = std::memchr(mRest.data(), '\r', end)) {
      end = static_cast<std::size_t>(static_cast<const char*>(cr) - mRest.data());
    }
    const std::string_view line = mRest.substr(0, end);
    std::size_t next = end;
    if (next < mRest.size()) {
      next += mRest[next] == '\r' && next + 1 < mRest.size() && mRest[next + 1] == '\n' ? 2 : 1;
    }
    mRest.remove_prefix(next);
    mToLineFeed = next <= mToLineFeed ? mToLineFeed - next : std::string_view::npos;
    ++mLineNumber;
    if (IsLineAccepted(line)) return line;
    if (mDiagnostics) {
      if (const std::string problem = DroppedLineProblem(line); !problem.empty()) {
        mDiagnostics->Warning("line " + std::to_string(mLineNumber) +
                              ": a line with a skipped attribute is dropped whole, but " + problem +
                              "; dropped: " + Quoted(line));
      }
    }
  }
  return EndOfInputSentinel;
}

namespace {

// What the tokenizer tells apart about a byte: whether it ends a bare word (or
// the line), and
// whether the document escapes or encodes it (see DocumentWriter).
constexpr std::uint8_t kEndsWord = 1, kNotPlain = 2;
constexpr std::array<std::uint8_t, 256> kByteClass = [] {
  std::array<std::uint8_t, 256> t{};
  // A line end ends the word as well.
  t[' '] = t['('] = t[')'] = t['\n'] = t['\r'] = kEndsWord;
  for (int c = 0; c < 256; ++c) {
    if (c < 32 || c >= 128 || c == '&' || c == '<' || c == '>') t[c] |= kNotPlain;
  }
  return t;
}();

// What CutLine made of a line.
enum class LineCut : std::uint8_t {
  Accepted,
  Dropped,   // a skipped attribute's marker stands in it
  Overlong,  // accepted, but a token is longer than Token::kMaxSize
  NoRoom,    // it holds more tokens than there was room for
};

// Where the line that holds p ends: its first CR or LF from p on, or end.
const char* LineEndFrom(const char* p, const char* const end) {
  while (p < end && *p != '\n' && *p != '\r') ++p;
  return p;
}

// True when a skipped attribute's marker begins at p (a "(" of a text that
// ends at end: no marker holds a line end, so the line's own end need not be
// known); most "(" are told apart by the byte after them.
bool MarkerAt(const char* p, const char* end) {
  if (end - p < 2 || (p[1] != 't' && p[1] != 'a' && p[1] != 'f')) return false;
  return MarkerAt(std::string_view(p, static_cast<std::size_t>(end - p)));
}

// Cuts the line that begins at p (in a text that ends at end) into tokens,
// stored from out on (with kStore; room for at most room of them) and counted
// in count; p is left at the line's end (its CR or LF, or end), but for
// Dropped. Parentheses, bare words and quoted strings, cut as GetWord does and
// dropped whole as IsLineAccepted tells, in one pass over the line's bytes
// that also finds its end, as this runs once per token. But for Accepted, what
// was stored is to be ignored.
template <bool kStore>
LineCut CutLine(const char* const base, const char*& p, const char* const end, Token* out,
                std::size_t room, std::size_t& count) {
  std::size_t n = 0;
  bool overlong = false;
  for (;;) {
    while (p < end && static_cast<unsigned char>(*p) <= 32) {
      if (*p == '\n' || *p == '\r') goto lineEnd;
      ++p;
    }
    if (p == end) break;
    if (n == room) return LineCut::NoRoom;
    const char c = *p;
    if (c == '(' || c == ')') {
      if (c == '(' && MarkerAt(p, end)) return LineCut::Dropped;
      if constexpr (kStore) {
        out[n] = Token(static_cast<std::uint32_t>(p - base), 1,
                       c == '(' ? TokenKind::Open : TokenKind::Close, false);
      }
      ++n;
      ++p;
      continue;
    }
    const char* wordEnd = p + 1;
    TokenKind kind = TokenKind::Word;
    // The classes of its bytes (and of blanks trimmed off its end, which only
    // makes it not plain where it might have been).
    std::uint8_t seen = kByteClass[static_cast<unsigned char>(c)];
    if (c == '"') {
      kind = TokenKind::Quoted;
      // To the closing quote or the line's end; a marker may begin inside.
      for (; wordEnd < end; ++wordEnd) {
        const char b = *wordEnd;
        if (b == '"' || b == '\n' || b == '\r') break;
        if (b == '(' && MarkerAt(wordEnd, end)) return LineCut::Dropped;
        seen |= kByteClass[static_cast<unsigned char>(b)];
      }
      if (wordEnd < end && *wordEnd == '"') ++wordEnd;
    } else {
      for (; wordEnd < end; ++wordEnd) {
        const std::uint8_t byteClass = kByteClass[static_cast<unsigned char>(*wordEnd)];
        if (byteClass & kEndsWord) break;
        seen |= byteClass;
      }
    }
    const char* next = wordEnd;
    // Trim the token's end (its start is not a blank or control).
    while (static_cast<unsigned char>(wordEnd[-1]) <= 32) --wordEnd;
    const std::size_t size = static_cast<std::size_t>(wordEnd - p);
    if (size > Token::kMaxSize) {
      overlong = true;
    } else {
      if (kind == TokenKind::Word && c == 'G') {
        const std::string_view word(p, size);
        if (word == "GoUP") kind = TokenKind::Close;
        if (word == "GoDOWN") kind = TokenKind::Open;
      }
      if constexpr (kStore) {
        out[n] = Token(static_cast<std::uint32_t>(p - base), static_cast<std::uint32_t>(size), kind,
                       c == '-' || c == '+', (seen & kNotPlain) == 0);
      }
      ++n;
    }
    p = next;
  }
lineEnd:
  count = n;
  return overlong ? LineCut::Overlong : LineCut::Accepted;
}

[[noreturn]] void ThrowOverlong(std::uint32_t lineNumber) {
  throw Error("line " + std::to_string(lineNumber) + ": a word or string longer than 512 MB");
}

// What a pass over a text (a stretch of whole lines of a file) found.
struct LinesCut {
  std::uint32_t lines = 0;      // accepted lines before the end or a sentinel line
  std::uint32_t fileLines = 0;  // lines of the file read, dropped ones included
  std::size_t tokens = 0;
  bool endsReading = false;  // holds a sentinel line
  std::string_view lastLine;
  std::size_t tokensBeforeLast = 0;
};

// Reads the lines of text (what follows a Ctrl-Z cut off already; a stretch of
// the file's text from base on) as LineReader does, numbered on from
// firstFileLine, and cuts each accepted one: room(tokens, most, capacity)
// gives where the line's tokens (after the first tokens ones) go and sets
// capacity to the room there, at least most; accepted(line, tokens, at, n) is
// called for an accepted line with the tokens before it, before its n tokens
// (at at) count. A dropped line that holds more than its attribute is warned
// about to diagnostics (when given).
template <bool kStore, class Room, class Accepted>
LinesCut CutLines(const char* base, std::string_view text, std::uint32_t firstFileLine,
                  Diagnostics* diagnostics, Room&& room, Accepted&& accepted) {
  LinesCut result;
  const char* p = text.data();
  const char* const end = p + text.size();
  std::uint32_t lineNumber = firstFileLine;
  std::size_t count = 0;
  while (p < end) {
    const char* const lineStart = p;
    ++lineNumber;
    std::size_t capacity = 0;
    Token* out = room(count, 0, capacity);
    std::size_t n = 0;
    LineCut cut = CutLine<kStore>(base, p, end, out, capacity, n);
    if (cut == LineCut::NoRoom) {
      // Again with room for a token per byte of the line.
      p = lineStart;
      out = room(count, static_cast<std::size_t>(LineEndFrom(p, end) - p), capacity);
      cut = CutLine<kStore>(base, p, end, out, capacity, n);
    }
    if (cut == LineCut::Dropped) p = LineEndFrom(p, end);
    const std::string_view line(lineStart, static_cast<std::size_t>(p - lineStart));
    if (p < end) p += *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
    if (line == EndOfInputSentinel) {
      result.endsReading = true;
      break;
    }
    if (cut == LineCut::Dropped) {
      if (diagnostics) {
        if (const std::string problem = DroppedLineProblem(line); !problem.empty()) {
          diagnostics->Warning("line " + std::to_string(lineNumber) +
                               ": a line with a skipped attribute is dropped whole, but " +
                               problem + "; dropped: " + Quoted(line));
        }
      }
      continue;
    }
    ++result.lines;
    result.lastLine = line;
    result.tokensBeforeLast = count;
    accepted(line, count, out, n);
    if (cut == LineCut::Overlong) ThrowOverlong(lineNumber);
    count += n;
  }
  result.fileLines = lineNumber - firstFileLine;
  result.tokens = count;
  return result;
}

// One stretch of whole lines of a text tokenized on its own.
struct Stretch {
  std::string_view text;
  LinesCut cut;
  std::vector<std::string> warnings;  // of its dropped lines, in order
};

// Keeps the warnings of one stretch, to be passed on in the file's order.
class StretchWarnings : public Diagnostics {
 public:
  std::vector<std::string> messages;

 protected:
  void Receive(std::string message) override { messages.push_back(std::move(message)); }
};

// Counts the lines and tokens of a stretch (first pass), or with out stores its
// tokens there, numbering the file's lines on from firstFileLine and keeping
// the warnings of its dropped lines (second pass).
void TokenizeStretch(const char* base, Stretch& stretch, std::uint32_t firstFileLine, Token* out) {
  if (!out) {
    stretch.cut = CutLines<false>(
        base, stretch.text, firstFileLine, nullptr,
        [](std::size_t, std::size_t, std::size_t& capacity) -> Token* {
          capacity = std::numeric_limits<std::size_t>::max();
          return nullptr;
        },
        [](std::string_view, std::size_t, Token*, std::size_t) {});
    return;
  }
  // A line whose tokens might run past the stretch's own (a dropped one
  // counts none) is cut aside first.
  const std::size_t own = stretch.cut.tokens;
  std::vector<Token> aside;
  StretchWarnings warnings;
  CutLines<true>(
      base, stretch.text, firstFileLine, &warnings,
      [&](std::size_t before, std::size_t most, std::size_t& capacity) {
        if (before + most <= own) {
          capacity = own - before;
          return out + before;
        }
        aside.resize(most);
        capacity = most;
        return aside.data();
      },
      [&](std::string_view, std::size_t before, Token* at, std::size_t n) {
        if (at != out + before) std::copy(at, at + n, out + before);
      });
  stretch.warnings = std::move(warnings.messages);
}

// Cuts text (Ctrl-Z and what follows it already cut off) into stretches of
// whole lines of about size bytes. A CR LF pair is never split: its CR would
// end one line and its LF another.
std::vector<Stretch> CutStretches(std::string_view text, std::size_t size) {
  std::vector<Stretch> stretches;
  while (!text.empty()) {
    std::size_t end = text.size();
    if (size < text.size()) {
      const std::size_t at = text.find_first_of("\r\n", size);
      if (at != std::string_view::npos) {
        end = at + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
      }
    }
    Stretch& stretch = stretches.emplace_back();
    stretch.text = text.substr(0, end);
    text.remove_prefix(end);
  }
  return stretches;
}

// The tokens of a large text, cut in stretches of whole lines on every thread:
// a first pass counts each stretch's lines and tokens, a second one stores
// them in place and gathers each stretch's warnings, which are then passed on
// in order. False (and nothing stored or warned) when a stretch fails; the
// caller then tokenizes on one thread, which meets the failure as it should be.
bool TokenizeInStretches(std::string_view text, unsigned threads, Diagnostics* diagnostics,
                         std::vector<Token>& tokens, std::uint32_t& lineCount,
                         std::string_view& lastLine, std::size_t& tokensBeforeLast) {
  std::vector<Stretch> stretches = CutStretches(text, text.size() / (threads * 2) + 1);
  std::atomic<bool> failed{false};
  ParallelFor(stretches.size(), threads, [&](std::size_t k) {
    try {
      TokenizeStretch(text.data(), stretches[k], 0, nullptr);
    } catch (...) {
      failed = true;
    }
  });
  if (failed) return false;
  // A sentinel line ends the reading: the stretches after it are not read.
  std::size_t used = 0;
  while (used < stretches.size() && !stretches[used++].cut.endsReading) {
  }
  std::vector<std::uint32_t> firstFileLines;
  std::vector<std::size_t> firstTokens;
  std::uint32_t lines = 0;
  std::uint32_t fileLines = 0;
  std::size_t count = 0;
  for (std::size_t k = 0; k < used; ++k) {
    const LinesCut& s = stretches[k].cut;
    firstFileLines.push_back(fileLines);
    firstTokens.push_back(count);
    if (s.lines > 0) {
      lastLine = s.lastLine;
      tokensBeforeLast = count + s.tokensBeforeLast;
    }
    lines += s.lines;
    fileLines += s.fileLines;
    count += s.tokens;
  }
  // Tokens left unset here, so that each page is first touched by the thread
  // that fills it.
  tokens.resize(count);
  ParallelFor(used, threads, [&](std::size_t k) {
    TokenizeStretch(text.data(), stretches[k], firstFileLines[k], tokens.data() + firstTokens[k]);
  });
  if (diagnostics) {
    for (std::size_t k = 0; k < used; ++k) {
      for (std::string& message : stretches[k].warnings) {
        diagnostics->Warning(std::move(message));
      }
    }
  }
  lineCount = lines;
  return true;
}

}  // namespace

// Tokenizes the text a list holds already (a friend of TokenList).
class Tokenizing {
 public:
  static void Run(StatusLine& status, TokenList& list, Diagnostics* diagnostics, unsigned threads);
  static TokenList OfReadText(StatusLine& status, ByteBlock text, Diagnostics* diagnostics,
                              unsigned threads) {
    TokenList list;
    list.mReadText = std::move(text);
    list.mRead = true;
    Run(status, list, diagnostics, threads);
    return list;
  }
  static TokenList OfText(StatusLine& status, std::string text, Diagnostics* diagnostics,
                          unsigned threads) {
    TokenList list;
    list.mText = std::move(text);
    if (list.mText.capacity() - list.mText.size() < TokenList::kReadableAfter) {
      list.mText.reserve(list.mText.size() + TokenList::kReadableAfter);
    }
    Run(status, list, diagnostics, threads);
    return list;
  }
};

TokenList TokenizeText(StatusLine& status, std::string text, Diagnostics* diagnostics,
                       unsigned threads) {
  return Tokenizing::OfText(status, std::move(text), diagnostics, threads);
}

void Tokenizing::Run(StatusLine& status, TokenList& list, Diagnostics* diagnostics,
                     unsigned threads) {
  if (list.FileText().size() > TokenList::kMaxTextSize) {
    throw Error("the input is longer than 4 GB, the most that can be converted");
  }
  std::vector<Token>& tokens = list.mTokens;
  threads = ThreadCount(threads);
  std::uint32_t lineCount = 0;
  std::string_view lastLine;
  std::size_t tokensBeforeLast = 0;
  std::string_view body = list.FileText();
  const std::size_t eof = body.find('\x1A');
  body = body.substr(0, eof);
  // A Ctrl-Z ends the file; one that only a DOS end of file follows is usual.
  if (diagnostics && eof != std::string_view::npos &&
      list.FileText().find_first_not_of(" \t\r\n\x1A", eof) != std::string_view::npos) {
    const Token at(static_cast<std::uint32_t>(eof), 0, TokenKind::Word, false);
    diagnostics->Warning("line " + std::to_string(list.Line(at)) +
                         ": a Ctrl-Z byte ends the file there; what follows it is not read");
  }
  if (threads < 2 || body.size() < kStretchedTextSize ||
      !TokenizeInStretches(body, threads, diagnostics, tokens, lineCount, lastLine,
                           tokensBeforeLast)) {
    // Real files hold a token per 4 to 8 bytes; room for that much is made at
    // once (pages of it that are never used are never touched), and more only
    // should a line need it.
    tokens.resize(body.size() / 3 + 16);
    std::size_t stored = 0;
    // Tokens whose pages are mapped ahead (a megabyte at a time).
    constexpr std::size_t kFaultInTokens = (std::size_t{1} << 20) / sizeof(Token);
    std::size_t faultedIn = 0;
    const LinesCut cut = CutLines<true>(
        body.data(), body, 0, diagnostics,
        [&](std::size_t before, std::size_t most, std::size_t& capacity) {
          if (tokens.size() - before < most) {
            tokens.resize(std::max(tokens.size() * 2, before + most));
          }
          capacity = tokens.size() - before;
          // The pages ahead mapped a stretch at a time, not one fault each.
          if (before + kFaultInTokens / 2 > faultedIn && faultedIn < tokens.size()) {
            const std::size_t from = std::max(faultedIn, before);
            const std::size_t upTo = std::min(tokens.size(), from + kFaultInTokens);
            FaultIn({{tokens.data() + from, (upTo - from) * sizeof(Token)}}, 1);
            faultedIn = upTo;
          }
          return tokens.data() + before;
        },
        [&](std::string_view line, std::size_t before, Token*, std::size_t n) {
          ++lineCount;
          status.Update([&] {
            std::string s = "Processing input file - actual line : ";
            AppendInt(s, lineCount);
            s += '/';
            AppendInt(s, static_cast<std::int64_t>(before));
            AppendShownLine(s, line);
            return s;
          });
          stored = before + n;
        });
    tokens.resize(stored);
    lastLine = cut.lastLine;
    tokensBeforeLast = cut.tokensBeforeLast;
  }
  if (lineCount > 0) {
    // The last per-line text stands exactly before the next one replaces it.
    std::string s = "Processing input file - actual line : ";
    AppendInt(s, lineCount);
    s += '/';
    AppendInt(s, static_cast<std::int64_t>(tokensBeforeLast));
    AppendShownLine(s, lastLine);
    status.Set(s);
  }
  std::string processed = "Input file processed  : ";
  AppendInt(processed, lineCount);
  processed += " lines.";
  status.Set(processed);
  // The reversal of the token list is not needed (the builder reads in file
  // order), but its progress texts are shown as before.
  status.UpdateMany(tokens.size(), [&](std::size_t k) {
    std::string s = "Optimizing  : ";
    AppendInt(s, static_cast<std::int64_t>(tokens.size() - k));
    return s;
  });
  if (!tokens.empty()) status.Set("Optimizing  : 1");
}

namespace {

TokenList LoadFile(StatusLine& status, const std::string& path, Diagnostics* diagnostics,
                   unsigned threads) {
  std::string opening = "Opening file : ";
  opening += path;
  status.Set(opening);
  return Tokenizing::OfReadText(status, ReadWholeFile(path, threads), diagnostics, threads);
}

}  // namespace

TokenList LoadInputFile(StatusLine& status, const std::string& path, Diagnostics& diagnostics,
                        unsigned threads) {
  return LoadFile(status, path, &diagnostics, threads);
}

TokenList LoadInputFile(StatusLine& status, const std::string& path, unsigned threads) {
  return LoadFile(status, path, nullptr, threads);
}

bool IsPCadAscii(const TokenList& tokens) {
  const std::vector<Token>& t = tokens.Tokens();
  if (!t.empty() && t.front().Kind() == TokenKind::Word && !t.front().Underscore() &&
      tokens.View(t.front()).ends_with("_ASCII")) {
    return true;
  }
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].Kind() == TokenKind::Open && t[i + 1].Kind() == TokenKind::Word &&
        tokens.View(t[i + 1]) == "asciiHeader") {
      return true;
    }
  }
  return false;
}

}  // namespace velmora::pcad
