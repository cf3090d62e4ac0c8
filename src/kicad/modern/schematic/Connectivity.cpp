#include "kicad/modern/schematic/Connectivity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>

namespace velmora::kicad::schematic {

namespace {

// A point as one number that sorts as the point does, by x then y (the sign
// bits flipped, so negative coordinates come first).
std::uint64_t Key(design::Point p) {
  constexpr std::uint32_t kSign = 0x80000000u;
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x) ^ kSign) << 32) |
         (static_cast<std::uint32_t>(p.y) ^ kSign);
}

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

class UnionFind {
 public:
  void Reserve(std::size_t n) { mParent.reserve(n); }
  std::size_t Add() {
    mParent.push_back(mParent.size());
    return mParent.size() - 1;
  }
  std::size_t Find(std::size_t i) {
    while (mParent[i] != i) i = mParent[i] = mParent[mParent[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) { mParent[Find(a)] = Find(b); }
  std::size_t Size() const { return mParent.size(); }

 private:
  std::vector<std::size_t> mParent;
};

// Items (or nothing) by point key: open addressing, for the hundreds of
// thousands of points of a large sheet.
class PointTable {
 public:
  explicit PointTable(std::size_t expected) { Resize(expected); }
  // The value held at key, or value when key is new (then held); second: whether new.
  std::pair<std::size_t, bool> Emplace(std::uint64_t key, std::size_t value) {
    if (2 * (mCount + 1) > mSlots.size()) Resize(mCount + 1);
    std::size_t i = SlotOf(key);
    for (; mSlots[i].value != kEmpty; i = (i + 1) & (mSlots.size() - 1)) {
      if (mSlots[i].key == key) return {mSlots[i].value, false};
    }
    mSlots[i] = {key, static_cast<std::uint32_t>(value)};
    ++mCount;
    return {value, true};
  }
  bool Contains(std::uint64_t key) const {
    for (std::size_t i = SlotOf(key); mSlots[i].value != kEmpty;
         i = (i + 1) & (mSlots.size() - 1)) {
      if (mSlots[i].key == key) return true;
    }
    return false;
  }

 private:
  // Values are item numbers, below 2^32 - 1.
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  // A key and its value side by side, so that a probe reads one place.
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t value = kEmpty;
  };
  std::size_t SlotOf(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> mShift);
  }
  // Room for twice expected keys (at least) and more than now, the keys held so far kept.
  void Resize(std::size_t expected) {
    std::size_t size = 16;
    int bits = 4;
    while (size < 2 * expected || size <= mSlots.size()) {
      size *= 2;
      ++bits;
    }
    std::vector<Slot> slots(size);
    slots.swap(mSlots);
    mShift = 64 - bits;
    mCount = 0;
    for (const Slot& slot : slots) {
      if (slot.value != kEmpty) Emplace(slot.key, slot.value);
    }
  }

  std::vector<Slot> mSlots;
  std::size_t mCount = 0;
  int mShift = 0;
};

constexpr std::uint32_t kNoNet = UINT32_MAX;
// Wires per run when they are cut on several threads.
constexpr std::size_t kRunWires = 2048;

// work(0) to work(count - 1), on the pool's threads when there is one.
void ForEach(std::size_t count, WorkerPool* pool, const std::function<void(std::size_t)>& work) {
  if (pool) {
    pool->Run(count, work);
  } else {
    for (std::size_t k = 0; k < count; ++k) work(k);
  }
}

// Dense ids of the net names of a sheet's wires, pins, ports and junctions
// (the empty name too; a junction of no net has none).
struct NetIds {
  std::vector<std::uint32_t> wire, pin, port, junction;
  std::vector<std::string_view> names;  // by id
};

