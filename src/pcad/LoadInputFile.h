#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pcad/StatusLine.h"

namespace velmora::pcad {

enum class TokenKind : std::uint8_t {
  Open,    // "(" or the bare word GoDOWN
  Close,   // ")" or the bare word GoUP
  Quoted,  // a double-quoted string, quotes included
  Word,    // a bare word
};

// One token: a view into the file's text, 16 bytes. A bare word that begins
// with "-" or "+" reads as that word with "_" put in front (Underscore).
class Token {
 public:
  // Longest token text (the kind and flag share the size's word).
  static constexpr std::uint32_t kMaxSize = (1u << 29) - 1;

  Token(const char* data, std::uint32_t size, std::uint32_t line, TokenKind kind, bool underscore)
      : mData(data),
        mLine(line),
        mSizeKind(size | (static_cast<std::uint32_t>(kind) << 29) | (underscore ? 1u << 31 : 0)) {}

  const char* Data() const { return mData; }
  std::uint32_t Size() const { return mSizeKind & kMaxSize; }
  std::uint32_t Line() const { return mLine; }  // accepted line it came from, counted from 1
  TokenKind Kind() const { return static_cast<TokenKind>((mSizeKind >> 29) & 3); }
  bool Underscore() const { return (mSizeKind >> 31) != 0; }

  std::string_view View() const { return {mData, Size()}; }
  // The token's text as the document builder sees it ("GoDOWN", "GoUP",
  // "_-100.0", "\"name\"").
  std::string Text() const;
  void AppendTo(std::string& out) const;

 private:
  const char* mData;
  std::uint32_t mLine;
  std::uint32_t mSizeKind;
};

// The tokens of one input file, in file order, with the text they point into.
// (The builder takes them first to last, so no reversed copy is made.)
class TokenList {
 public:
  TokenList() = default;
  TokenList(TokenList&&) = default;
  TokenList& operator=(TokenList&&) = default;

  std::size_t Size() const { return mTokens.size(); }
  bool Empty() const { return mTokens.empty(); }
  const Token& operator[](std::size_t i) const { return mTokens[i]; }
  const std::vector<Token>& Tokens() const { return mTokens; }
  // The whole text of the file the tokens point into.
  std::string_view FileText() const { return mText; }
  // Every token's Text, in file order (tests).
  std::vector<std::string> Texts() const;
  void Clear();

 private:
  friend TokenList TokenizeText(StatusLine& status, std::string text);
  std::string mText;
  std::vector<Token> mTokens;
};

// The 44 texts of attribute and setting lines that are dropped unread.
extern const std::vector<std::string> SkippedLineMarkers;

// Returned by ReadNextLine when no acceptable line is left; a line of exactly
// this text ends the reading as well.
inline constexpr std::string_view EndOfInputSentinel = "END OF INPUT FILE";

// True when no entry of SkippedLineMarkers occurs in line.
bool IsLineAccepted(std::string_view line);

// Cuts leading blanks and control characters, then one leading parenthesis:
// +1 for "(", -1 for ")", 0 when the line does not begin with one.
int CutParenthesis(std::string_view& line);

// Cuts the next bare word or quoted string from the front of line into token
// (empty when line holds only blanks and control characters).
void GetWord(std::string_view& line, std::string_view& token);
void GetWord(std::string& line, std::string& token);

// Reads lines from text one by one: a line ends at a line feed, a carriage
// return right before it is dropped, and everything from the first byte 26 on is
// ignored. Returns the next line IsLineAccepted accepts.
class LineReader {
 public:
  explicit LineReader(std::string_view text);
  // The next accepted line, or EndOfInputSentinel.
  std::string_view ReadNextLine();

 private:
  std::string_view mRest;
};

// Reads and tokenizes the input file at path. Throws Error naming the path when
// it cannot be read.
TokenList LoadInputFile(StatusLine& status, const std::string& path);
// Tokenizes the text of a file already in memory.
TokenList TokenizeText(StatusLine& status, std::string text);

}  // namespace velmora::pcad
