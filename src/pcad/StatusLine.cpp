/*
 * Shows progress text at a limited rate and turns a cancel request into a thrown Cancelled. Set
 * always shows its text and restarts the interval, while Update goes through Due, which checks for
 * cancellation before it looks at the clock.
 */
#include "pcad/StatusLine.h"

#include "pcad/MessageText.h"

namespace velmora::pcad {

namespace {
constexpr auto kInterval = std::chrono::milliseconds(33);
}

void StatusLine::Set(std::string_view text) {
  mLastShown = std::chrono::steady_clock::now();
  ShowPrintable(text);
}

void StatusLine::ShowPrintable(std::string_view text) {
  // One line of text: a name of any length from the file is cut.
  constexpr std::size_t kMaxLength = 1024;
  const std::string_view shown = text.substr(0, kMaxLength);
  // Text that is short enough and already printable is passed on without a copy.
  if (shown.size() == text.size() && !NeedsPrintable(text)) {
    Show(text);
    return;
  }
  std::string printable = Printable(shown);
  if (shown.size() < text.size()) printable += "...";
  Show(printable);
}

void StatusLine::ThrowIfCancelled() const {
  if (mCancelled.load(std::memory_order_relaxed) || StopRequested()) throw Cancelled{};
}

bool StatusLine::Due() {
  ThrowIfCancelled();
  const auto now = std::chrono::steady_clock::now();
  if (now - mLastShown < kInterval) return false;
  mLastShown = now;
  return true;
}

}  // namespace velmora::pcad
