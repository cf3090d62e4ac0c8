/*
 * Turns one sheet's wires, pins, ports and junctions into connections by running a SheetConnector
 * through a fixed sequence of steps. Parallel steps split their work by part number, and serial
 * steps between them merge what the parts left in the connector's shared members. A later step
 * reads what earlier ones stored there, so the order of the steps is part of the algorithm.
 */
#include "kicad/modern/schematic/Connectivity.h"

#include <algorithm>
#include <utility>

#include "kicad/modern/schematic/SheetConnector.h"
#include "kicad/modern/schematic/Steps.h"

namespace velmora::kicad::schematic {

// Later initialisers read mThreads, mConcurrent, mRunLength and mRuns, so the class must declare
// those members in this order. mRuns rounds up: without concurrency all wires form one run, and a
// sheet without wires gives (0 + 1 - 1) / 1 = 0 runs.
SheetConnector::SheetConnector(const design::Sheet& sheet, const std::vector<SheetPin>& pins,
                               const NameSet& globalNets, WorkerPool* pool)
    : mSheet(sheet),
      mPins(pins),
      mGlobalNets(globalNets),
      mPool(pool),
      mThreads(pool ? std::max(1u, pool->Threads()) : 1),
      mConcurrent(mThreads > 1),
      mWireCount(sheet.wires.size()),
      mRunLength(mConcurrent ? kRunWires : std::max<std::size_t>(mWireCount, 1)),
      mRuns((mWireCount + mRunLength - 1) / mRunLength),
      mShares(mConcurrent ? 4 * mThreads : 1),
      mOthers(pins.size() + sheet.ports.size() + sheet.junctions.size()),
      mBuses(sheet),
      mWireRuns(mRuns),
      mWires(mWireCount),
      mWireNet(mWireCount),
      mPinNet(pins.size()),
      mPortNet(sheet.ports.size()),
      mJunctionNet(sheet.junctions.size()),
      mRunIds(mRuns),
      mKeepJunction(sheet.junctions.size()),
      mPointsOf(mRuns + 1),
      mGroupsOf(mThreads * mThreads),
      mNetShares(mThreads) {
  mRunNumbering.reserve(mRuns);
  for (std::size_t r = 0; r < mRuns; ++r) {
    mRunNumbering.emplace_back(mConcurrent ? kRunWires / 4 : mWireCount / 4 + pins.size() / 4 + 16);
  }
  mJunctionAt.reserve(mThreads);
  for (std::size_t t = 0; t < mThreads; ++t) {
    mJunctionAt.emplace_back((sheet.junctions.size() + mWireCount / 2) / mThreads + 16);
  }
}

// Call it once per connector: the result is moved out of mOut at the end.
SheetConnections SheetConnector::Connect() {
  Steps steps;
  // Each run numbers its wires' nets apart and stops them short of buses;
  // each share of the file's junctions finds the first at each point.
  steps.Add(mRuns + mThreads, [this](std::size_t k) {
    if (k < mRuns) {
      NumberRun(k);
    } else {
      KeepFirstJunctions(k - mRuns);
    }
  });
  steps.AddSerial([this] { MergeNumbering(); });
  // The wires' ids in all runs' numbering; on several threads, the ids of the
  // pins', ports' and junctions' nets among the wires'.
  steps.Add(mRuns + (mConcurrent ? mShares : 0), [this](std::size_t k) {
    if (k < mRuns) {
      RenumberRun(k);
    } else {
      LookUpOthers(k - mRuns);
    }
  });
  steps.AddSerial([this] {
    NumberOthers();
    CollectNetPoints();
  });
  // Each net's points sorted both ways; which nets are global.
  const std::size_t sorts = mConcurrent ? 2 * mShares : mShares;
  // One range of part numbers serves both jobs. With 4 threads mShares is 16 and sorts 32, so of
  // the 48 parts number 35 goes to MarkGlobal(3).
  steps.Add(sorts + mShares, [this, sorts](std::size_t k) {
    if (k < sorts) {
      SortNetPoints(k);
    } else {
      MarkGlobal(k - sorts);
    }
  });
  steps.Add(mRuns, [this](std::size_t r) { CutRun(r); });
  steps.Add(mThreads, [this](std::size_t t) { KeepFirstCuts(t); });
  steps.AddSerial([this] { PlaceRuns(); });
  // The extra last part places the pins and ports beside the runs, and still exists when there are
  // no wires.
  steps.Add(mRuns + 1, [this](std::size_t r) {
    if (r < mRuns) {
      PlaceRun(r);
    } else {
      PlacePinsAndPorts();
    }
  });
  steps.Add(mThreads, [this](std::size_t t) { JoinShare(t); });
  steps.Add(mThreads, [this](std::size_t t) { SendGroups(t); });
  steps.Add(mThreads, [this](std::size_t t) { LabelShare(t); });
  steps.Run(mPool);
  // Needs the labels of all shares, so it comes after Run and not as a part of a step.
  MergeLabels();
  return std::move(mOut);
}

SheetConnections ConnectSheet(const design::Sheet& sheet, const std::vector<SheetPin>& pins,
                              const NameSet& globalNets, WorkerPool* pool) {
  return SheetConnector(sheet, pins, globalNets, pool).Connect();
}

}  // namespace velmora::kicad::schematic
