#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "app/ArchivePlan.h"

namespace velmora::app {

// The outputs of files converted at once, decided in the order the files were
// given: of two that would write one file, the earlier one writes it and the
// later one is refused, whatever the timing. A schematic finds some of its
// outputs (its sheet files) only once converted, so a later file's outputs
// are decided only when every earlier schematic has been.
class OrderedClaims {
 public:
  explicit OrderedClaims(const std::vector<ArchiveEntry>& entries);

  // For the checkOutputs of entries[index], its outputs about to be put in
  // place: waits for the earlier schematics, then says why they may not be
  // (one of them is planned by an earlier entry or written by one already
  // decided), or nothing, the outputs being then index's.
  std::string Claim(std::size_t index, const std::vector<std::string>& outputs);
  // entries[index] has ended (decided, failed, refused or interrupted).
  void Settle(std::size_t index);

 private:
  void SettleLocked(std::size_t index);
  // Moves mDecidedBelow past what has settled, waking the waiting claims.
  void Advance();

  const std::vector<ArchiveEntry>& mEntries;
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<bool> mSettled;
  // Every entry below this one has settled or finds no output once converted.
  std::size_t mDecidedBelow = 0;
  OutputClaims mClaims;
};

}  // namespace velmora::app
