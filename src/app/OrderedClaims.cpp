/*
 * Makes converting threads wait their turn, so that conflicts over output files are decided in
 * input order, under one mutex.
 */
#include "app/OrderedClaims.h"

#include <algorithm>

namespace velmora::app {

namespace {

// Only the schematic side writes files it did not plan: the sheet files.
bool MayOutgrowItsPlan(const ArchiveEntry& entry) {
  return std::find(entry.sides.begin(), entry.sides.end(), Side::Schematic) != entry.sides.end();
}

}  // namespace

// Keeps a reference to entries, which must outlive this object. Entries that are not converted
// start settled, as they would otherwise hold back later claims.
OrderedClaims::OrderedClaims(const std::vector<ArchiveEntry>& entries)
    : mEntries(entries), mSettled(entries.size(), false), mClaims(ClaimedOutputs(entries)) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].state != ArchiveEntry::State::Convert) mSettled[i] = true;
  }
  Advance();
}

std::string OrderedClaims::Claim(std::size_t index, const std::vector<std::string>& outputs) {
  std::unique_lock lock(mMutex);
  mChanged.wait(lock, [&] { return mDecidedBelow >= index; });
  std::string reason = ClaimedConflict(mEntries, index, outputs, mClaims, index);
  if (reason.empty()) AddClaims(mClaims, index, outputs);
  // A refused entry settles too, or later claims would wait for it forever.
  SettleLocked(index);
  return reason;
}

void OrderedClaims::Settle(std::size_t index) {
  std::lock_guard lock(mMutex);
  SettleLocked(index);
}

void OrderedClaims::SettleLocked(std::size_t index) {
  mSettled[index] = true;
  Advance();
}

void OrderedClaims::Advance() {
  const std::size_t before = mDecidedBelow;
  // With schematic, board, schematic, board, settling entry 0 moves the mark to 2: claims 1 and 2
  // may go on, claim 3 still waits.
  while (mDecidedBelow < mEntries.size() &&
         (mSettled[mDecidedBelow] || !MayOutgrowItsPlan(mEntries[mDecidedBelow]))) {
    ++mDecidedBelow;
  }
  if (mDecidedBelow != before) mChanged.notify_all();
}

}  // namespace velmora::app