NetIds NumberNets(const design::Sheet& sheet, const std::vector<SheetPin>& pins) {
  NetIds ids;
  ViewMap<std::uint32_t> byName(sheet.wires.size() / 4 + pins.size() / 4 + 16);
  // Items of one net often come in a row: the name met last is tried first.
  std::string_view last;
  std::uint32_t lastId = kNoNet;
  const auto id = [&](std::string_view net) {
    if (lastId != kNoNet && net == last) return lastId;
    const auto [held, added] = byName.TryEmplace(net, static_cast<std::uint32_t>(ids.names.size()));
    if (added) ids.names.push_back(net);
    last = net;
    lastId = *held;
    return lastId;
  };
  ids.wire.reserve(sheet.wires.size());
  for (const auto& wire : sheet.wires) ids.wire.push_back(id(wire.net));
  ids.pin.reserve(pins.size());
  // Pins of one net share its text: the id of each, found once.
  std::vector<std::uint32_t> idOfNet;
  for (const auto& pin : pins) {
    if (pin.netIndex == SheetPin::kNoIndex) {
      ids.pin.push_back(id(pin.net));
      continue;
    }
    if (pin.netIndex >= idOfNet.size()) idOfNet.resize(pin.netIndex + 1, kNoNet);
    std::uint32_t& known = idOfNet[pin.netIndex];
    if (known == kNoNet) known = id(pin.net);
    ids.pin.push_back(known);
  }
  for (const auto& port : sheet.ports) ids.port.push_back(id(port.net));
  for (const auto& junction : sheet.junctions) {
    ids.junction.push_back(junction.net.empty() ? kNoNet : id(junction.net));
  }
  return ids;
}

bool OnSegment(const design::Segment& s, design::Point p) {
  return p == s.start || p == s.end || Inside(s, p);
}

// The segments of the sheet's wires with every end on a bus pulled back from
// it by an entry of 100 mils (half the wire when it is shorter), written to
// out.busEntries.
std::vector<design::Segment> StopAtBuses(const design::Sheet& sheet, WorkerPool* pool,
                                         SheetConnections& out) {
  std::vector<design::Segment> wires(sheet.wires.size());
  // Buses by the line they run along, so that each wire end meets only its own.
  struct Along {
    std::int32_t at;
    const design::Segment* bus;
  };
  std::vector<Along> byX, byY;
  std::vector<const design::Segment*> slanted;
  for (const auto& bus : sheet.buses) {
    const design::Segment& b = bus.segment;
    if (b.start.x == b.end.x) {
      byX.push_back({b.start.x, &b});
    } else if (b.start.y == b.end.y) {
      byY.push_back({b.start.y, &b});
    } else {
      slanted.push_back(&b);
    }
  }
  const auto before = [](const Along& a, std::int32_t at) { return a.at < at; };
  std::sort(byX.begin(), byX.end(), [](const Along& a, const Along& b) { return a.at < b.at; });
  std::sort(byY.begin(), byY.end(), [](const Along& a, const Along& b) { return a.at < b.at; });
  const auto onLine = [&](const std::vector<Along>& buses, std::int32_t at, design::Point p) {
    for (auto it = std::lower_bound(buses.begin(), buses.end(), at, before);
         it != buses.end() && it->at == at; ++it) {
      if (OnSegment(*it->bus, p)) return true;
    }
    return false;
  };
  const auto onSlanted = [&](design::Point p) {
    return std::any_of(slanted.begin(), slanted.end(),
                       [&](const design::Segment* b) { return OnSegment(*b, p); });
  };
  // In runs on the threads, each run's entries apart, then joined in order.
  const std::size_t runs = (wires.size() + kRunWires - 1) / kRunWires;
  std::vector<std::vector<BusEntryLine>> entries(runs);
  ForEach(runs, pool, [&](std::size_t r) {
    const std::size_t last = std::min(wires.size(), (r + 1) * kRunWires);
    for (std::size_t w = r * kRunWires; w < last; ++w) {
      design::Segment& segment = wires[w] = sheet.wires[w].segment;
      if (sheet.buses.empty()) continue;
      for (design::Point* end : {&segment.start, &segment.end}) {
        const bool onBus =
            onLine(byX, end->x, *end) || onLine(byY, end->y, *end) || onSlanted(*end);
        if (!onBus) continue;
        const design::Point other = end == &segment.start ? segment.end : segment.start;
        const double dx = other.x - end->x;
        const double dy = other.y - end->y;
        const double length = std::hypot(dx, dy);
        if (length < 2) continue;
        const double step = std::min(100.0, std::floor(length / 2));
        const design::Point pulled{
            end->x + static_cast<std::int32_t>(std::lround(dx / length * step)),
            end->y + static_cast<std::int32_t>(std::lround(dy / length * step))};
        entries[r].push_back({pulled, *end});
        *end = pulled;
      }
    }
  });
  for (const auto& run : entries)
    out.busEntries.insert(out.busEntries.end(), run.begin(), run.end());
  return wires;
}

