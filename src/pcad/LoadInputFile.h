#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pcad/ByteBlock.h"
#include "pcad/Diagnostics.h"
#include "pcad/StatusLine.h"

namespace velmora::pcad {

enum class TokenKind : std::uint8_t {
  Open,    // "(" or the bare word GoDOWN
  Close,   // ")" or the bare word GoUP
  Quoted,  // a double-quoted string, quotes included
  Word,    // a bare word
};

// One token: a stretch of the file's text, 8 bytes (a large file holds some
// tens of millions, and each byte of the list is fresh memory to touch). A bare
// word that begins with "-" or "+" reads as that word with "_" put in front
// (Underscore). Plain: none of its bytes is escaped or encoded in the
// document (a hint from the tokenizer, false when not known). Its bytes and
// line are had from its TokenList.
class Token {
 public:
  // Longest token text (the kind and flags share the size's word).
  static constexpr std::uint32_t kMaxSize = (1u << 29) - 1;

  // An unset token, for filling a list in place (left unset, so that making
  // room for millions of tokens touches no memory).
  Token() {}
  // underscore and plain count for words and quoted strings only.
  Token(std::uint32_t offset, std::uint32_t size, TokenKind kind, bool underscore,
        bool plain = false)
      : mOffset(offset), mSizeKind(size | (Code(kind, underscore, plain) << 29)) {}

  // Where it begins in the file's text.
  std::uint32_t Offset() const { return mOffset; }
  std::uint32_t Size() const { return mSizeKind & kMaxSize; }
  TokenKind Kind() const {
    return static_cast<TokenKind>((kKindOfCode >> (2 * (mSizeKind >> 29))) & 3);
  }
  bool Underscore() const { return (mSizeKind >> 29) >= kUnderscorePlainWord; }
  bool Plain() const {
    const std::uint32_t code = mSizeKind >> 29;
    return code >= kPlainQuoted && code != kUnderscoreWord;
  }

 private:
  // The kind and flags in three bits: the kinds as they are, then these.
  static constexpr std::uint32_t kPlainQuoted = 4, kPlainWord = 5, kUnderscorePlainWord = 6,
                                 kUnderscoreWord = 7;
  // Two bits of kind for each code.
  static constexpr std::uint32_t kKindOfCode =
      (static_cast<std::uint32_t>(TokenKind::Quoted) << (2 * kPlainQuoted)) |
      (static_cast<std::uint32_t>(TokenKind::Word) << (2 * kPlainWord)) |
      (static_cast<std::uint32_t>(TokenKind::Word) << (2 * kUnderscorePlainWord)) |
      (static_cast<std::uint32_t>(TokenKind::Word) << (2 * kUnderscoreWord)) |
      (static_cast<std::uint32_t>(TokenKind::Word) << (2 * 3)) |
      (static_cast<std::uint32_t>(TokenKind::Quoted) << (2 * 2)) |
      (static_cast<std::uint32_t>(TokenKind::Close) << (2 * 1));
  static constexpr std::uint32_t Code(TokenKind kind, bool underscore, bool plain) {
    switch (kind) {
      case TokenKind::Quoted:
        return plain ? kPlainQuoted : static_cast<std::uint32_t>(kind);
      case TokenKind::Word:
        if (underscore) return plain ? kUnderscorePlainWord : kUnderscoreWord;
        return plain ? kPlainWord : static_cast<std::uint32_t>(kind);
      default:
        return static_cast<std::uint32_t>(kind);
    }
  }

  std::uint32_t mOffset;
  std::uint32_t mSizeKind;
};

// The tokens of one input file, in file order, with the text they point into.
// (The builder takes them first to last, so no reversed copy is made.)
class TokenList {
 public:
  // Longest text: token offsets are 32-bit.
  static constexpr std::size_t kMaxTextSize = (std::size_t{1} << 32) - 1;

  TokenList() = default;
  TokenList(TokenList&&) = default;
  TokenList& operator=(TokenList&&) = default;

