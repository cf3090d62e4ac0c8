#include "pcad/StatusLine.h"

namespace velmora::pcad {

namespace {
constexpr auto kInterval = std::chrono::milliseconds(33);
}

void StatusLine::Set(std::string_view text) {
  mLastShown = std::chrono::steady_clock::now();
  Show(text);
}

bool StatusLine::Due() {
  if (mCancelled.load(std::memory_order_relaxed)) throw Cancelled{};
  const auto now = std::chrono::steady_clock::now();
  if (now - mLastShown < kInterval) return false;
  mLastShown = now;
  return true;
}

}  // namespace velmora::pcad
