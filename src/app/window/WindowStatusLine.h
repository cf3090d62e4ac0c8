#pragma once

#include <functional>
#include <string_view>

#include "pcad/StatusLine.h"

namespace velmora::app {

// The status line of one conversion run from the window: hands every shown text
// to a sink on the converting thread (the window posts it to its status bar).
// One per conversion, since a cancelled status line stays cancelled.
class WindowStatusLine : public pcad::StatusLine {
 public:
  explicit WindowStatusLine(std::function<void(std::string_view)> sink) : mSink(std::move(sink)) {}

 protected:
  void Show(std::string_view text) override { mSink(text); }

 private:
  std::function<void(std::string_view)> mSink;
};

}  // namespace velmora::app
