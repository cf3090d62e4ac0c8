#include "pcad/Diagnostics.h"

#include "pcad/MessageText.h"

namespace velmora::pcad {

void CollectingDiagnostics::Warning(std::string message) {
  std::lock_guard lock(mMutex);
  mMessages.push_back(NeedsPrintable(message) ? Printable(message) : std::move(message));
}

std::vector<std::string> CollectingDiagnostics::Messages() const {
  std::lock_guard lock(mMutex);
  return mMessages;
}

}  // namespace velmora::pcad
