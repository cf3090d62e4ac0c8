#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "kicad/modern/WorkerPool.h"
#include "kicad/modern/schematic/BusLines.h"
#include "kicad/modern/schematic/Connectivity.h"
#include "kicad/modern/schematic/NetNumbering.h"
#include "kicad/modern/schematic/PointTable.h"

namespace velmora::kicad::schematic {

// The working state of one ConnectSheet: the steps run on the pool's threads
// (see Steps) are its member functions, each over runs of wires, or shares
// of points, groups or nets that one thread takes apart, with the few steps
// that must see everything at once in between. Every step's result is the
// same whatever the count of threads. The steps of numbering and cutting are
// in SheetConnectorWires.cpp, those of grouping and labelling in
// SheetConnectorGroups.cpp.
class SheetConnector {
 public:
  SheetConnector(const design::Sheet& sheet, const std::vector<SheetPin>& pins,
                 const NameSet& globalNets, WorkerPool* pool);
  // Runs every step; once only.
  SheetConnections Connect();

 private:
  static constexpr std::uint32_t kNoNet = NetNumbering::kNoNet;
  static constexpr std::uint32_t kMissing = UINT32_MAX - 1;  // a net not numbered yet
  // Wires per run when they are handled on several threads.
  static constexpr std::size_t kRunWires = 1024;
  // A net of at most this many points has them tried in turn, unsorted, for
  // each of its wires: fewer steps than sorting them would take.
  static constexpr std::size_t kScanned = 64;
  // The names an item brings to its group.
  static constexpr std::uint8_t kLocalNamed = 1;   // a shown label of the item's net
  static constexpr std::uint8_t kGlobalNamed = 2;  // a port of the item's net

  // One run of wires, cut and labelled apart from the others.
  struct WireRun {
    std::vector<BusEntryLine> entries;
    std::vector<NetWire> wires;
    std::vector<std::uint32_t> nets;
    std::vector<std::size_t> firstPiece;  // in wires of the run, SIZE_MAX for a wire of no length
    std::vector<design::Point> cuts;      // in the order the pieces meet them
    std::vector<std::uint8_t> keepCut;    // whether each is the first junction at its point
    std::size_t base = 0;                 // of the run's first piece in all the pieces
    std::vector<NetLabel> labels;         // shown net names
  };
  // A point of a piece, pin or port with its item.
  struct PointItem {
    std::uint64_t key;
    std::uint32_t item;
  };
  // One run's points in order of the share they fall to: those of share t in
  // [start[t], start[t + 1]).
  struct RunPoints {
    std::vector<PointItem> points;
    std::vector<std::uint32_t> start;
  };
  // An item of a net with its group and the names it brings.
  struct GroupItem {
    std::uint32_t item, group, net;
    std::uint8_t brings;
  };
  // A net noted by a share of the nets: its first item, and its labels in
  // [begin, end) of the share's.
  struct ShareNet {
    std::uint32_t net, first;
    std::size_t begin, end;
    std::size_t share = 0;
  };
  struct NetShare {
    std::vector<ShareNet> nets;
    std::vector<NetLabel> labels;
  };

  // [begin, end) of part t of n things cut into parts.
  static std::pair<std::size_t, std::size_t> Part(std::size_t t, std::size_t parts, std::size_t n) {
    return {t * n / parts, (t + 1) * n / parts};
  }
  // Which of parts shares a hashed key falls to (0..parts - 1).
  static std::size_t Share(std::uint64_t key, std::size_t parts) {
    const std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(((h >> 24) & 0xFFFFFFu) * parts >> 24);
  }
  // Orders of points as types, so that the sorts inline them.
  struct XFirst {
    bool operator()(design::Point a, design::Point b) const { return PointKey(a) < PointKey(b); }
  };
  struct YFirst {
    bool operator()(design::Point a, design::Point b) const {
      return a.y < b.y || (a.y == b.y && a.x < b.x);
    }
  };
  std::pair<std::size_t, std::size_t> RunRange(std::size_t r) const {
    return {r * mRunLength, std::min(mWireCount, (r + 1) * mRunLength)};
  }
  // Items are the pieces, then the pins, then the ports.
  std::uint32_t NetOf(std::size_t item) const {
    if (item < mPinBase) return mPieceNet[item];
    if (item < mPortBase) return mPinNet[item - mPinBase];
    return mPortNet[item - mPortBase];
  }
  design::Point PointOf(std::size_t item) const {
    if (item < mPinBase) return mOut.wires[item].segment.start;
    if (item < mPortBase) return mPins[item - mPinBase].at;
    return mSheet.ports[item - mPortBase].at;
  }

