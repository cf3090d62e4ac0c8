#include "pcad/TextToXML.h"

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

class FileWriter : public pugi::xml_writer {
 public:
  explicit FileWriter(OutputFile& file) : mFile(file) {}
  void write(const void* data, std::size_t size) override {
    mFile.Write({static_cast<const char*>(data), size});
  }

 private:
  OutputFile& mFile;
};

std::string CreatingText(std::size_t left) {
  std::string s = "Creating XML file : ";
  AppendInt(s, static_cast<std::int64_t>(left));
  return s;
}

// The quoted token without its first and last character.
std::string_view Unquoted(const Token& t) {
  return t.Size() < 2 ? std::string_view() : std::string_view(t.Data() + 1, t.Size() - 2);
}

}  // namespace

bool IsValidElementName(std::string_view name) {
  if (name.empty() || !IsNameStart(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name) {
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void BuildDocument(StatusLine& status, const TokenList& list, pugi::xml_document& document) {
  const std::vector<Token>& tokens = list.Tokens();
  const std::size_t n = tokens.size();
  pugi::xml_node root = document.append_child(RootElementName);
  pugi::xml_node current = root;
  bool collecting = false;
  std::string text, name, encoded, tokenText;
  bool hasName = false;
  std::size_t lastLeft = 0;

  // Ends the collecting state: the gathered words become the element's text and
  // the gathered quoted strings its "Name" attribute.
  // Sets a text or attribute value in the document's character set.
  const auto setValue = [&](auto target, std::string_view bytes) {
    encoded.clear();
    AppendDocumentText(encoded, bytes);
    target.set_value(encoded.data(), encoded.size());
  };
  const auto finishCollecting = [&] {
    if (!text.empty()) setValue(current.append_child(pugi::node_pcdata), text);
    if (hasName) setValue(current.append_attribute("Name"), name);
    collecting = false;
  };

  std::size_t i = 0;
  try {
    while (i < n) {
      if (!collecting) {
        lastLeft = n - i;
        status.Update([&] { return CreatingText(lastLeft); });
        const Token& t = tokens[i++];
        if (t.Kind() == TokenKind::Close) {
          // A surplus close marker at the root is ignored.
          if (current != root) current = current.parent();
        } else if (t.Kind() == TokenKind::Open) {
          if (i == n) break;  // an open marker as the very last token is ignored
          const Token& keyword = tokens[i++];
          tokenText.clear();
          keyword.AppendTo(tokenText);
          if (!IsValidElementName(tokenText)) {
            throw Error("line " + std::to_string(keyword.Line()) + ": " + Quoted(keyword.View()) +
                        " cannot be a list keyword (a keyword begins with a letter or \"_\")");
          }
          encoded.clear();
          AppendDocumentText(encoded, tokenText);
          current = current.append_child(encoded.c_str());
          collecting = true;
          text.clear();
          name.clear();
          hasName = false;
        } else {
          std::string_view bytes;
          if (t.Kind() == TokenKind::Quoted) {
            bytes = Unquoted(t);
          } else {
            tokenText.clear();
            t.AppendTo(tokenText);
            bytes = tokenText;
          }
          pugi::xml_node value = current.append_child("value");
          if (!bytes.empty()) setValue(value.append_child(pugi::node_pcdata), bytes);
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
}

void TextToXML(StatusLine& status, const std::string& xmlPath, TokenList& tokens,
               OutputBatch& batch) {
  pugi::xml_document document;
  BuildDocument(status, tokens, document);
  tokens.Clear();
  std::string saving = "Saving XML file : ";
  saving += xmlPath;
  status.Set(saving);
  OutputFile file(batch, xmlPath);
  FileWriter writer(file);
  document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  file.Write("\n");
  file.Commit();
}

void TextToXML(StatusLine& status, const std::string& xmlPath, TokenList& tokens) {
  OutputBatch batch;
  TextToXML(status, xmlPath, tokens, batch);
  batch.CommitAll();
}

}  // namespace velmora::pcad