  std::size_t Size() const { return mTokens.size(); }
  bool Empty() const { return mTokens.empty(); }
  const Token& operator[](std::size_t i) const { return mTokens[i]; }
  const std::vector<Token>& Tokens() const { return mTokens; }
  // The whole text of the file the tokens point into; kReadableAfter bytes
  // more after it can be read (of no meaning), so that short tokens can be
  // copied in one move.
  std::string_view FileText() const { return mRead ? mReadText.View() : std::string_view(mText); }
  static constexpr std::size_t kReadableAfter = 16;
  // A token's bytes in the file.
  std::string_view View(const Token& t) const { return {FileText().data() + t.Offset(), t.Size()}; }
  // The token's text as the document builder sees it ("GoDOWN", "GoUP",
  // "_-100.0", "\"name\"").
  std::string Text(const Token& t) const;
  void AppendTo(const Token& t, std::string& out) const;
  // The file's line a token came from, counted from 1 (dropped lines
  // included); counts the line ends before it, for messages.
  std::uint32_t Line(const Token& t) const;
  // Every token's Text, in file order (tests).
  std::vector<std::string> Texts() const;
  void Clear();

 private:
  friend class Tokenizing;
  // The text as handed to TokenizeText, or (mRead) as read from the file into
  // memory that was not filled first.
  std::string mText;
  ByteBlock mReadText;
  bool mRead = false;
  std::vector<Token> mTokens;
};

// The 44 texts of attribute and setting lines that are dropped unread.
extern const std::vector<std::string> SkippedLineMarkers;

// Returned by ReadNextLine when no acceptable line is left; a line of exactly
// this text ends the reading as well.
inline constexpr std::string_view EndOfInputSentinel = "END OF INPUT FILE";

// True when no entry of SkippedLineMarkers occurs in line.
bool IsLineAccepted(std::string_view line);

// Cuts the next bare word or quoted string from the front of line into token
// (empty when line holds only blanks and control characters).
void GetWord(std::string_view& line, std::string_view& token);

// Reads lines from text one by one: a line ends at a line feed, a carriage
// return followed by a line feed, or a lone carriage return; everything from
// the first byte 26 on is ignored. Returns the next line IsLineAccepted
// accepts. A dropped line that holds more than its skipped attribute's list
// (other content, or parentheses that do not balance) is still dropped, with a
// warning to diagnostics (when given) naming the line and its text.
class LineReader {
 public:
  // firstLineNumber: the lines of the file before text (when text is a
  // stretch of it), so that LineNumber and warnings count the file's lines.
  explicit LineReader(std::string_view text, Diagnostics* diagnostics = nullptr,
                      std::uint32_t firstLineNumber = 0);
  // The next accepted line, or EndOfInputSentinel.
  std::string_view ReadNextLine();
  // The file's line number of the line read last, counted from 1.
  std::uint32_t LineNumber() const { return mLineNumber; }

 private:
  std::string_view mRest;
  Diagnostics* mDiagnostics;
  std::uint32_t mLineNumber;
  // Bytes from the start of mRest to its next LF (its size when there is
  // none); npos when not known yet.
  std::size_t mToLineFeed = std::string_view::npos;
};

// Reads and tokenizes the input file at path. Throws Error naming the path when
// it cannot be read, is not a regular file (a FIFO or device is refused before
// it can block) or is longer than TokenList::kMaxTextSize. Warnings about
// dropped lines go to diagnostics. threads: as for TokenizeText.
TokenList LoadInputFile(StatusLine& status, const std::string& path, Diagnostics& diagnostics,
                        unsigned threads = 0);
TokenList LoadInputFile(StatusLine& status, const std::string& path, unsigned threads = 0);
// Tokenizes the text of a file already in memory (throws Error for a text
// longer than TokenList::kMaxTextSize). With more than one thread
// (0: one per core) a text of kStretchedTextSize bytes or more is cut in
// stretches of whole lines at the same time, to the same tokens, warnings (in
// the same order) and final status texts; the per-line status texts are then
// not shown.
TokenList TokenizeText(StatusLine& status, std::string text, Diagnostics* diagnostics = nullptr,
                       unsigned threads = 0);
inline constexpr std::size_t kStretchedTextSize = std::size_t{4} << 20;

// True when the tokens are those of a P-CAD ASCII file: the first token is a
// header word (a bare word ending in
// "_ASCII", such as ACCEL_ASCII) or the tokens hold an asciiHeader list. The
// flows refuse other files with "not a P-CAD ASCII file".
bool IsPCadAscii(const TokenList& tokens);

}  // namespace velmora::pcad
