#include "kicad/modern/schematic/Connectivity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "kicad/modern/schematic/PointTable.h"
#include "kicad/modern/schematic/Steps.h"

namespace velmora::kicad::schematic {

namespace {

// True when p lies on the segment strictly between its ends.
bool Inside(const design::Segment& s, design::Point p) {
  if (p == s.start || p == s.end) return false;
  const std::int64_t dx = static_cast<std::int64_t>(s.end.x) - s.start.x;
  const std::int64_t dy = static_cast<std::int64_t>(s.end.y) - s.start.y;
  const std::int64_t px = static_cast<std::int64_t>(p.x) - s.start.x;
  const std::int64_t py = static_cast<std::int64_t>(p.y) - s.start.y;
  if (dx * py - dy * px != 0) return false;
  const std::int64_t dot = px * dx + py * dy;
  return dot > 0 && dot < dx * dx + dy * dy;
}

constexpr std::uint32_t kNoNet = UINT32_MAX;
constexpr std::uint32_t kMissing = UINT32_MAX - 1;  // a net not numbered yet
// Wires per run when they are handled on several threads.
constexpr std::size_t kRunWires = 1024;
// A net of at most this many points has them tried in turn, unsorted, for
// each of its wires: fewer steps than sorting them would take.
constexpr std::size_t kScanned = 64;

// Names numbered in the order they are first met.
class Numbering {
 public:
  explicit Numbering(std::size_t expected) : mByName(expected) {}
  std::uint32_t Id(std::string_view net) {
    // Items of one net often come in a row: the name met last is tried first.
    if (mLastId != kNoNet && net == mLast) return mLastId;
    const auto [held, added] = mByName.TryEmplace(net, static_cast<std::uint32_t>(mNames.size()));
    if (added) mNames.push_back(net);
    mLast = net;
    mLastId = *held;
    return mLastId;
  }
  // The id of net, or kNoNet when not met yet.
  std::uint32_t Find(std::string_view net) const {
    const std::uint32_t* held = mByName.Find(net);
    return held ? *held : kNoNet;
  }
  const std::vector<std::string_view>& Names() const { return mNames; }
  std::vector<std::string_view> TakeNames() { return std::move(mNames); }

 private:
  ViewMap<std::uint32_t> mByName;
  std::vector<std::string_view> mNames;
  std::string_view mLast;
  std::uint32_t mLastId = kNoNet;
};

bool OnSegment(const design::Segment& s, design::Point p) {
  return p == s.start || p == s.end || Inside(s, p);
}

// The buses of a sheet by the line they run along, so that each wire end
// meets only its own.
class BusLines {
 public:
  explicit BusLines(const design::Sheet& sheet) {
    for (const auto& bus : sheet.buses) {
      const design::Segment& b = bus.segment;
      if (b.start.x == b.end.x) {
        mByX.push_back({b.start.x, &b});
      } else if (b.start.y == b.end.y) {
        mByY.push_back({b.start.y, &b});
      } else {
        mSlanted.push_back(&b);
      }
    }
    const auto less = [](const Along& a, const Along& b) { return a.at < b.at; };
    std::sort(mByX.begin(), mByX.end(), less);
    std::sort(mByY.begin(), mByY.end(), less);
  }
  bool Empty() const { return mByX.empty() && mByY.empty() && mSlanted.empty(); }

  // Pulls each end of segment that lies on a bus back from it by an entry of
  // 100 mils (half the wire when it is shorter), added to entries.
  void StopShort(design::Segment& segment, std::vector<BusEntryLine>& entries) const {
    for (design::Point* end : {&segment.start, &segment.end}) {
      if (!OnLine(mByX, end->x, *end) && !OnLine(mByY, end->y, *end) && !OnSlanted(*end)) continue;
      const design::Point other = end == &segment.start ? segment.end : segment.start;
      const double dx = other.x - end->x;
      const double dy = other.y - end->y;
      const double length = std::hypot(dx, dy);
      if (length < 2) continue;
      const double step = std::min(100.0, std::floor(length / 2));
      const design::Point pulled{
          end->x + static_cast<std::int32_t>(std::lround(dx / length * step)),
          end->y + static_cast<std::int32_t>(std::lround(dy / length * step))};
      entries.push_back({pulled, *end});
      *end = pulled;
    }
  }

