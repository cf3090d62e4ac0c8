/*
 * Text gathers in one block on the caller's side, and each full block goes through a queue to a
 * thread that writes it and hands the emptied string back for refilling. The mutex guards the
 * queue, the free blocks, the end flag and the setting of the failure. Once the thread runs, it
 * alone touches the file until Stop has joined it.
 */
#include "output/BackgroundTextFile.h"

#include <system_error>
#include <utility>

namespace velmora::output {

BackgroundTextFile::BackgroundTextFile(OutputBatch& batch, std::string path)
    : mFile(batch, std::move(path)) {
  // Put appends before it checks the size, so a block overshoots by its last text; the spare
  // quarter takes that without reallocating.
  mBlock.reserve(kBlockSize + kBlockSize / 4);
  mBlocks = 1;
}

BackgroundTextFile::~BackgroundTextFile() {
  {
    // Not committed: what is still queued is not worth writing.
    const std::lock_guard<std::mutex> lock(mMutex);
    mQueued.clear();
    mNext = 0;
  }
  Stop();
}

void BackgroundTextFile::Put(std::string_view text) {
  mBlock.append(text);
  if (mBlock.size() >= kBlockSize) HandOver();
}

void BackgroundTextFile::HandOver() {
  // The thread starts with the first full block: a small file is written at Commit.
  if (!mThread.joinable()) {
    try {
      mThread = std::thread([this] { WriteBlocks(); });
    } catch (const std::system_error&) {
      // Order holds: without a thread, nothing earlier is queued. The next full block tries to
      // start one again.
      mFile.Write(mBlock);  // no thread to spare: written here
      mBlock.clear();
      return;
    }
  }
  std::unique_lock<std::mutex> lock(mMutex);
  if (mFailure) std::rethrow_exception(mFailure);
  mQueued.push_back(std::move(mBlock));
  mWake.notify_one();
  // The constructor's block counts as the first, so at most three more are made here; after that a
  // block must come back.
  if (mFree.empty() && mBlocks < kBlocksInFlight) {
    ++mBlocks;
    lock.unlock();
    mBlock = std::string();
    mBlock.reserve(kBlockSize + kBlockSize / 4);
    return;
  }
  mFreed.wait(lock, [this] { return !mFree.empty() || mFailure; });
  if (mFailure) std::rethrow_exception(mFailure);
  mBlock = std::move(mFree.back());
  mFree.pop_back();
}

void BackgroundTextFile::WriteBlocks() {
  std::unique_lock<std::mutex> lock(mMutex);
  for (;;) {
    mWake.wait(lock, [this] { return mNext < mQueued.size() || mEnd; });
    // The end counts only once the queue is drained, so Stop loses no queued block.
    if (mNext == mQueued.size()) return;  // the end, all written
    std::string block = std::move(mQueued[mNext++]);
    if (mNext == mQueued.size()) {
      mQueued.clear();
      mNext = 0;
    }
    lock.unlock();
    try {
      if (!mFailure) {
        // Room is set aside a few blocks ahead of the writing.
        if (mWritten + block.size() > mReservedTo) {
          mFile.Reserve(mReservedTo, kReserveAhead);
          mReservedTo += kReserveAhead;
        }
        mFile.Write(block);
        mWritten += block.size();
      }
    } catch (...) {
      lock.lock();
      mFailure = std::current_exception();
      mFreed.notify_all();
      continue;
    }
    block.clear();
    lock.lock();
    mFree.push_back(std::move(block));
    mFreed.notify_one();
  }
}

void BackgroundTextFile::Stop() {
  if (!mThread.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    mEnd = true;
  }
  mWake.notify_one();
  mThread.join();
}

void BackgroundTextFile::Commit() {
  if (!mThread.joinable()) {
    mFile.Write(mBlock);
    mFile.Commit();
    return;
  }
  if (!mBlock.empty()) {
    const std::lock_guard<std::mutex> lock(mMutex);
    mQueued.push_back(std::move(mBlock));
  }
  Stop();
  if (mFailure) std::rethrow_exception(mFailure);
  mFile.Commit();
}

}  // namespace velmora::output
