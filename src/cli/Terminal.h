#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace velmora::cli {

// The terminal of velmora-cli: one updating line (when shown) and the lines
// that stand, written from any thread so that they never mix.
class Terminal {
 public:
  explicit Terminal(bool showLine) : mShowLine(showLine) {}

  bool ShowsLine() const { return mShowLine; }
  // Replaces the updating line (cut to the terminal's width); nothing when not shown.
  void Draw(std::string_view line);
  // A line that stands, on stdout or stderr; the updating line is drawn again
  // at its next Draw.
  void Print(const std::string& line, bool toErr);
  // Asks a yes/no question on stderr and reads the answer from stdin.
  bool Ask(const std::string& file, const std::string& caption, const std::string& text);
  // Clears the updating line.
  void Close();

  // Columns of the terminal on stdout; 80 when unknown.
  static std::size_t Width();

 private:
  void ClearLine();

  std::mutex mMutex;
  bool mShowLine;
  bool mDrawn = false;
};

}  // namespace velmora::cli
