#include "pcad/LoadInputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "pcad/Error.h"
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
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw Error(path, std::string("cannot open the file: ") + std::strerror(errno));
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.get())) {
    throw Error(path, std::string("cannot read the file: ") + std::strerror(errno));
  }
  return text;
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
    const char next = rest[1];
    if (next != 't' && next != 'a' && next != 'f') continue;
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

LineReader::LineReader(std::string_view text) : mRest(text) {
  if (const std::size_t eof = mRest.find('\x1A'); eof != std::string_view::npos) {
    mRest = mRest.substr(0, eof);
  }
}

std::string_view LineReader::ReadNextLine() {
  while (!mRest.empty()) {
    const std::size_t lf = mRest.find('\n');
    std::string_view line;
    if (lf == std::string_view::npos) {
      line = mRest;
      mRest = {};
    } else {
      line = mRest.substr(0, lf);
      mRest.remove_prefix(lf + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    if (IsLineAccepted(line)) return line;
  }
  return EndOfInputSentinel;
}

TokenList TokenizeText(StatusLine& status, std::string text) {
  TokenList list;
  list.mText = std::move(text);
  std::vector<Token>& tokens = list.mTokens;
  // Real files hold a token per 4 to 8 bytes; reserving avoids regrowing (pages
  // of the reserve that are never used are never touched).
  tokens.reserve(list.mText.size() / 3 + 16);
  LineReader reader(list.mText);
  std::uint32_t lineCount = 0;
  const auto lineText = [&](std::string_view line) {
    std::string s = "Processing input file - actual line : ";
    AppendInt(s, lineCount);
    s += '/';
    AppendInt(s, static_cast<std::int64_t>(tokens.size()));
    s.append(line);
    return s;
  };
  std::string_view line = reader.ReadNextLine();
  std::string_view lastLine;
  std::size_t tokensBeforeLast = 0;
  while (line != EndOfInputSentinel) {
    ++lineCount;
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
        tokens.emplace_back(p, 1, lineCount, c == '(' ? TokenKind::Open : TokenKind::Close, false);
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
        throw Error("line " + std::to_string(lineCount) + ": a word or string longer than 512 MB");
      }
      const std::string_view word(p, size);
      if (kind == TokenKind::Word) {
        if (word == "GoUP") kind = TokenKind::Close;
        if (word == "GoDOWN") kind = TokenKind::Open;
      }
      tokens.emplace_back(p, static_cast<std::uint32_t>(size), lineCount, kind, c == '-' || c == '+');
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
    s.append(lastLine);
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

TokenList LoadInputFile(StatusLine& status, const std::string& path) {
  std::string opening = "Opening file : ";
  opening += path;
  status.Set(opening);
  return TokenizeText(status, ReadWholeFile(path));
}

}  // namespace velmora::pcad
