#pragma once

// A small reader of KiCad s-expression files for the tests: lists, bare atoms
// and quoted strings (with KiCad's escapes), enough to walk a written board.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testsupport {

struct SExpr {
  std::string atom;  // a bare token or a string's text; empty for a list
  bool isString = false;
  std::vector<SExpr> items;  // a list's items; items[0] is its token

  bool IsList() const { return atom.empty() && !isString; }
  const std::string& Token() const {
    static const std::string none;
    return IsList() && !items.empty() ? items[0].atom : none;
  }
  // The first child list of that token, or null.
  const SExpr* Child(std::string_view token) const {
    for (const SExpr& item : items) {
      if (item.Token() == token) return &item;
    }
    return nullptr;
  }
  std::vector<const SExpr*> Children(std::string_view token) const {
    std::vector<const SExpr*> out;
    for (const SExpr& item : items) {
      if (item.Token() == token) out.push_back(&item);
    }
    return out;
  }
  // The text of item i (a string or an atom), empty when missing.
  std::string Text(std::size_t i) const { return i < items.size() ? items[i].atom : std::string(); }
};

// Parses the first list of text; a malformed text gives what was read so far.
inline SExpr ParseSExpr(std::string_view text) {
  std::size_t at = 0;
  std::vector<SExpr> stack(1);
  while (at < text.size()) {
    const char c = text[at];
    if (c == '(') {
      stack.emplace_back();
      ++at;
    } else if (c == ')') {
      SExpr done = std::move(stack.back());
      stack.pop_back();
      if (stack.empty()) return done;
      stack.back().items.push_back(std::move(done));
      if (stack.size() == 1) return stack.back().items.back();
      ++at;
    } else if (c == '"') {
      SExpr s;
      s.isString = true;
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) {
          ++at;
          s.atom += text[at] == 'n' ? '\n' : text[at];
        } else {
          s.atom += text[at];
        }
      }
      ++at;
      stack.back().items.push_back(std::move(s));
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++at;
    } else {
      SExpr s;
      while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\n' &&
             text[at] != '(' && text[at] != ')') {
        s.atom += text[at++];
      }
      stack.back().items.push_back(std::move(s));
    }
  }
  return stack.back().items.empty() ? SExpr{} : stack.back().items.front();
}

}  // namespace velmora::testsupport
