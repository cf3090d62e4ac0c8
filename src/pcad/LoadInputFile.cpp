#include "pcad/LoadInputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "pcad/Error.h"
#include "pcad/MessageText.h"
#include "pcad/Numbers.h"

namespace velmora::pcad {

namespace {

std::vector<std::string> MakeSkippedLineMarkers() {
  std::vector<std::string> markers = {
      "(textStyleDisplayTType ",       "(textStyleAllowTType ",
      "(attr \"PadToPadClearance\"",   "(attr \"PadToLineClearance\"",
      "(attr \"LineToLineClearance\"", "(attr \"ViaToPadClearance\"",
      "(attr \"ViaToLineClearance\"",  "(attr \"ViaToViaClearance\"",
      "(fieldSetRef ",                 "(attr \"SimType\"",
      "(attr \"SimPins\"",             "(attr \"SimNetlist\"",
  };
  for (int i = 1; i <= 16; ++i) markers.push_back("(attr \"SimField" + std::to_string(i) + "\"");
  for (int i = 1; i <= 16; ++i) markers.push_back("(attr \"Part Field " + std::to_string(i) + "\"");
  return markers;
}

std::string ReadWholeFile(const std::string& path) {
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
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error(path, std::string("cannot read the file: ") + std::strerror(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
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

std::string Token::Text() const {
  std::string out;
  AppendTo(out);
  return out;
}

void Token::AppendTo(std::string& out) const {
  switch (Kind()) {
    case TokenKind::Open:
      out += "GoDOWN";
      return;
    case TokenKind::Close:
      out += "GoUP";
      return;
    default:
      if (Underscore()) out += '_';
      out.append(mData, Size());
  }
}

std::vector<std::string> TokenList::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(mTokens.size());
  for (const Token& t : mTokens) texts.push_back(t.Text());
  return texts;
}

void TokenList::Clear() {
  // Swapping with empty ones gives the memory back ("= {}" would keep it).
  std::vector<Token>().swap(mTokens);
  std::string().swap(mText);
}

bool IsLineAccepted(std::string_view line) {
  // Every marker begins with "(": only look where one stands.
  for (std::size_t at = line.find('('); at != std::string_view::npos; at = line.find('(', at + 1)) {
    const std::string_view rest = line.substr(at);
    if (rest.size() < 2) break;
    // Every marker begins with one of these three.
    if (!rest.starts_with("(textStyle") && !rest.starts_with("(attr \"") &&
        !rest.starts_with("(fieldSetRef ")) {
      continue;
    }
    for (const std::string& marker : SkippedLineMarkers) {
      if (rest.starts_with(marker)) return false;
    }
  }
  return true;
}

int CutParenthesis(std::string_view& line) {
  line = TrimLeft(line);
  if (line.empty()) return 0;
  if (line.front() == '(') {
    line.remove_prefix(1);
    return 1;
  }
  if (line.front() == ')') {
    line.remove_prefix(1);
    return -1;
  }
  return 0;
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

void GetWord(std::string& line, std::string& token) {
  std::string_view rest = line;
  std::string_view word;
  GetWord(rest, word);
  token.assign(word);
  line.assign(rest);
}

LineReader::LineReader(std::string_view text, Diagnostics* diagnostics)
    : mRest(text), mDiagnostics(diagnostics) {
  if (const std::size_t eof = mRest.find('\x1A'); eof != std::string_view::npos) {
    mRest = mRest.substr(0, eof);
  }
}

std::string_view LineReader::ReadNextLine() {
  while (!mRest.empty()) {
    // A line ends at LF, CR LF or a lone CR.
    const void* lf = std::memchr(mRest.data(), '\n', mRest.size());
    std::size_t end =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - mRest.data()) : mRest.size();
    if (const void* cr = std::memchr(mRest.data(), '\r', end)) {
      end = static_cast<std::size_t>(static_cast<const char*>(cr) - mRest.data());
    }
    const std::string_view line = mRest.substr(0, end);
    std::size_t next = end;
    if (next < mRest.size()) {
      next += mRest[next] == '\r' && next + 1 < mRest.size() && mRest[next + 1] == '\n' ? 2 : 1;
    }
    mRest.remove_prefix(next);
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

TokenList TokenizeText(StatusLine& status, std::string text, Diagnostics* diagnostics) {
  TokenList list;
  list.mText = std::move(text);
  std::vector<Token>& tokens = list.mTokens;
  // Real files hold a token per 4 to 8 bytes; reserving avoids regrowing (pages
  // of the reserve that are never used are never touched).
  tokens.reserve(list.mText.size() / 3 + 16);
  LineReader reader(list.mText, diagnostics);
  std::uint32_t lineCount = 0;
  const auto lineText = [&](std::string_view line) {
    std::string s = "Processing input file - actual line : ";
    AppendInt(s, lineCount);
    s += '/';
    AppendInt(s, static_cast<std::int64_t>(tokens.size()));
    AppendShownLine(s, line);
    return s;
  };
  std::string_view line = reader.ReadNextLine();
  std::string_view lastLine;
  std::size_t tokensBeforeLast = 0;
  while (line != EndOfInputSentinel) {
    ++lineCount;
    const std::uint32_t fileLine = reader.LineNumber();
    lastLine = line;
    tokensBeforeLast = tokens.size();
    status.Update([&] { return lineText(line); });
    // CutParenthesis and GetWord, inlined: this loop runs once per token.
    const char* p = line.data();
    const char* const end = p + line.size();
    for (;;) {
      while (p < end && static_cast<unsigned char>(*p) <= 32) ++p;
      if (p == end) break;
      const char c = *p;
      if (c == '(' || c == ')') {
        tokens.emplace_back(p, 1, fileLine, c == '(' ? TokenKind::Open : TokenKind::Close, false);
        ++p;
        continue;
      }
      const char* wordEnd = p + 1;
      TokenKind kind = TokenKind::Word;
      if (c == '"') {
        kind = TokenKind::Quoted;
        const void* quote = std::memchr(wordEnd, '"', static_cast<std::size_t>(end - wordEnd));
        wordEnd = quote ? static_cast<const char*>(quote) + 1 : end;
      } else {
        while (wordEnd < end && *wordEnd != ' ' && *wordEnd != '(' && *wordEnd != ')') ++wordEnd;
      }
      const char* next = wordEnd;
      // Trim the token's end (its start is not a blank or control).
      while (static_cast<unsigned char>(wordEnd[-1]) <= 32) --wordEnd;
      const std::size_t size = static_cast<std::size_t>(wordEnd - p);
      if (size > Token::kMaxSize) {
        throw Error("line " + std::to_string(fileLine) + ": a word or string longer than 512 MB");
      }
      const std::string_view word(p, size);
      if (kind == TokenKind::Word && c == 'G') {
        if (word == "GoUP") kind = TokenKind::Close;
        if (word == "GoDOWN") kind = TokenKind::Open;
      }
      tokens.emplace_back(p, static_cast<std::uint32_t>(size), fileLine, kind,
                          c == '-' || c == '+');
      p = next;
    }
    line = reader.ReadNextLine();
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
  for (std::size_t left = tokens.size(); left > 0; --left) {
    status.Update([&] {
      std::string s = "Optimizing  : ";
      AppendInt(s, static_cast<std::int64_t>(left));
      return s;
    });
  }
  if (!tokens.empty()) status.Set("Optimizing  : 1");
  return list;
}

namespace {

TokenList LoadFile(StatusLine& status, const std::string& path, Diagnostics* diagnostics) {
  std::string opening = "Opening file : ";
  opening += path;
  status.Set(opening);
  return TokenizeText(status, ReadWholeFile(path), diagnostics);
}

}  // namespace

TokenList LoadInputFile(StatusLine& status, const std::string& path, Diagnostics& diagnostics) {
  return LoadFile(status, path, &diagnostics);
}

TokenList LoadInputFile(StatusLine& status, const std::string& path) {
  return LoadFile(status, path, nullptr);
}

bool IsPCadAscii(const TokenList& tokens) {
  const std::vector<Token>& t = tokens.Tokens();
  if (!t.empty() && t.front().Kind() == TokenKind::Word && !t.front().Underscore() &&
      t.front().View().ends_with("_ASCII")) {
    return true;
  }
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].Kind() == TokenKind::Open && t[i + 1].Kind() == TokenKind::Word &&
        t[i + 1].View() == "asciiHeader") {
      return true;
    }
  }
  return false;
}

}  // namespace velmora::pcad
