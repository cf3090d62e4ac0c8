/*
 * Formats and draws the progress bar of a run. Current and Done update the shared counters under
 * one mutex and then call DrawIfDue, which limits the redraw rate and passes the line from
 * ProgressLine to the terminal.
 */
#include "cli/ArchiveProgress.h"

#include <cstdio>

namespace velmora::cli {

namespace {

// Rounds to the nearest second first, so 59.6 gives "1:00"; 3725 gives "1:02:05".
std::string Clock(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  }
  return text;
}

}  // namespace

std::string ProgressLine(std::size_t filesDone, std::size_t files, std::uintmax_t bytesDone,
                         std::uintmax_t bytes, double elapsed, std::string_view current,
                         std::size_t width) {
  // Bytes decide the share; when they total zero the file count does, and with no files the bar is
  // full.
  const double share = bytes > 0   ? double(bytesDone) / double(bytes)
                       : files > 0 ? double(filesDone) / double(files)
                                   : 1.0;
  constexpr int kBar = 12;
  // Truncates, so the last cell fills only at a share of 1: 0.99 * 12 gives 11.
  const int filled = static_cast<int>(share * kBar);
  std::string bar = "[" + std::string(filled, '#') + std::string(kBar - filled, '.') + "]";
  // Remaining time from the bytes converted so far, the best measure of work.
  const std::string left = share > 0 && share < 1 ? Clock(elapsed * (1 - share) / share) : "--:--";
  char counts[160];
  std::snprintf(counts, sizeof counts, " %zu/%zu files, %.1f/%.1f MB, %s, %s left: ", filesDone,
                files, double(bytesDone) / 1e6, double(bytes) / 1e6, Clock(elapsed).c_str(),
                left.c_str());
  std::string line = bar + counts;
  if (line.size() < width) {
    // The file's name is cut from the front: its end names it best.
    const std::size_t room = width - line.size();
    // With room for 10, a longer name becomes "..." and its last 7 characters; with 3 or less it
    // is left out.
    line += current.size() <= room ? std::string(current)
            : room > 3             ? "..." + std::string(current.substr(current.size() - room + 3))
                                   : "";
  }
  return line;
}

ArchiveProgress::ArchiveProgress(Terminal& terminal, std::size_t files, std::uintmax_t bytes)
    : mTerminal(terminal), mFiles(files), mBytes(bytes), mStart(std::chrono::steady_clock::now()) {}

void ArchiveProgress::Current(const std::string& file) {
  std::lock_guard lock(mMutex);
  mCurrent = file;
  DrawIfDue(false);
}

void ArchiveProgress::Done(std::uintmax_t bytes) {
  std::lock_guard lock(mMutex);
  ++mFilesDone;
  mBytesDone += bytes;
  // The last file forces a draw, or the 100 ms limit could leave the bar short of complete.
  DrawIfDue(mFilesDone == mFiles);
}

// Expects the caller to hold mMutex, since it reads the counters and writes mLastDrawn.
void ArchiveProgress::DrawIfDue(bool force) {
  if (!mTerminal.ShowsLine()) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - mLastDrawn < std::chrono::milliseconds(100)) return;
  mLastDrawn = now;
  const double elapsed = std::chrono::duration<double>(now - mStart).count();
  mTerminal.Draw(ProgressLine(mFilesDone, mFiles, mBytesDone, mBytes, elapsed, mCurrent,
                              Terminal::Width() - 1));
}

}  // namespace velmora::cli
