/*
 * Walks a P-CAD token list once and builds a pugixml tree from it, one element per parenthesised
 * list, then saves that tree to a string. The walk has two states: right after a list's keyword it
 * collects bare atoms as text and quoted strings as a Name attribute, and from the first nested or
 * closing parenthesis on, later atoms become separate children. Both states share the current node
 * and a few reused buffers. The builder appends its root to the document it is given, so callers
 * pass an empty one.
 */
#pragma once

// The literal form of the intermediate document builder: the tree built in a
// pugixml document, as the document was made before it was written straight
// from the tokens. The tests hold the fast writer to its saved bytes.
#include <pugixml.hpp>
#include <string>

#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/LoadInputFile.h"
#include "pcad/MessageText.h"
#include "pcad/Numbers.h"
#include "pcad/StatusLine.h"
#include "pcad/TextToXML.h"

namespace velmora::testsupport {

// Builds the document of the tokens; texts are in the document's character set.
inline void BuildReferenceDocument(pcad::StatusLine& status, const pcad::TokenList& list,
                                   pugi::xml_document& document) {
  using pcad::Token;
  using pcad::TokenKind;
  const auto creatingText = [](std::size_t left) {
    std::string s = "Creating XML file : ";
    pcad::AppendInt(s, static_cast<std::int64_t>(left));
    return s;
  };
  // Drops the first and last byte. The size test comes first because Size() - 2 would wrap round
  // for a token shorter than two bytes.
  const auto unquoted = [&](const Token& t) {
    return t.Size() < 2 ? std::string_view() : list.View(t).substr(1, t.Size() - 2);
  };
  const std::vector<Token>& tokens = list.Tokens();
  const std::size_t n = tokens.size();
  pugi::xml_node root = document.append_child(pcad::RootElementName);
  pugi::xml_node current = root;
  bool collecting = false;
  std::string text, name, encoded, tokenText;
  bool hasName = false;
  std::size_t lastLeft = 0;

  // target is a text node or an attribute. All values share the buffer encoded, so nothing may
  // keep a view of it across calls.
  const auto setValue = [&](auto target, std::string_view bytes) {
    encoded.clear();
    pcad::AppendDocumentText(encoded, bytes);
    target.set_value(encoded.data(), encoded.size());
  };
  // Flushes the head of a list into current: (width 10 20) gets the text " 10 20", leading space
  // included. Name is written when a quoted string was seen, even an empty one.
  const auto finishCollecting = [&] {
    if (!text.empty()) setValue(current.append_child(pugi::node_pcdata), text);
    if (hasName) setValue(current.append_attribute("Name"), name);
    collecting = false;
  };

  std::size_t i = 0;
  try {
    while (i < n) {
      if (!collecting) {
        // Counts the token about to be taken, and is kept outside the loop for the final status
        // and the error path.
        lastLeft = n - i;
        status.Update([&] { return creatingText(lastLeft); });
        const Token& t = tokens[i++];
        if (t.Kind() == TokenKind::Close) {
          // A surplus closing parenthesis is ignored, so current never climbs above the root.
          if (current != root) current = current.parent();
        } else if (t.Kind() == TokenKind::Open) {
          // An opening parenthesis as the very last token adds no element.
          if (i == n) break;
          const Token& keyword = tokens[i++];
          tokenText.clear();
          list.AppendTo(keyword, tokenText);
          if (!pcad::IsValidElementName(tokenText)) {
            throw pcad::Error(
                "line " + std::to_string(list.Line(keyword)) + ": " +
                pcad::Quoted(list.View(keyword)) +
                " cannot be a list keyword (a keyword begins with a letter or \"_\")");
          }
          encoded.clear();
          pcad::AppendDocumentText(encoded, tokenText);
          current = current.append_child(encoded.c_str());
          collecting = true;
          text.clear();
          name.clear();
          hasName = false;
        } else {
          std::string_view bytes;
          if (t.Kind() == TokenKind::Quoted) {
            bytes = unquoted(t);
          } else {
            tokenText.clear();
            list.AppendTo(t, tokenText);
            bytes = tokenText;
          }
          // An atom after a nested list: in (text (pt 1 2) "HELLO") the string becomes a value
          // child of text. An empty string still leaves an empty value element.
          pugi::xml_node value = current.append_child("value");
          if (!bytes.empty()) setValue(value.append_child(pugi::node_pcdata), bytes);
        }
      } else {
        const Token& t = tokens[i];
        if (t.Kind() == TokenKind::Open || t.Kind() == TokenKind::Close) {
          // The parenthesis is not consumed here; the next pass handles it in the other state.
          finishCollecting();
          continue;
        }
        ++i;
        if (t.Kind() == TokenKind::Quoted) {
          // Strings are joined by one space: "A" "B" gives "A B". Testing hasName instead of
          // name.empty() keeps the space after an empty first string.
          if (hasName) name += ' ';
          name.append(unquoted(t));
          hasName = true;
        } else {
          text += ' ';
          list.AppendTo(t, text);
        }
      }
    }
    // Tokens that end inside a list's head still leave its text and name.
    if (collecting) finishCollecting();
  } catch (...) {
    status.Set(creatingText(lastLeft));
    throw;
  }
  // With no tokens no count was ever taken, so the status stays as it was.
  if (n > 0) status.Set(creatingText(lastLeft));
}

// The bytes the reference document saves to the .XML file: pugixml's raw UTF-8
// form with its declaration, and a line feed after it.
inline std::string ReferenceDocumentText(const pcad::TokenList& tokens) {
  pcad::SilentStatusLine status;
  pugi::xml_document document;
  BuildReferenceDocument(status, tokens, document);
  // Appends, because pugixml may hand over the document in several pieces.
  struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override {
      text.append(static_cast<const char*>(data), size);
    }
  } writer;
  document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  writer.text += '\n';
  return writer.text;
}

}  // namespace velmora::testsupport