 private:
  struct Along {
    std::int32_t at;
    const design::Segment* bus;
  };
  static bool OnLine(const std::vector<Along>& buses, std::int32_t at, design::Point p) {
    const auto before = [](const Along& a, std::int32_t v) { return a.at < v; };
    for (auto it = std::lower_bound(buses.begin(), buses.end(), at, before);
         it != buses.end() && it->at == at; ++it) {
      if (OnSegment(*it->bus, p)) return true;
    }
    return false;
  }
  bool OnSlanted(design::Point p) const {
    return std::any_of(mSlanted.begin(), mSlanted.end(),
                       [&](const design::Segment* b) { return OnSegment(*b, p); });
  }

  std::vector<Along> mByX, mByY;
  std::vector<const design::Segment*> mSlanted;
};

// The point of segment s nearest to p, on the wire (an end for a slanted wire,
// whose inner points rarely fall on the grid).
design::Point OnWire(const design::Segment& s, design::Point p) {
  if (s.start.y == s.end.y) {
    return {std::clamp(p.x, std::min(s.start.x, s.end.x), std::max(s.start.x, s.end.x)), s.start.y};
  }
  if (s.start.x == s.end.x) {
    return {s.start.x, std::clamp(p.y, std::min(s.start.y, s.end.y), std::max(s.start.y, s.end.y))};
  }
  return s.start;
}

// [begin, end) of part t of n things cut into parts.
std::pair<std::size_t, std::size_t> Part(std::size_t t, std::size_t parts, std::size_t n) {
  return {t * n / parts, (t + 1) * n / parts};
}

// Which of parts shares a hashed key falls to (0..parts - 1).
std::size_t Share(std::uint64_t key, std::size_t parts) {
  const std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(((h >> 24) & 0xFFFFFFu) * parts >> 24);
}

// A group and a net in one key.
std::uint64_t GroupNet(std::uint32_t group, std::uint32_t net) {
  return (static_cast<std::uint64_t>(group) << 32) | net;
}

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

// The names an item brings to its group.
constexpr std::uint8_t kLocalNamed = 1;   // a shown label of the item's net
constexpr std::uint8_t kGlobalNamed = 2;  // a port of the item's net

}  // namespace

// The work runs as steps on the pool's threads (see Steps): runs of wires, or
// shares of points and groups that each thread takes apart, with the few
// steps that must see everything at once in between. Every step's result is
// the same whatever the count of threads.
SheetConnections ConnectSheet(const design::Sheet& sheet, const std::vector<SheetPin>& pins,
                              const NameSet& globalNets, WorkerPool* pool) {
  SheetConnections out;
  const std::size_t threads = pool ? std::max(1u, pool->Threads()) : 1;
  const bool concurrent = threads > 1;
  const std::size_t wireCount = sheet.wires.size();
  const std::size_t runLength = concurrent ? kRunWires : std::max<std::size_t>(wireCount, 1);
  const std::size_t runs = (wireCount + runLength - 1) / runLength;
  const auto runRange = [&](std::size_t r) {
    return std::pair{r * runLength, std::min(wireCount, (r + 1) * runLength)};
  };
  // Shares of the steps that split a range of things evenly.
  const std::size_t shares = concurrent ? 4 * threads : 1;

  const BusLines buses(sheet);
  std::vector<WireRun> wireRuns(runs);
  std::vector<design::Segment> wires(wireCount);  // stopped short of buses
  // Net ids in first-seen order of wires, pins, ports and junctions.
  std::vector<std::uint32_t> wireNet(wireCount), pinNet(pins.size()), portNet(sheet.ports.size()),
      junctionNet(sheet.junctions.size());
  std::vector<std::string_view> names;
  std::vector<Numbering> runNumbering;
  runNumbering.reserve(runs);
  for (std::size_t r = 0; r < runs; ++r) {
    runNumbering.emplace_back(concurrent ? kRunWires / 4 : wireCount / 4 + pins.size() / 4 + 16);
  }
  std::vector<std::vector<std::uint32_t>> runIds(runs);  // local id to id, per run

  // The points where items of each net may join a wire's middle: those of
  // net id in [first[id], first[id] + count[id]) of byX (sorted by x, then y)
  // and of byY (sorted by y, then x).
  std::vector<std::uint32_t> first, count;
  std::vector<design::Point> byX, byY, anyNet;
  // The junction points met so far, each share of them (by hashed point)
  // apart; keep: whether each of the file's junctions is the first at its point.
  std::vector<PointTable> junctionAt;
  junctionAt.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) {
    junctionAt.emplace_back((sheet.junctions.size() + wireCount / 2) / threads + 16);
  }
  std::vector<std::uint8_t> keepJunction(sheet.junctions.size());
  std::vector<std::uint8_t> global;  // by net id