// firstPiece[i]: the first written piece of wires[i] (none for a wire of no
// length); pieceNet[j]: the net id of out.wires[j].
// wires: the segments of sheet.wires, in their order.
void SplitWires(const design::Sheet& sheet, const std::vector<design::Segment>& wires,
                const std::vector<SheetPin>& pins, const NetIds& ids, WorkerPool* pool,
                SheetConnections& out, std::vector<std::size_t>& firstPiece,
                std::vector<std::uint32_t>& pieceNet) {
  // The points where items of each net may join a wire's middle: those of
  // net id in [first[id], first[id] + count[id]) of byX (sorted by x, then y)
  // and of byY (sorted by y, then x).
  const std::size_t netCount = ids.names.size();
  std::vector<std::uint32_t> first(netCount + 1, 0);
  std::vector<std::uint32_t> count(netCount, 0);
  std::vector<design::Point> anyNet;
  const auto each = [&](const auto& add) {
    for (std::size_t i = 0; i < wires.size(); ++i) {
      add(ids.wire[i], wires[i].start);
      add(ids.wire[i], wires[i].end);
    }
    for (std::size_t i = 0; i < pins.size(); ++i) {
      if (!pins[i].net.empty()) add(ids.pin[i], pins[i].at);
    }
    for (std::size_t i = 0; i < sheet.ports.size(); ++i) add(ids.port[i], sheet.ports[i].at);
    for (std::size_t i = 0; i < sheet.junctions.size(); ++i) {
      if (ids.junction[i] != kNoNet) add(ids.junction[i], sheet.junctions[i].at);
    }
  };
  each([&](std::uint32_t id, design::Point) { ++first[id + 1]; });
  for (std::size_t id = 0; id < netCount; ++id) first[id + 1] += first[id];
  std::vector<design::Point> byX(first[netCount]);
  each([&](std::uint32_t id, design::Point p) { byX[first[id] + count[id]++] = p; });
  for (std::size_t i = 0; i < sheet.junctions.size(); ++i) {
    if (ids.junction[i] == kNoNet) anyNet.push_back(sheet.junctions[i].at);
  }
  const auto xFirst = [](design::Point a, design::Point b) { return Key(a) < Key(b); };
  const auto yFirst = [](design::Point a, design::Point b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
  };
  std::vector<design::Point> byY(byX.size());
  constexpr std::size_t kRunNets = 256;
  ForEach((netCount + kRunNets - 1) / kRunNets, pool, [&](std::size_t r) {
    for (std::size_t id = r * kRunNets; id < std::min(netCount, (r + 1) * kRunNets); ++id) {
      const auto begin = byX.begin() + first[id];
      std::sort(begin, begin + count[id], xFirst);
      count[id] = static_cast<std::uint32_t>(std::unique(begin, begin + count[id]) - begin);
      const auto rows = byY.begin() + first[id];
      std::copy(begin, begin + count[id], rows);
      std::sort(rows, rows + count[id], yFirst);
    }
  });

  PointTable junctionAt(sheet.junctions.size() + wires.size() / 2);
  // The file's junctions (and the reconstructed ones), each point once.
  for (const auto& junction : sheet.junctions) {
    if (junctionAt.Emplace(Key(junction.at), 0).second) out.junctions.push_back(junction.at);
  }

  // The wires are cut in runs on the threads, each run into pieces of its own,
  // then the runs are joined in order.
  struct Run {
    std::vector<NetWire> wires;
    std::vector<std::uint32_t> nets;
    std::vector<std::size_t> firstPiece;  // in wires of the run
    std::vector<design::Point> cuts;      // in the order the pieces meet them
  };
  const std::size_t runs = (wires.size() + kRunWires - 1) / kRunWires;
  std::vector<Run> cutRuns(runs);
  ForEach(runs, pool, [&](std::size_t r) {
    Run& run = cutRuns[r];
    std::vector<design::Point> cuts;
    const std::size_t end = std::min(wires.size(), (r + 1) * kRunWires);
    for (std::size_t w = r * kRunWires; w < end; ++w) {
      const design::Segment& s = wires[w];
      const std::string_view net = sheet.wires[w].net;
      const std::uint32_t netId = ids.wire[w];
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
      if (s.start.x == s.end.x) {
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
  });
  std::size_t pieces = 0;
  for (const Run& run : cutRuns) pieces += run.wires.size();
  firstPiece.reserve(wires.size());
  out.wires.reserve(pieces);
  pieceNet.reserve(pieces);
  for (Run& run : cutRuns) {
    const std::size_t base = out.wires.size();
    for (const std::size_t piece : run.firstPiece) {
      firstPiece.push_back(piece == SIZE_MAX ? SIZE_MAX : base + piece);
    }
    out.wires.insert(out.wires.end(), run.wires.begin(), run.wires.end());
    pieceNet.insert(pieceNet.end(), run.nets.begin(), run.nets.end());
    for (const auto& cut : run.cuts) {
      if (junctionAt.Emplace(Key(cut), 0).second) out.junctions.push_back(cut);
    }
    run = Run();
  }
}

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

}  // namespace

SheetConnections ConnectSheet(const design::Sheet& sheet, const std::vector<SheetPin>& pins,
                              const NameSet& globalNets, WorkerPool* pool) {
  SheetConnections out;
  const NetIds ids = NumberNets(sheet, pins);
  std::vector<std::size_t> firstPiece;
  std::vector<std::uint32_t> pieceNet;
  const std::vector<design::Segment> wires = StopAtBuses(sheet, pool, out);
  SplitWires(sheet, wires, pins, ids, pool, out, firstPiece, pieceNet);

  // Items: wires, pins, ports, shown labels; joined where their points meet.
  UnionFind groups;
  groups.Reserve(out.wires.size() + pins.size() + sheet.ports.size());
  PointTable atPoint(2 * out.wires.size() + pins.size() + sheet.ports.size());
  const auto joinAt = [&](design::Point p, std::size_t item) {
    const auto [first, added] = atPoint.Emplace(Key(p), item);
    if (!added) groups.Join(item, first);
  };
  const std::size_t wireBase = 0;
  for (std::size_t i = 0; i < out.wires.size(); ++i) {
    groups.Add();
    joinAt(out.wires[i].segment.start, wireBase + i);
    joinAt(out.wires[i].segment.end, wireBase + i);
  }
  const std::size_t pinBase = out.wires.size();
  for (std::size_t i = 0; i < pins.size(); ++i) joinAt(pins[i].at, groups.Add());
  const std::size_t portBase = pinBase + pins.size();
  for (std::size_t i = 0; i < sheet.ports.size(); ++i) joinAt(sheet.ports[i].at, groups.Add());

  // Shown net names become labels on their wires.
  std::vector<std::size_t> labelGroupItem;
  std::vector<std::uint32_t> labelNet;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    const design::Wire& wire = sheet.wires[i];
    if (firstPiece[i] == SIZE_MAX || !wire.showName || wire.net.empty()) continue;
    NetLabel label;
    label.at = OnWire(wires[i], wire.label.at);
    label.net = wire.net;
    label.shown = &wire.label;
    label.vertical = wires[i].start.x == wires[i].end.x;
    out.labels.push_back(label);
    labelGroupItem.push_back(wireBase + firstPiece[i]);
    labelNet.push_back(ids.wire[i]);
  }

  // For each net in first-seen order, its groups in first-seen order with a
  // point to label each.
  struct NetGroups {
    std::string_view net;
    std::vector<std::pair<std::size_t, design::Point>> groups;
  };
  std::vector<NetGroups> nets;
  // A group and a net index in one key.
  const auto groupNet = [](std::size_t group, std::size_t net) {
    return (static_cast<std::uint64_t>(group) << 32) | static_cast<std::uint32_t>(net);
  };
  // The groups noted for each net so far: firstNet[group] the first net noted
  // for group; the others (groups that join items of several nets) in notedGroups.
  std::vector<std::uint32_t> firstNet(groups.Size(), kNoNet);
  PointTable notedGroups(16);
  // noted[id]: the index in nets of net id, once met.
  std::vector<std::uint32_t> noted(ids.names.size(), kNoNet);
  const auto note = [&](std::uint32_t id, std::size_t item, design::Point at) {
    const std::string_view net = ids.names[id];
    if (net.empty()) return;
    if (noted[id] == kNoNet) {
      noted[id] = static_cast<std::uint32_t>(nets.size());
      nets.push_back({net, {}});
    }
    const std::size_t group = groups.Find(item);
    std::uint32_t& firstOfGroup = firstNet[group];
    if (firstOfGroup == noted[id]) return;
    if (firstOfGroup == kNoNet) {
      firstOfGroup = noted[id];
    } else if (!notedGroups.Emplace(groupNet(group, noted[id]), 0).second) {
      return;
    }
    auto& found = nets[noted[id]].groups;
    found.emplace_back(group, at);
  };
  for (std::size_t i = 0; i < out.wires.size(); ++i) {
    note(pieceNet[i], wireBase + i, out.wires[i].segment.start);
  }
  for (std::size_t i = 0; i < pins.size(); ++i) note(ids.pin[i], pinBase + i, pins[i].at);
  for (std::size_t i = 0; i < sheet.ports.size(); ++i) {
    note(ids.port[i], portBase + i, sheet.ports[i].at);
  }

  // The names each group carries already.
  PointTable localNamed(out.labels.size());
  PointTable globalNamed(sheet.ports.size());
  const auto name = [&](PointTable& named, std::uint32_t id, std::size_t item) {
    if (noted[id] != kNoNet) named.Emplace(groupNet(groups.Find(item), noted[id]), 0);
  };
  for (std::size_t i = 0; i < out.labels.size(); ++i) {
    name(localNamed, labelNet[i], labelGroupItem[i]);
  }
  for (std::size_t i = 0; i < sheet.ports.size(); ++i) {
    name(globalNamed, ids.port[i], portBase + i);
  }

  for (std::size_t n = 0; n < nets.size(); ++n) {
    const NetGroups& found = nets[n];
    const bool global = globalNets.contains(found.net);
    if (!global && found.groups.size() < 2) continue;
    for (const auto& [group, at] : found.groups) {
      const std::uint64_t key = groupNet(group, n);
      const bool named = globalNamed.Contains(key) || (!global && localNamed.Contains(key));
      if (named) continue;
      NetLabel label;
      label.at = at;
      label.net = found.net;
      label.global = global;
      out.labels.push_back(label);
    }
  }
  return out;
}

}  // namespace velmora::kicad::schematic
