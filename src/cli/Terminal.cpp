/*
 * Keeps one redrawn status line apart from the lines that stand. Every method that writes for a
 * caller takes the mutex, and Print, Ask and Close erase the drawn line first. ClearLine takes no
 * lock itself: it must run with the mutex held, and locking it again there would deadlock.
 */
#include "cli/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>

namespace velmora::cli {

namespace {

// text with its control characters as spaces: a file name or message holding
// an escape sequence must not drive the terminal.
std::string Neutralised(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return shown;
}

}  // namespace

void Terminal::Draw(std::string_view line) {
  std::lock_guard lock(mMutex);
  if (!mShowLine) return;
  // One column stays free so that the cursor does not wrap to a row that \r cannot undo: 80
  // columns take at most 79 bytes.
  const std::string shown = Neutralised(line.substr(0, Width() > 1 ? Width() - 1 : 1));
  std::cout << "\r\x1b[K" << shown << std::flush;
  mDrawn = true;
}

void Terminal::Print(const std::string& line, bool toErr) {
  std::lock_guard lock(mMutex);
  ClearLine();
  (toErr ? std::cerr : std::cout) << Neutralised(line) << '\n' << std::flush;
}

bool Terminal::Ask(const std::string& file, const std::string& caption, const std::string& text) {
  std::lock_guard lock(mMutex);
  ClearLine();
  std::cerr << Neutralised(file + ": " + caption + ": " + text) << " [y/N] " << std::flush;
  std::string answer;
  // End of input counts as no.
  if (!std::getline(std::cin, answer)) return false;
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

void Terminal::Close() {
  std::lock_guard lock(mMutex);
  ClearLine();
}

std::size_t Terminal::Width() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void Terminal::ClearLine() {
  if (mDrawn) std::cout << "\r\x1b[K" << std::flush;
  mDrawn = false;
}

}  // namespace velmora::cli
