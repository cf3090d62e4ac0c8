#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "output/OutputFile.h"

namespace velmora::output {

// An output file written on a thread of its own: Put gathers the text into
// blocks of about 1 MB that the thread writes in order, so that the caller
// formats the next text while the last is on its way to the disk. A few
// blocks are in flight at most (Put waits for one to come free), and they are
// reused, so that a large file costs no fresh memory per block. A failed
// write throws Error naming the file from a later Put or from Commit.
class BackgroundTextFile {
 public:
  BackgroundTextFile(OutputBatch& batch, std::string path);
  // Stops the thread; the file is removed unless committed.
  ~BackgroundTextFile();
  BackgroundTextFile(const BackgroundTextFile&) = delete;
  BackgroundTextFile& operator=(const BackgroundTextFile&) = delete;

  void Put(std::string_view text);
  // Waits for every block to be written, then commits the file (OutputFile::Commit).
  void Commit();

 private:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  static constexpr std::size_t kBlocksInFlight = 4;
  static constexpr std::uint64_t kReserveAhead = std::uint64_t{8} << 20;
  // Queues the block being filled and takes a free one (waiting for it).
  void HandOver();
  void WriteBlocks();
  void Stop();

  OutputFile mFile;
  std::string mBlock;  // being filled by Put
  std::mutex mMutex;
  std::condition_variable mWake;     // a block queued, or the end
  std::condition_variable mFreed;    // a block written
  std::vector<std::string> mQueued;  // in the order to write, the first one next
  std::size_t mNext = 0;             // the index in mQueued of the next block to write
  std::vector<std::string> mFree;
  std::size_t mBlocks = 0;  // blocks made so far
  std::exception_ptr mFailure;
  bool mEnd = false;
  // Bytes written by the thread, and how far room is set aside for them.
  std::uint64_t mWritten = 0;
  std::uint64_t mReservedTo = 0;
  std::thread mThread;
};

}  // namespace velmora::output
