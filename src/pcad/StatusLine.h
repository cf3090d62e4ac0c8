#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::pcad {

// The one line of progress text a conversion shows. Stages call Set for their
// fixed texts and Update for texts set once per line or token; Update formats
// and shows a text only about 30 times a second, so per-token progress costs a
// counter increment. A stage that fails or ends inside such a loop calls Set
// with its last text, so the text left standing is always exact.
class StatusLine {
 public:
  virtual ~StatusLine() = default;

  // Shows text at once.
  void Set(std::string_view text);

  // Shows make() when the last text is older than the throttle interval.
  // Throws Cancelled when Cancel was called (from any thread).
  template <class MakeText>
  void Update(MakeText&& make) {
    if (++mCalls % kCallsPerClockCheck != 0) return;
    if (Due()) ShowPrintable(make());
  }

  // The same as count calls of Update, the k-th (from 0) with make(k), for a
  // loop that does nothing else: only the calls that look at the clock are
  // made.
  template <class MakeText>
  void UpdateMany(std::size_t count, MakeText&& make) {
    for (std::size_t k = 0; k < count;) {
      // Calls up to and including the next one that looks at the clock.
      const std::uint32_t toCheck = kCallsPerClockCheck - mCalls % kCallsPerClockCheck;
      if (count - k < toCheck) {
        mCalls += static_cast<std::uint32_t>(count - k);
        return;
      }
      mCalls += toCheck;
      k += toCheck;
      if (Due()) ShowPrintable(make(k - 1));
    }
  }

  // For loops that show no text of their own: throws Cancelled as Update does.
  void Poll() {
    if (++mCalls % kCallsPerClockCheck == 0) ThrowIfCancelled();
  }

  // Asks the running conversion to stop at its next Update or Poll.
  void Cancel() { mCancelled.store(true); }

  struct Cancelled {};

 protected:
  // Receives every text that is shown, made Printable and cut after 1024
  // characters; called on the converting thread.
  virtual void Show(std::string_view text) = 0;
  // A stop asked for from outside (a signal), looked at as often as Cancel.
  virtual bool StopRequested() const { return false; }

 private:
  static constexpr std::uint32_t kCallsPerClockCheck = 512;
  bool Due();
  void ThrowIfCancelled() const;
  void ShowPrintable(std::string_view text);

  std::uint32_t mCalls = 0;
  std::chrono::steady_clock::time_point mLastShown{};
  std::atomic<bool> mCancelled{false};
};

// A status line that shows nothing (tests, benchmarks).
class SilentStatusLine : public StatusLine {
 protected:
  void Show(std::string_view) override {}
};

// A status line that keeps the last text shown (tests).
class RecordingStatusLine : public StatusLine {
 public:
  const std::string& Last() const { return mLast; }

 protected:
  void Show(std::string_view text) override { mLast.assign(text); }

 private:
  std::string mLast;
};

}  // namespace velmora::pcad
