#pragma once

#include <string>
#include <string_view>

namespace velmora::output {

// Where a writer puts its text: it appends to Text() or hands pieces to Put
// (by default appended to Text()) and calls Step() after each record, so a
// file sink can hand the text on in pieces.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual std::string& Text() = 0;
  virtual void Put(std::string_view text) { Text().append(text); }
  virtual void Step() {}
};

// A sink that keeps the whole text in a string (tests, fuzzing).
class StringSink : public TextSink {
 public:
  std::string& Text() override { return mText; }

 private:
  std::string mText;
};

}  // namespace velmora::output
