#pragma once

#include <string>

namespace velmora::kicad::pcb {

// Where a native board writer puts its text: it appends to Text() and calls
// Step() after each item, so a file sink can hand the text on in pieces.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual std::string& Text() = 0;
  virtual void Step() {}
};

// A sink that keeps the whole text in a string (tests, fuzzing).
class StringSink : public TextSink {
 public:
  std::string& Text() override { return mText; }

 private:
  std::string mText;
};

}  // namespace velmora::kicad::pcb
