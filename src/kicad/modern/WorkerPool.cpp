#include "kicad/modern/WorkerPool.h"

#include <algorithm>
#include <system_error>

#include "pcad/ParallelFor.h"

namespace velmora::kicad {

WorkerPool::WorkerPool(unsigned threads) {
  threads = pcad::ThreadCount(threads);
  mThreads = threads;
  if (threads < 2) return;
  // The helpers are started by a thread of their own, so that the caller goes
  // on at once (starting a dozen threads takes half a millisecond); a Run
  // before they are all up shares its work among those that are.
  mHelpers.reserve(threads - 1);  // so that adding one never throws
  try {
    mStarter = std::thread([this, threads] {
      for (unsigned t = 1; t < threads; ++t) {
        {
          const std::lock_guard<std::mutex> lock(mMutex);
          if (mStop) return;
        }
        // Started without the lock, so that runs meanwhile are not held up.
        std::thread helper;
        try {
          helper = std::thread([this] { Help(); });
        } catch (const std::system_error&) {
          return;  // fewer threads than asked for: the ones there are share the work
        }
        const std::lock_guard<std::mutex> lock(mMutex);
        mHelpers.push_back(std::move(helper));
      }
    });
  } catch (const std::system_error&) {
    // No thread to spare: the caller does all the work.
  }
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    mStop = true;
  }
  if (mStarter.joinable()) mStarter.join();
  mWake.notify_all();
  for (std::thread& helper : mHelpers) helper.join();
}

void WorkerPool::Run(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (mThreads < 2 || count < 2) {
    for (std::size_t k = 0; k < count; ++k) work(k);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    mWork = &work;
    mCount = count;
    mNext = 0;
    ++mJob;
  }
  mWake.notify_all();
  for (std::size_t k; (k = mNext++) < count;) work(k);
  // Only the helpers that joined are waited for: one the system has not woken
  // yet (on a busy machine) finds the work gone and sleeps on.
  std::unique_lock<std::mutex> lock(mMutex);
  mWork = nullptr;
  mDone.wait(lock, [&] { return mBusy == 0; });
}

void WorkerPool::Help() {
  std::unique_lock<std::mutex> lock(mMutex);
  std::uint64_t done = 0;
  for (;;) {
    mWake.wait(lock, [&] { return mStop || (mJob != done && mWork); });
    if (mStop) return;
    done = mJob;
    const std::function<void(std::size_t)>& work = *mWork;
    const std::size_t count = mCount;
    ++mBusy;
    lock.unlock();
    for (std::size_t k; (k = mNext++) < count;) work(k);
    lock.lock();
    --mBusy;
    mDone.notify_all();
  }
}

}  // namespace velmora::kicad
