#include "pcad/TextToXML.h"

#include <optional>

#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/MessageText.h"
#include "pcad/Numbers.h"
#include "pcad/OutputFile.h"

namespace velmora::pcad {

namespace {

// Bytes are Latin-1 characters in the document (see Document.h).
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || c >= 0xF8;
}

bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
}

std::string CreatingText(std::size_t left) {
  std::string s = "Creating XML file : ";
  AppendInt(s, static_cast<std::int64_t>(left));
  return s;
}

// The quoted token without its first and last character.
std::string_view Unquoted(const Token& t) {
  return t.Size() < 2 ? std::string_view() : std::string_view(t.Data() + 1, t.Size() - 2);
}

// An output file whose failures wait: the document is written while the tokens
// are read, but a keyword error comes before any file error, and a file error
// is reported once the whole document is written.
class PatientFile {
 public:
  PatientFile(OutputBatch& batch, const std::string& path) {
    try {
      mFile.emplace(batch, path);
    } catch (const Error& e) {
      mFailure.emplace(e);
    }
  }
  void Write(std::string_view bytes) {
    if (mFailure) return;
    try {
      mFile->Write(bytes);
    } catch (const Error& e) {
      mFailure.emplace(e);
      mFile.reset();
    }
  }
  void Commit() {
    if (mFailure) throw *mFailure;
    mFile->Commit();
  }

 private:
  std::optional<OutputFile> mFile;
  std::optional<Error> mFailure;
};

}  // namespace

bool IsValidElementName(std::string_view name) {
  if (name.empty() || !IsNameStart(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name) {
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void WriteDocument(StatusLine& status, const TokenList& list, const DocumentSink& sink) {
  const std::vector<Token>& tokens = list.Tokens();
  const std::size_t n = tokens.size();
  DocumentWriter writer(sink, RootElementName);
  bool collecting = false;
  std::string text, name, tokenText;
  bool hasName = false;
  std::size_t lastLeft = 0;

  // Ends the collecting state: the gathered words become the element's text and
  // the gathered quoted strings its "Name" attribute.
  const auto finishCollecting = [&] {
    writer.Head(hasName, name, text);
    collecting = false;
  };

  std::size_t i = 0;
  try {
    while (i < n) {
      if (!collecting) {
        lastLeft = n - i;
        status.Update([&] { return CreatingText(lastLeft); });
        writer.Step();
        const Token& t = tokens[i++];
        if (t.Kind() == TokenKind::Close) {
          // A surplus close marker at the root is ignored.
          if (writer.Depth() > 1) writer.Close();
        } else if (t.Kind() == TokenKind::Open) {
          if (i == n) break;  // an open marker as the very last token is ignored
          const Token& keyword = tokens[i++];
          tokenText.clear();
          keyword.AppendTo(tokenText);
          if (!IsValidElementName(tokenText)) {
            throw Error("line " + std::to_string(keyword.Line()) + ": " + Quoted(keyword.View()) +
                        " cannot be a list keyword (a keyword begins with a letter or \"_\")");
          }
          writer.Open(tokenText);
          collecting = true;
          text.clear();
          name.clear();
          hasName = false;
        } else if (t.Kind() == TokenKind::Quoted) {
          writer.Value(Unquoted(t));
        } else if (t.Underscore()) {
          tokenText.clear();
          t.AppendTo(tokenText);
          writer.Value(tokenText);
        } else {
          writer.Value(t.View());
        }
      } else {
        const Token& t = tokens[i];
        if (t.Kind() == TokenKind::Open || t.Kind() == TokenKind::Close) {
          finishCollecting();
          continue;
        }
        ++i;
        if (t.Kind() == TokenKind::Quoted) {
          if (hasName) name += ' ';
          name.append(Unquoted(t));
          hasName = true;
        } else {
          text += ' ';
          t.AppendTo(text);
        }
      }
    }
    if (collecting) finishCollecting();
  } catch (...) {
    status.Set(CreatingText(lastLeft));
    throw;
  }
  if (n > 0) status.Set(CreatingText(lastLeft));
  writer.Finish();
}

std::string DocumentText(StatusLine& status, const TokenList& tokens) {
  std::string out;
  WriteDocument(status, tokens, [&](std::string_view bytes) { out.append(bytes); });
  return out;
}

void TextToXML(StatusLine& status, const std::string& xmlPath, TokenList& tokens,
               OutputBatch& batch) {
  PatientFile file(batch, xmlPath);
  WriteDocument(status, tokens, [&](std::string_view bytes) { file.Write(bytes); });
  tokens.Clear();
  std::string saving = "Saving XML file : ";
  saving += xmlPath;
  status.Set(saving);
  file.Commit();
}

void TextToXML(StatusLine& status, const std::string& xmlPath, TokenList& tokens) {
  OutputBatch batch;
  TextToXML(status, xmlPath, tokens, batch);
  batch.CommitAll();
}

}  // namespace velmora::pcad