  std::vector<std::uint32_t> pieceNet;
  std::size_t pieceCount = 0, pinBase = 0, portBase = 0, itemCount = 0;
  SharedUnionFind groups;
  // The points of pieces, pins and ports with their items, as each run (the
  // pins and ports last) made them, in order of the share they fall to: those
  // of share t in [start[t], start[t + 1]).
  struct PointItem {
    std::uint64_t key;
    std::uint32_t item;
  };
  struct RunPoints {
    std::vector<PointItem> points;
    std::vector<std::uint32_t> start;
  };
  std::vector<RunPoints> pointsOf(runs + 1);
  // The names an item brings to its group: kLocalNamed for a piece carrying a
  // shown net name, kGlobalNamed for a port.
  std::vector<std::uint8_t> brings;
  // The items of a net with their groups, by part of the items and the share
  // of the net: [part * threads + share].
  struct GroupItem {
    std::uint32_t item, group, net;
    std::uint8_t brings;
  };
  std::vector<std::vector<GroupItem>> groupsOf(threads * threads);

  const auto netOf = [&](std::size_t item) {
    if (item < pinBase) return pieceNet[item];
    if (item < portBase) return pinNet[item - pinBase];
    return portNet[item - portBase];
  };
  const auto pointOf = [&](std::size_t item) {
    if (item < pinBase) return out.wires[item].segment.start;
    if (item < portBase) return pins[item - pinBase].at;
    return sheet.ports[item - portBase].at;
  };
  const auto xFirst = [](design::Point a, design::Point b) { return PointKey(a) < PointKey(b); };
  const auto yFirst = [](design::Point a, design::Point b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
  };

