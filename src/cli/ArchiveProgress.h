#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "cli/Terminal.h"

namespace velmora::cli {

// The one progress bar of an archive run: files done of total, bytes, elapsed
// and remaining time, and the file being converted. Safe to call from any
// thread; redraws at most about 10 times a second.
class ArchiveProgress {
 public:
  ArchiveProgress(Terminal& terminal, std::size_t files, std::uintmax_t bytes);

  void Current(const std::string& file);
  void Done(std::uintmax_t bytes);

 private:
  void DrawIfDue(bool force);

  Terminal& mTerminal;
  std::mutex mMutex;
  const std::size_t mFiles;
  const std::uintmax_t mBytes;
  std::size_t mFilesDone = 0;
  std::uintmax_t mBytesDone = 0;
  std::string mCurrent;
  const std::chrono::steady_clock::time_point mStart;
  std::chrono::steady_clock::time_point mLastDrawn{};
};

// The bar's line for the given counts and times, fitted to width columns.
std::string ProgressLine(std::size_t filesDone, std::size_t files, std::uintmax_t bytesDone,
                         std::uintmax_t bytes, double elapsed, std::string_view current,
                         std::size_t width);

}  // namespace velmora::cli