  // Numbering and cutting (SheetConnectorWires.cpp), in the order they run.
  void NumberRun(std::size_t r);
  void KeepFirstJunctions(std::size_t t);
  void MergeNumbering();
  void RenumberRun(std::size_t r);
  void LookUpOthers(std::size_t part);
  void NumberOthers();
  void CollectNetPoints();
  void SortNetPoints(std::size_t k);
  void MarkGlobal(std::size_t part);
  void CutRun(std::size_t r);
  void KeepFirstCuts(std::size_t t);
  // Grouping and labelling (SheetConnectorGroups.cpp), in the order they run.
  void PlaceRuns();
  // A point of item at, noted in points with the share it falls to; points
  // placed in order of their shares.
  void NotePoint(std::vector<PointItem>& points, std::vector<std::uint8_t>& shareOf,
                 std::size_t item, design::Point at) const {
    const std::uint64_t key = PointKey(at);
    points.push_back({key, static_cast<std::uint32_t>(item)});
    shareOf.push_back(mConcurrent ? static_cast<std::uint8_t>(Share(key, mThreads)) : 0);
  }
  void PlaceByShare(const std::vector<PointItem>& points, const std::vector<std::uint8_t>& shareOf,
                    RunPoints& placed) const;
  void PlaceRun(std::size_t r);
  void PlacePinsAndPorts();
  void JoinShare(std::size_t t);
  void SendGroups(std::size_t t);
  void LabelShare(std::size_t t);
  void MergeLabels();

  const design::Sheet& mSheet;
  const std::vector<SheetPin>& mPins;
  const NameSet& mGlobalNets;
  WorkerPool* mPool;
  SheetConnections mOut;
  const std::size_t mThreads;
  const bool mConcurrent;
  const std::size_t mWireCount;
  const std::size_t mRunLength;
  const std::size_t mRuns;
  // Shares of the steps that split a range of things evenly.
  const std::size_t mShares;
  // The pins', ports' and junctions' count.
  const std::size_t mOthers;

  const BusLines mBuses;
  std::vector<WireRun> mWireRuns;
  std::vector<design::Segment> mWires;  // stopped short of buses
  // Net ids in first-seen order of wires, pins, ports and junctions.
  std::vector<std::uint32_t> mWireNet, mPinNet, mPortNet, mJunctionNet;
  std::vector<std::string_view> mNames;
  std::vector<NetNumbering> mRunNumbering;
  std::vector<std::vector<std::uint32_t>> mRunIds;  // local id to id, per run
  NetNumbering mNumbering{0};

  // The points where items of each net may join a wire's middle: those of
  // net id in [mFirst[id], mFirst[id] + mCount[id]) of mByX (sorted by x,
  // then y) and of mByY (sorted by y, then x); mAnyNet those of every net.
  std::vector<std::uint32_t> mFirst, mCount;
  std::vector<design::Point> mByX, mByY, mAnyNet;
  // The junction points met so far, each share of them (by hashed point)
  // apart; mKeepJunction: whether each of the file's junctions is the first
  // at its point.
  std::vector<PointTable> mJunctionAt;
  std::vector<std::uint8_t> mKeepJunction;
  std::vector<std::uint8_t> mGlobal;  // by net id

  std::vector<std::uint32_t> mPieceNet;
  std::size_t mPieceCount = 0, mPinBase = 0, mPortBase = 0, mItemCount = 0;
  SharedUnionFind mGroups;
  // The points of pieces, pins and ports with their items, as each run (the
  // pins and ports last) made them.
  std::vector<RunPoints> mPointsOf;
  // The names an item brings to its group: kLocalNamed for a piece carrying a
  // shown net name, kGlobalNamed for a port.
  std::vector<std::uint8_t> mBrings;
  // The items of a net with their groups, by part of the items and the share
  // of the net: [part * mThreads + share].
  std::vector<std::vector<GroupItem>> mGroupsOf;
  std::vector<NetShare> mNetShares;
};

}  // namespace velmora::kicad::schematic
