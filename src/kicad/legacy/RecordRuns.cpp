#include "kicad/legacy/RecordRuns.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "pcad/ParallelFor.h"

namespace velmora::kicad::legacy {

namespace {

// Items per run: enough to make a text worth a thread's while, few enough to
// share a section out among the threads.
constexpr std::size_t kRunItems = 512;

// The runs of one section: each formatted by whichever helper takes it next,
// and handed on once done.
class Runs {
 public:
  Runs(std::size_t count, const std::function<void(std::size_t, std::string&)>& write)
      : mCount(count),
        mWrite(write),
        mTexts((count + kRunItems - 1) / kRunItems),
        mFailures(mTexts.size()),
        mDone(mTexts.size(), 0) {}

  std::size_t Size() const { return mTexts.size(); }

  // Formats runs until none is left or the hand-over has stopped.
  void Format() {
    for (std::size_t k; !mStop && (k = mNext++) < mTexts.size();) {
      try {
        const std::size_t end = std::min(mCount, (k + 1) * kRunItems);
        for (std::size_t i = k * kRunItems; i < end; ++i) mWrite(i, mTexts[k]);
      } catch (...) {
        mFailures[k] = std::current_exception();
      }
      {
        const std::lock_guard lock(mMutex);
        mDone[k] = 1;
      }
      mReady.notify_all();
    }
  }

  // Waits for run k; its text, or what formatting it threw.
  std::string& Take(std::size_t k) {
    std::unique_lock lock(mMutex);
    mReady.wait(lock, [&] { return mDone[k] != 0; });
    if (mFailures[k]) std::rethrow_exception(mFailures[k]);
    return mTexts[k];
  }

  void Stop() { mStop = true; }

 private:
  const std::size_t mCount;
  const std::function<void(std::size_t, std::string&)>& mWrite;
  std::vector<std::string> mTexts;
  std::vector<std::exception_ptr> mFailures;
  std::vector<char> mDone;
  std::atomic<std::size_t> mNext{0};
  std::atomic<bool> mStop{false};
  std::mutex mMutex;
  std::condition_variable mReady;
};

}  // namespace

void WriteRecordRuns(output::TextSink& sink, std::size_t count, unsigned threads,
                     const std::function<void(std::size_t item, std::string& out)>& write) {
  threads = pcad::ThreadCount(threads);
  if (threads < 2 || count <= kRunItems) {
    for (std::size_t i = 0; i < count; ++i) {
      write(i, sink.Text());
      sink.Step();
    }
    return;
  }
  Runs runs(count, write);
  // This thread hands the texts on; the helpers format them.
  std::vector<std::thread> helpers;
  const std::size_t wanted = std::min<std::size_t>(threads - 1, runs.Size());
  try {
    for (std::size_t t = 0; t < wanted; ++t) helpers.emplace_back([&runs] { runs.Format(); });
  } catch (const std::system_error&) {
    // Fewer helpers than asked for: the ones there are share the runs.
  }
  if (helpers.empty()) {
    runs.Format();  // no thread to spare: formatted here, then handed on
  }
  std::exception_ptr failure;
  try {
    for (std::size_t k = 0; k < runs.Size(); ++k) {
      std::string& text = runs.Take(k);
      sink.Put(text);
      std::string().swap(text);
    }
  } catch (...) {
    failure = std::current_exception();
    runs.Stop();
  }
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace velmora::kicad::legacy
