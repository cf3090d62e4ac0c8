// The steps of SheetConnector that place the pieces, join them into groups
// and label the groups.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "kicad/modern/schematic/SheetConnector.h"
#include "kicad/modern/schematic/WireGeometry.h"

namespace velmora::kicad::schematic {

namespace {

// A group and a net in one key.
std::uint64_t GroupNet(std::uint32_t group, std::uint32_t net) {
  return (static_cast<std::uint64_t>(group) << 32) | net;
}

}  // namespace

// Where each run's pieces go; the junctions of the cuts in order.
void SheetConnector::PlaceRuns() {
  for (WireRun& run : mWireRuns) {
    run.base = mPieceCount;
    mPieceCount += run.wires.size();
    for (std::size_t k = 0; k < run.cuts.size(); ++k) {
      if (run.keepCut[k]) mOut.junctions.push_back(run.cuts[k]);
    }
  }
  mPinBase = mPieceCount;
  mPortBase = mPinBase + mPins.size();
  mItemCount = mPortBase + mSheet.ports.size();
  mOut.wires.resize(mPieceCount);
  mPieceNet.resize(mPieceCount);
  mGroups.Reset(mItemCount);
  mBrings.assign(mItemCount, 0);
}

void SheetConnector::PlaceByShare(const std::vector<PointItem>& points,
                                  const std::vector<std::uint8_t>& shareOf,
                                  RunPoints& placed) const {
  placed.start.assign(mThreads + 1, 0);
  for (const std::uint8_t share : shareOf) ++placed.start[share + 1];
  for (std::size_t t = 0; t < mThreads; ++t) placed.start[t + 1] += placed.start[t];
  std::vector<std::uint32_t> next(placed.start.begin(), placed.start.end() - 1);
  placed.points.resize(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) placed.points[next[shareOf[k]]++] = points[k];
}

// Run r's pieces in place, and its shown net names as labels on their wires;
// its pieces made groups of their own, their points placed by share.
void SheetConnector::PlaceRun(std::size_t r) {
  std::vector<PointItem> points;
  std::vector<std::uint8_t> shareOf;
  WireRun& run = mWireRuns[r];
  std::copy(run.wires.begin(), run.wires.end(), mOut.wires.begin() + run.base);
  std::copy(run.nets.begin(), run.nets.end(), mPieceNet.begin() + run.base);
  points.reserve(2 * run.wires.size());
  shareOf.reserve(2 * run.wires.size());
  for (std::size_t i = run.base; i < run.base + run.wires.size(); ++i) {
    mGroups.Add(static_cast<std::uint32_t>(i));
    NotePoint(points, shareOf, i, mOut.wires[i].segment.start);
    NotePoint(points, shareOf, i, mOut.wires[i].segment.end);
  }
  PlaceByShare(points, shareOf, mPointsOf[r]);
  const auto [begin, end] = RunRange(r);
  for (std::size_t w = begin; w < end; ++w) {
    const std::size_t piece = run.firstPiece[w - begin];
    const design::Wire& wire = mSheet.wires[w];
    if (piece == SIZE_MAX || !wire.showName || wire.net.empty()) continue;
    NetLabel label;
    label.at = OnWire(mWires[w], wire.label.at);
    label.net = wire.net;
    label.shown = &wire.label;
    label.vertical = mWires[w].start.x == mWires[w].end.x;
    run.labels.push_back(label);
    mBrings[run.base + piece] = kLocalNamed;
  }
}

// The pins and ports made groups of their own, their points placed by share
// after the runs'.
void SheetConnector::PlacePinsAndPorts() {
  std::vector<PointItem> points;
  std::vector<std::uint8_t> shareOf;
  points.reserve(mItemCount - mPinBase);
  shareOf.reserve(mItemCount - mPinBase);
  for (std::size_t i = mPinBase; i < mItemCount; ++i) {
    mGroups.Add(static_cast<std::uint32_t>(i));
    NotePoint(points, shareOf, i, PointOf(i));
  }
  for (std::size_t i = mPortBase; i < mItemCount; ++i) mBrings[i] = kGlobalNamed;
  PlaceByShare(points, shareOf, mPointsOf[mRuns]);
}

// Items join where their points meet: share t of the points (by hashed
// point) joins its own.
void SheetConnector::JoinShare(std::size_t t) {
  std::size_t size = 0;
  for (const RunPoints& run : mPointsOf) size += run.start[t + 1] - run.start[t];
  PointTable at(size);
  for (const RunPoints& run : mPointsOf) {
    for (std::size_t k = run.start[t]; k < run.start[t + 1]; ++k) {
      const PointItem& point = run.points[k];
      const auto [firstItem, added] = at.Emplace(point.key, point.item);
      if (!added) mGroups.Join(point.item, static_cast<std::uint32_t>(firstItem), mConcurrent);
    }
  }
}

// Each item of part t with its group and net, sent to the share of its net.
void SheetConnector::SendGroups(std::size_t t) {
  const auto [begin, end] = Part(t, mThreads, mItemCount);
  for (std::size_t i = begin; i < end; ++i) {
    const std::uint32_t net = NetOf(i);
    if (mNames[net].empty()) continue;
    const std::uint32_t group = mGroups.Find(static_cast<std::uint32_t>(i));
    mGroupsOf[t * mThreads + (mConcurrent ? Share(net, mThreads) : 0)].push_back(
        {static_cast<std::uint32_t>(i), group, net, mBrings[i]});
  }
}

// The groups of each net of share t in the order of their first items, and
// a label on each that is not named yet when the net needs one.
void SheetConnector::LabelShare(std::size_t t) {
  NetShare& share = mNetShares[t];
  struct Pair {
    std::uint32_t item, net;
    std::uint8_t named;
  };
  std::size_t items = 0;
  for (std::size_t part = 0; part < mThreads; ++part)
    items += mGroupsOf[part * mThreads + t].size();
  std::vector<Pair> pairs;
  pairs.reserve(items);
  PointTable pairOf(items), localNet(items / 4);  // pair and local net by key
  std::vector<std::uint32_t> pairsOfNet;          // by local net
  for (std::size_t part = 0; part < mThreads; ++part) {
    for (const auto [i, group, net, named] : mGroupsOf[part * mThreads + t]) {
      const auto [held, added] = pairOf.Emplace(GroupNet(group, net), pairs.size());
      if (!added) {
        pairs[held].named |= named;
        continue;
      }
      pairs.push_back({i, net, named});
      const auto [local, newNet] = localNet.Emplace(net, share.nets.size());
      if (newNet) {
        share.nets.push_back({net, i, 0, 0, t});
        pairsOfNet.push_back(0);
      }
      ++pairsOfNet[local];
    }
  }
  // The pairs by net, in order within each.
  std::vector<std::uint32_t> next(pairsOfNet.size() + 1, 0);
  for (std::size_t n = 0; n < pairsOfNet.size(); ++n) next[n + 1] = next[n] + pairsOfNet[n];
  std::vector<std::uint32_t> byNet(pairs.size());
  for (std::uint32_t k = 0; k < pairs.size(); ++k) {
    byNet[next[localNet.Find(pairs[k].net)]++] = k;
  }
  std::size_t from = 0;
  for (std::size_t n = 0; n < share.nets.size(); ++n) {
    ShareNet& found = share.nets[n];
    const std::size_t to = from + pairsOfNet[n];
    const bool isGlobal = mGlobal[found.net];
    found.begin = share.labels.size();
    if (isGlobal || to - from >= 2) {
      for (std::size_t k = from; k < to; ++k) {
        const Pair& pair = pairs[byNet[k]];
        if ((pair.named & kGlobalNamed) || (!isGlobal && (pair.named & kLocalNamed))) continue;
        NetLabel label;
        label.at = PointOf(pair.item);
        label.net = mNames[found.net];
        label.global = isGlobal;
        share.labels.push_back(label);
      }
    }
    found.end = share.labels.size();
    from = to;
  }
}

// The runs' shown labels in order, then the shares' labels of each net in
// the order of the nets' first items.
void SheetConnector::MergeLabels() {
  std::size_t labels = 0;
  for (const WireRun& run : mWireRuns) labels += run.labels.size();
  for (const NetShare& share : mNetShares) labels += share.labels.size();
  mOut.labels.reserve(labels);
  for (WireRun& run : mWireRuns) {
    mOut.labels.insert(mOut.labels.end(), run.labels.begin(), run.labels.end());
  }
  std::vector<std::uint32_t> netAt(mItemCount, kNoNet);
  std::vector<const ShareNet*> found;
  for (const NetShare& share : mNetShares) {
    for (const ShareNet& net : share.nets) {
      netAt[net.first] = static_cast<std::uint32_t>(found.size());
      found.push_back(&net);
    }
  }
  for (std::size_t i = 0; i < mItemCount; ++i) {
    if (netAt[i] == kNoNet) continue;
    const ShareNet& net = *found[netAt[i]];
    const NetShare& share = mNetShares[net.share];
    mOut.labels.insert(mOut.labels.end(), share.labels.begin() + net.begin,
                       share.labels.begin() + net.end);
  }
}

}  // namespace velmora::kicad::schematic
