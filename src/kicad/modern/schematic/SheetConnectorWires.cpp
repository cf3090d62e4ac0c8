// The steps of SheetConnector that number the nets and cut the wires.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "kicad/modern/schematic/SheetConnector.h"
#include "kicad/modern/schematic/WireGeometry.h"

namespace velmora::kicad::schematic {

// Run r numbers its wires' nets apart and stops them short of buses.
void SheetConnector::NumberRun(std::size_t r) {
  const auto [begin, end] = RunRange(r);
  NetNumbering& numbering = mRunNumbering[r];
  for (std::size_t w = begin; w < end; ++w) {
    mWireNet[w] = numbering.Id(mSheet.wires[w].net);
    mWires[w] = mSheet.wires[w].segment;
    if (!mBuses.Empty()) mBuses.StopShort(mWires[w], mWireRuns[r].entries);
  }
}

// Share t of the file's junctions finds the first at each point.
void SheetConnector::KeepFirstJunctions(std::size_t t) {
  for (std::size_t i = 0; i < mSheet.junctions.size(); ++i) {
    const std::uint64_t key = PointKey(mSheet.junctions[i].at);
    if (mConcurrent && Share(key, mThreads) != t) continue;
    mKeepJunction[i] = mJunctionAt[t].Emplace(key, 0).second;
  }
}

// The runs' names taken in order give the numbering one pass would.
void SheetConnector::MergeNumbering() {
  if (mRuns == 1 && !mConcurrent) {
    mNumbering = std::move(mRunNumbering[0]);
    mRunIds.clear();
    return;
  }
  mNumbering = NetNumbering(mWireCount / 4 + mPins.size() / 4 + 16);
  for (std::size_t r = 0; r < mRuns; ++r) {
    for (const std::string_view net : mRunNumbering[r].Names()) {
      mRunIds[r].push_back(mNumbering.Id(net));
    }
  }
}

// Run r's wires' ids in all runs' numbering.
void SheetConnector::RenumberRun(std::size_t r) {
  if (mRunIds.empty()) return;
  const auto [begin, end] = RunRange(r);
  for (std::size_t w = begin; w < end; ++w) mWireNet[w] = mRunIds[r][mWireNet[w]];
}

// On several threads, the ids of part of the pins', ports' and junctions'
// nets among the wires' (kMissing when not).
void SheetConnector::LookUpOthers(std::size_t part) {
  const auto [begin, end] = Part(part, mShares, mOthers);
  for (std::size_t i = begin; i < end; ++i) {
    if (i < mPins.size()) {
      const std::uint32_t id = mNumbering.Find(mPins[i].net);
      mPinNet[i] = id == kNoNet ? kMissing : id;
    } else if (i < mPins.size() + mSheet.ports.size()) {
      const std::uint32_t id = mNumbering.Find(mSheet.ports[i - mPins.size()].net);
      mPortNet[i - mPins.size()] = id == kNoNet ? kMissing : id;
    } else {
      const std::size_t j = i - mPins.size() - mSheet.ports.size();
      const std::string_view net = mSheet.junctions[j].net;
      const std::uint32_t id = net.empty() ? kNoNet : mNumbering.Find(net);
      mJunctionNet[j] = id == kNoNet && !net.empty() ? kMissing : id;
    }
  }
}

// The other nets of pins, ports and junctions numbered in order.
void SheetConnector::NumberOthers() {
  if (mConcurrent) {
    for (std::size_t i = 0; i < mPins.size(); ++i) {
      if (mPinNet[i] == kMissing) mPinNet[i] = mNumbering.Id(mPins[i].net);
    }
    for (std::size_t i = 0; i < mSheet.ports.size(); ++i) {
      if (mPortNet[i] == kMissing) mPortNet[i] = mNumbering.Id(mSheet.ports[i].net);
    }
    for (std::size_t i = 0; i < mSheet.junctions.size(); ++i) {
      if (mJunctionNet[i] == kMissing) mJunctionNet[i] = mNumbering.Id(mSheet.junctions[i].net);
    }
  } else {
    // Pins of one net share its text: the id of each, found once.
    std::vector<std::uint32_t> idOfNet;
    for (std::size_t i = 0; i < mPins.size(); ++i) {
      const SheetPin& pin = mPins[i];
      if (pin.netIndex == SheetPin::kNoIndex) {
        mPinNet[i] = mNumbering.Id(pin.net);
        continue;
      }
      if (pin.netIndex >= idOfNet.size()) idOfNet.resize(pin.netIndex + 1, kNoNet);
      std::uint32_t& known = idOfNet[pin.netIndex];
      if (known == kNoNet) known = mNumbering.Id(pin.net);
      mPinNet[i] = known;
    }
    for (std::size_t i = 0; i < mSheet.ports.size(); ++i) {
      mPortNet[i] = mNumbering.Id(mSheet.ports[i].net);
    }
    for (std::size_t i = 0; i < mSheet.junctions.size(); ++i) {
      const auto& junction = mSheet.junctions[i];
      mJunctionNet[i] = junction.net.empty() ? kNoNet : mNumbering.Id(junction.net);
    }
  }
  mNames = mNumbering.TakeNames();
}

// The bus entries in order; the points of each net, unsorted; the file's
// junctions, each point once.
void SheetConnector::CollectNetPoints() {
  for (const WireRun& run : mWireRuns) {
    mOut.busEntries.insert(mOut.busEntries.end(), run.entries.begin(), run.entries.end());
  }
  const std::size_t netCount = mNames.size();
  mFirst.assign(netCount + 1, 0);
  mCount.assign(netCount, 0);
  const auto each = [&](const auto& add) {
    for (std::size_t i = 0; i < mWireCount; ++i) {
      const std::uint32_t id = mWireNet[i];
      add(id, mWires[i].start);
      add(id, mWires[i].end);
    }
    for (std::size_t i = 0; i < mPins.size(); ++i) {
      if (!mPins[i].net.empty()) add(mPinNet[i], mPins[i].at);
    }
    for (std::size_t i = 0; i < mSheet.ports.size(); ++i) add(mPortNet[i], mSheet.ports[i].at);
    for (std::size_t i = 0; i < mSheet.junctions.size(); ++i) {
      if (mJunctionNet[i] != kNoNet) add(mJunctionNet[i], mSheet.junctions[i].at);
    }
  };
  each([&](std::uint32_t id, design::Point) { ++mFirst[id + 1]; });
  for (std::size_t id = 0; id < netCount; ++id) mFirst[id + 1] += mFirst[id];
  mByX.resize(mFirst[netCount]);
  mByY.resize(mByX.size());
  // On several threads each net's points are sorted both ways at once.
  each([&](std::uint32_t id, design::Point p) {
    if (mConcurrent && mFirst[id + 1] - mFirst[id] > kScanned) mByY[mFirst[id] + mCount[id]] = p;
    mByX[mFirst[id] + mCount[id]++] = p;
  });
  for (std::size_t i = 0; i < mSheet.junctions.size(); ++i) {
    if (mJunctionNet[i] == kNoNet) mAnyNet.push_back(mSheet.junctions[i].at);
  }
  // The file's junctions (and later the reconstructed ones), each point once.
  mOut.junctions.reserve(mSheet.junctions.size() + mWireCount / 2);
  for (std::size_t i = 0; i < mSheet.junctions.size(); ++i) {
    if (mKeepJunction[i]) mOut.junctions.push_back(mSheet.junctions[i].at);
  }
  mGlobal.resize(netCount);
}

// Sort k: the nets' points of share k % mShares (about as many points in
// each) sorted by x (k < mShares) or, on several threads, by y; a net of few
// points keeps them as they are.
void SheetConnector::SortNetPoints(std::size_t k) {
  const std::size_t netCount = mNames.size();
  const std::size_t share = k % mShares;
  const auto [from, to] = Part(share, mShares, mByX.size());
  // The nets whose points start in [from, to).
  const auto netAt = [&](std::size_t point) {
    return static_cast<std::size_t>(
        std::lower_bound(mFirst.begin(), mFirst.begin() + netCount, point) - mFirst.begin());
  };
  const std::size_t begin = netAt(from), end = netAt(to);
  for (std::size_t id = begin; id < end; ++id) {
    const std::size_t n = mFirst[id + 1] - mFirst[id];
    if (n <= kScanned) {
      if (k < mShares) mCount[id] = static_cast<std::uint32_t>(n);
      continue;
    }
    if (k < mShares) {
      const auto xs = mByX.begin() + mFirst[id];
      std::sort(xs, xs + n, XFirst{});
      mCount[id] = static_cast<std::uint32_t>(std::unique(xs, xs + n) - xs);
      if (mConcurrent) continue;
      const auto ys = mByY.begin() + mFirst[id];
      std::copy(xs, xs + mCount[id], ys);
      std::sort(ys, ys + mCount[id], YFirst{});
    } else if (mConcurrent) {
      const auto ys = mByY.begin() + mFirst[id];
      std::sort(ys, ys + n, YFirst{});
      std::unique(ys, ys + n);
    }
  }
}

// Which nets of part of them are global.
void SheetConnector::MarkGlobal(std::size_t part) {
  const auto [begin, end] = Part(part, mShares, mNames.size());
  for (std::size_t id = begin; id < end; ++id) {
    mGlobal[id] = !mNames[id].empty() && mGlobalNets.contains(mNames[id]);
  }
}

// Run r cuts its wires wherever an item of the same net meets their middle.
void SheetConnector::CutRun(std::size_t r) {
  WireRun& run = mWireRuns[r];
  std::vector<design::Point> cuts;
  const auto [begin, end] = RunRange(r);
  for (std::size_t w = begin; w < end; ++w) {
    const design::Segment& s = mWires[w];
    const std::string_view net = mSheet.wires[w].net;
    const std::uint32_t netId = mWireNet[w];
    if (s.start == s.end) {
      run.firstPiece.push_back(SIZE_MAX);
      continue;
    }
    run.firstPiece.push_back(run.wires.size());
    cuts.clear();
    const auto consider = [&](design::Point p) {
      if (Inside(s, p)) cuts.push_back(p);
    };
    const design::Point* const xs = mByX.data() + mFirst[netId];
    const design::Point* const ys = mByY.data() + mFirst[netId];
    const std::size_t n = mCount[netId];
    if (mFirst[netId + 1] - mFirst[netId] <= kScanned) {
      // Only the points of the segment's column or row.
      for (std::size_t k = 0; k < n; ++k) {
        const design::Point p = xs[k];
        if ((s.start.x == s.end.x && p.x != s.start.x) ||
            (s.start.y == s.end.y && p.y != s.start.y)) {
          continue;
        }
        consider(p);
      }
    } else if (s.start.x == s.end.x) {
      // Only the points of the segment's column, within its rows.
      const design::Point lo{s.start.x, std::min(s.start.y, s.end.y)};
      const std::int32_t hi = std::max(s.start.y, s.end.y);
      for (auto it = std::lower_bound(xs, xs + n, lo, XFirst{});
           it != xs + n && it->x == lo.x && it->y <= hi; ++it) {
        consider(*it);
      }
    } else if (s.start.y == s.end.y) {
      // Only the points of the segment's row, within its columns.
      const design::Point lo{std::min(s.start.x, s.end.x), s.start.y};
      const std::int32_t hi = std::max(s.start.x, s.end.x);
      for (auto it = std::lower_bound(ys, ys + n, lo, YFirst{});
           it != ys + n && it->y == lo.y && it->x <= hi; ++it) {
        consider(*it);
      }
    } else {
      for (std::size_t k = 0; k < n; ++k) consider(xs[k]);
    }
    for (const auto& p : mAnyNet) consider(p);
    const auto along = [&](design::Point p) {
      return (static_cast<std::int64_t>(p.x) - s.start.x) * (s.end.x - s.start.x) +
             (static_cast<std::int64_t>(p.y) - s.start.y) * (s.end.y - s.start.y);
    };
    std::sort(cuts.begin(), cuts.end(),
              [&](design::Point a, design::Point b) { return along(a) < along(b); });
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    design::Point from = s.start;
    for (const auto& cut : cuts) {
      run.wires.push_back({{from, cut, s.width}, net});
      run.nets.push_back(netId);
      run.cuts.push_back(cut);
      from = cut;
    }
    run.wires.push_back({{from, s.end, s.width}, net});
    run.nets.push_back(netId);
  }
  run.keepCut.resize(run.cuts.size());
}

// Share t of the cuts finds those at a point no junction has yet.
void SheetConnector::KeepFirstCuts(std::size_t t) {
  for (WireRun& run : mWireRuns) {
    for (std::size_t k = 0; k < run.cuts.size(); ++k) {
      const std::uint64_t key = PointKey(run.cuts[k]);
      if (mConcurrent && Share(key, mThreads) != t) continue;
      run.keepCut[k] = mJunctionAt[t].Emplace(key, 0).second;
    }
  }
}

}  // namespace velmora::kicad::schematic