  Steps steps;
  // Each run numbers its wires' nets apart and stops them short of buses;
  // each share of the file's junctions finds the first at each point.
  steps.Add(runs + threads, [&](std::size_t r) {
    if (r >= runs) {
      const std::size_t t = r - runs;
      for (std::size_t i = 0; i < sheet.junctions.size(); ++i) {
        const std::uint64_t key = PointKey(sheet.junctions[i].at);
        if (concurrent && Share(key, threads) != t) continue;
        keepJunction[i] = junctionAt[t].Emplace(key, 0).second;
      }
      return;
    }
    const auto [begin, end] = runRange(r);
    Numbering& numbering = runNumbering[r];
    for (std::size_t w = begin; w < end; ++w) {
      wireNet[w] = numbering.Id(sheet.wires[w].net);
      wires[w] = sheet.wires[w].segment;
      if (!buses.Empty()) buses.StopShort(wires[w], wireRuns[r].entries);
    }
  });
  // The runs' names taken in order give the numbering one pass would.
  Numbering numbering(0);
  steps.AddSerial([&] {
    if (runs == 1 && !concurrent) {
      numbering = std::move(runNumbering[0]);
      runIds.clear();
    } else {
      numbering = Numbering(wireCount / 4 + pins.size() / 4 + 16);
      for (std::size_t r = 0; r < runs; ++r) {
        for (const std::string_view net : runNumbering[r].Names()) {
          runIds[r].push_back(numbering.Id(net));
        }
      }
    }
  });
  // The wires' ids in all runs' numbering; on several threads, the ids of the
  // pins', ports' and junctions' nets among the wires' (kMissing when not).
  const std::size_t others = pins.size() + sheet.ports.size() + sheet.junctions.size();
  steps.Add(runs + (concurrent ? shares : 0), [&](std::size_t r) {
    if (r >= runs) {
      const auto [begin, end] = Part(r - runs, shares, others);
      for (std::size_t i = begin; i < end; ++i) {
        if (i < pins.size()) {
          const std::uint32_t id = numbering.Find(pins[i].net);
          pinNet[i] = id == kNoNet ? kMissing : id;
        } else if (i < pins.size() + sheet.ports.size()) {
          const std::uint32_t id = numbering.Find(sheet.ports[i - pins.size()].net);
          portNet[i - pins.size()] = id == kNoNet ? kMissing : id;
        } else {
          const std::size_t j = i - pins.size() - sheet.ports.size();
          const std::string_view net = sheet.junctions[j].net;
          const std::uint32_t id = net.empty() ? kNoNet : numbering.Find(net);
          junctionNet[j] = id == kNoNet && !net.empty() ? kMissing : id;
        }
      }
      return;
    }
    if (runIds.empty()) return;
    const auto [begin, end] = runRange(r);
    for (std::size_t w = begin; w < end; ++w) wireNet[w] = runIds[r][wireNet[w]];
  });
  // The other nets of pins, ports and junctions in order; the points of each net.
  steps.AddSerial([&] {
    if (concurrent) {
      for (std::size_t i = 0; i < pins.size(); ++i) {
        if (pinNet[i] == kMissing) pinNet[i] = numbering.Id(pins[i].net);
      }
      for (std::size_t i = 0; i < sheet.ports.size(); ++i) {
        if (portNet[i] == kMissing) portNet[i] = numbering.Id(sheet.ports[i].net);
      }
      for (std::size_t i = 0; i < sheet.junctions.size(); ++i) {
        if (junctionNet[i] == kMissing) junctionNet[i] = numbering.Id(sheet.junctions[i].net);
      }
    } else {
      // Pins of one net share its text: the id of each, found once.
      std::vector<std::uint32_t> idOfNet;
      for (std::size_t i = 0; i < pins.size(); ++i) {
        const SheetPin& pin = pins[i];
        if (pin.netIndex == SheetPin::kNoIndex) {
          pinNet[i] = numbering.Id(pin.net);
          continue;
        }
        if (pin.netIndex >= idOfNet.size()) idOfNet.resize(pin.netIndex + 1, kNoNet);
        std::uint32_t& known = idOfNet[pin.netIndex];
        if (known == kNoNet) known = numbering.Id(pin.net);
        pinNet[i] = known;
      }
      for (std::size_t i = 0; i < sheet.ports.size(); ++i) {
        portNet[i] = numbering.Id(sheet.ports[i].net);
      }
      for (std::size_t i = 0; i < sheet.junctions.size(); ++i) {
        const auto& junction = sheet.junctions[i];
        junctionNet[i] = junction.net.empty() ? kNoNet : numbering.Id(junction.net);
      }
    }
    names = numbering.TakeNames();
    for (const WireRun& run : wireRuns) {
      out.busEntries.insert(out.busEntries.end(), run.entries.begin(), run.entries.end());
    }
    const std::size_t netCount = names.size();
    first.assign(netCount + 1, 0);
    count.assign(netCount, 0);
    const auto each = [&](const auto& add) {
      for (std::size_t i = 0; i < wireCount; ++i) {
        const std::uint32_t id = wireNet[i];
        add(id, wires[i].start);
        add(id, wires[i].end);
      }
      for (std::size_t i = 0; i < pins.size(); ++i) {
        if (!pins[i].net.empty()) add(pinNet[i], pins[i].at);
      }
      for (std::size_t i = 0; i < sheet.ports.size(); ++i) add(portNet[i], sheet.ports[i].at);
      for (std::size_t i = 0; i < sheet.junctions.size(); ++i) {
        if (junctionNet[i] != kNoNet) add(junctionNet[i], sheet.junctions[i].at);
      }
    };
    each([&](std::uint32_t id, design::Point) { ++first[id + 1]; });
    for (std::size_t id = 0; id < netCount; ++id) first[id + 1] += first[id];
    byX.resize(first[netCount]);
    byY.resize(byX.size());
    // On several threads each net's points are sorted both ways at once.
    each([&](std::uint32_t id, design::Point p) {
      if (concurrent && first[id + 1] - first[id] > kScanned) byY[first[id] + count[id]] = p;
      byX[first[id] + count[id]++] = p;
    });
    for (std::size_t i = 0; i < sheet.junctions.size(); ++i) {
      if (junctionNet[i] == kNoNet) anyNet.push_back(sheet.junctions[i].at);
    }
    // The file's junctions (and later the reconstructed ones), each point once.
    out.junctions.reserve(sheet.junctions.size() + wireCount / 2);
    for (std::size_t i = 0; i < sheet.junctions.size(); ++i) {
      if (keepJunction[i]) out.junctions.push_back(sheet.junctions[i].at);
    }
    global.resize(netCount);
  });
  // Each net's points sorted both ways, in shares of about as many points;
  // which nets are global.
  steps.Add((concurrent ? 3 : 2) * shares, [&](std::size_t k) {
    const std::size_t netCount = names.size();
    const std::size_t sorts = concurrent ? 2 * shares : shares;
    if (k >= sorts) {
      const auto [begin, end] = Part(k - sorts, shares, netCount);
      for (std::size_t id = begin; id < end; ++id) {
        global[id] = !names[id].empty() && globalNets.contains(names[id]);
      }
      return;
    }
    const std::size_t share = k % shares;
    const auto [from, to] = Part(share, shares, byX.size());
    // The nets whose points start in [from, to).
    const auto netAt = [&](std::size_t point) {
      return static_cast<std::size_t>(
          std::lower_bound(first.begin(), first.begin() + netCount, point) - first.begin());
    };
    const std::size_t begin = netAt(from), end = netAt(to);
    for (std::size_t id = begin; id < end; ++id) {
      const std::size_t n = first[id + 1] - first[id];
      if (n <= kScanned) {
        if (k < shares) count[id] = static_cast<std::uint32_t>(n);
        continue;
      }
      if (k < shares) {
        const auto xs = byX.begin() + first[id];
        std::sort(xs, xs + n, xFirst);
        count[id] = static_cast<std::uint32_t>(std::unique(xs, xs + n) - xs);
        if (concurrent) continue;
        const auto ys = byY.begin() + first[id];
        std::copy(xs, xs + count[id], ys);
        std::sort(ys, ys + count[id], yFirst);
      } else if (concurrent) {
        const auto ys = byY.begin() + first[id];
        std::sort(ys, ys + n, yFirst);
        std::unique(ys, ys + n);
      }
    }
  });
  // Each run cuts its wires wherever an item of the same net meets their middle.
  steps.Add(runs, [&](std::size_t r) {
    WireRun& run = wireRuns[r];
    std::vector<design::Point> cuts;
    const auto [begin, end] = runRange(r);
    for (std::size_t w = begin; w < end; ++w) {
      const design::Segment& s = wires[w];
      const std::string_view net = sheet.wires[w].net;
      const std::uint32_t netId = wireNet[w];
      if (s.start == s.end) {
        run.firstPiece.push_back(SIZE_MAX);
        continue;
      }
      run.firstPiece.push_back(run.wires.size());
      cuts.clear();
      const auto consider = [&](design::Point p) {
        if (Inside(s, p)) cuts.push_back(p);
      };
      const design::Point* const xs = byX.data() + first[netId];
      const design::Point* const ys = byY.data() + first[netId];
      const std::size_t n = count[netId];
      if (first[netId + 1] - first[netId] <= kScanned) {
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
        for (auto it = std::lower_bound(xs, xs + n, lo, xFirst);
             it != xs + n && it->x == lo.x && it->y <= hi; ++it) {
          consider(*it);
        }
      } else if (s.start.y == s.end.y) {
        // Only the points of the segment's row, within its columns.
        const design::Point lo{std::min(s.start.x, s.end.x), s.start.y};
        const std::int32_t hi = std::max(s.start.x, s.end.x);
        for (auto it = std::lower_bound(ys, ys + n, lo, yFirst);
             it != ys + n && it->y == lo.y && it->x <= hi; ++it) {
          consider(*it);
        }
      } else {
        for (std::size_t k = 0; k < n; ++k) consider(xs[k]);
      }
      for (const auto& p : anyNet) consider(p);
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
  });
  // Each share of the cuts finds those at a point no junction has yet.
  steps.Add(threads, [&](std::size_t t) {
    for (WireRun& run : wireRuns) {
      for (std::size_t k = 0; k < run.cuts.size(); ++k) {
        const std::uint64_t key = PointKey(run.cuts[k]);
        if (concurrent && Share(key, threads) != t) continue;
        run.keepCut[k] = junctionAt[t].Emplace(key, 0).second;
      }
    }
  });
  // Where each run's pieces go; the junctions of the cuts in order.
  steps.AddSerial([&] {
    for (WireRun& run : wireRuns) {
      run.base = pieceCount;
      pieceCount += run.wires.size();
      for (std::size_t k = 0; k < run.cuts.size(); ++k) {
        if (run.keepCut[k]) out.junctions.push_back(run.cuts[k]);
      }
    }
    pinBase = pieceCount;
    portBase = pinBase + pins.size();
    itemCount = portBase + sheet.ports.size();
    out.wires.resize(pieceCount);
    pieceNet.resize(pieceCount);
    groups.Reset(itemCount);
    brings.assign(itemCount, 0);
  });
  // Each run's pieces in place, and its shown net names as labels on their
  // wires; the items made groups of their own.
  steps.Add(runs + 1, [&](std::size_t r) {
    // The run's points in order of their shares: counted, then placed.
    std::vector<PointItem> points;
    std::vector<std::uint8_t> shareOf;
    const auto note = [&](std::size_t item, design::Point at) {
      const std::uint64_t key = PointKey(at);
      points.push_back({key, static_cast<std::uint32_t>(item)});
      shareOf.push_back(concurrent ? static_cast<std::uint8_t>(Share(key, threads)) : 0);
    };
    const auto place = [&](RunPoints& placed) {
      placed.start.assign(threads + 1, 0);
      for (const std::uint8_t share : shareOf) ++placed.start[share + 1];
      for (std::size_t t = 0; t < threads; ++t) placed.start[t + 1] += placed.start[t];
      std::vector<std::uint32_t> next(placed.start.begin(), placed.start.end() - 1);
      placed.points.resize(points.size());
      for (std::size_t k = 0; k < points.size(); ++k) placed.points[next[shareOf[k]]++] = points[k];
    };
    if (r == runs) {
      points.reserve(itemCount - pinBase);
      shareOf.reserve(itemCount - pinBase);
      for (std::size_t i = pinBase; i < itemCount; ++i) {
        groups.Add(static_cast<std::uint32_t>(i));
        note(i, pointOf(i));
      }
      for (std::size_t i = portBase; i < itemCount; ++i) brings[i] = kGlobalNamed;
      place(pointsOf[r]);
      return;
    }
    WireRun& run = wireRuns[r];
    std::copy(run.wires.begin(), run.wires.end(), out.wires.begin() + run.base);
    std::copy(run.nets.begin(), run.nets.end(), pieceNet.begin() + run.base);
    points.reserve(2 * run.wires.size());
    shareOf.reserve(2 * run.wires.size());
    for (std::size_t i = run.base; i < run.base + run.wires.size(); ++i) {
      groups.Add(static_cast<std::uint32_t>(i));
      note(i, out.wires[i].segment.start);
      note(i, out.wires[i].segment.end);
    }
    place(pointsOf[r]);
    const auto [begin, end] = runRange(r);
    for (std::size_t w = begin; w < end; ++w) {
      const std::size_t piece = run.firstPiece[w - begin];
      const design::Wire& wire = sheet.wires[w];
      if (piece == SIZE_MAX || !wire.showName || wire.net.empty()) continue;
      NetLabel label;
      label.at = OnWire(wires[w], wire.label.at);
      label.net = wire.net;
      label.shown = &wire.label;
      label.vertical = wires[w].start.x == wires[w].end.x;
      run.labels.push_back(label);
      brings[run.base + piece] = kLocalNamed;
    }
  });
  // Items join where their points meet: each share of the points (by hashed
  // point) joins its own.
  steps.Add(threads, [&](std::size_t t) {
    std::size_t size = 0;
    for (const RunPoints& run : pointsOf) size += run.start[t + 1] - run.start[t];
    PointTable at(size);
    for (const RunPoints& run : pointsOf) {
      for (std::size_t k = run.start[t]; k < run.start[t + 1]; ++k) {
        const PointItem& point = run.points[k];
        const auto [firstItem, added] = at.Emplace(point.key, point.item);
        if (!added) groups.Join(point.item, static_cast<std::uint32_t>(firstItem), concurrent);
      }
    }
  });
  // Each item's group, with its net, sent to the share of its net.
  steps.Add(threads, [&](std::size_t t) {
    const auto [begin, end] = Part(t, threads, itemCount);
    for (std::size_t i = begin; i < end; ++i) {
      const std::uint32_t net = netOf(i);
      if (names[net].empty()) continue;
      const std::uint32_t group = groups.Find(static_cast<std::uint32_t>(i));
      groupsOf[t * threads + (concurrent ? Share(net, threads) : 0)].push_back(
          {static_cast<std::uint32_t>(i), group, net, brings[i]});
    }
  });
  // The groups of each net in the order of their first items, and a label on
  // each that is not named yet when the net needs one: each share of the nets
  // finds its own.
  std::vector<NetShare> netShares(threads);
  steps.Add(threads, [&](std::size_t t) {
    NetShare& share = netShares[t];
    struct Pair {
      std::uint32_t item, net;
      std::uint8_t named;
    };
    std::size_t items = 0;
    for (std::size_t part = 0; part < threads; ++part) items += groupsOf[part * threads + t].size();
    std::vector<Pair> pairs;
    pairs.reserve(items);
    PointTable pairOf(items), localNet(items / 4);  // pair and local net by key
    std::vector<std::uint32_t> pairsOfNet;          // by local net
    for (std::size_t part = 0; part < threads; ++part) {
      for (const auto [i, group, net, named] : groupsOf[part * threads + t]) {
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
      const bool isGlobal = global[found.net];
      found.begin = share.labels.size();
      if (isGlobal || to - from >= 2) {
        for (std::size_t k = from; k < to; ++k) {
          const Pair& pair = pairs[byNet[k]];
          if ((pair.named & kGlobalNamed) || (!isGlobal && (pair.named & kLocalNamed))) continue;
          NetLabel label;
          label.at = pointOf(pair.item);
          label.net = names[found.net];
          label.global = isGlobal;
          share.labels.push_back(label);
        }
      }
      found.end = share.labels.size();
      from = to;
    }
  });
  steps.Run(pool);

  std::size_t labels = 0;
  for (const WireRun& run : wireRuns) labels += run.labels.size();
  for (const NetShare& share : netShares) labels += share.labels.size();
  out.labels.reserve(labels);
  for (WireRun& run : wireRuns) {
    out.labels.insert(out.labels.end(), run.labels.begin(), run.labels.end());
  }
  // The nets in the order of their first items.
  std::vector<std::uint32_t> netAt(itemCount, kNoNet);
  std::vector<const ShareNet*> found;
  for (const NetShare& share : netShares) {
    for (const ShareNet& net : share.nets) {
      netAt[net.first] = static_cast<std::uint32_t>(found.size());
      found.push_back(&net);
    }
  }
  for (std::size_t i = 0; i < itemCount; ++i) {
    if (netAt[i] == kNoNet) continue;
    const ShareNet& net = *found[netAt[i]];
    const NetShare& share = netShares[net.share];
    out.labels.insert(out.labels.end(), share.labels.begin() + net.begin,
                      share.labels.begin() + net.end);
  }
  return out;
}

}  // namespace velmora::kicad::schematic
