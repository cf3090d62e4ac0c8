/*
 * Warning makes a message printable before Receive gets it; the collecting subclass locks its list
 * for each access and returns a copy.
 */
#include "pcad/Diagnostics.h"

#include "pcad/MessageText.h"

namespace velmora::pcad {

void Diagnostics::Warning(std::string message) {
  Receive(NeedsPrintable(message) ? Printable(message) : std::move(message));
}

void CollectingDiagnostics::Receive(std::string message) {
  std::lock_guard lock(mMutex);
  mMessages.push_back(std::move(message));
}

std::vector<std::string> CollectingDiagnostics::Messages() const {
  std::lock_guard lock(mMutex);
  return mMessages;
}

}  // namespace velmora::pcad
