#include "kicad/modern/schematic/Connectivity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace velmora::kicad::schematic {

namespace {

std::uint64_t Key(design::Point p) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
         static_cast<std::uint32_t>(p.y);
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

 private:
  std::vector<std::size_t> mParent;
};

// The points where items of each net may join a wire's middle.
using PointsByNet = std::unordered_map<std::string_view, std::vector<design::Point>>;

bool OnSegment(const design::Segment& s, design::Point p) {
  return p == s.start || p == s.end || Inside(s, p);
}

// The segments of the sheet's wires with every end on a bus pulled back from
// it by an entry of 100 mils (half the wire when it is shorter), written to
// out.busEntries.
std::vector<design::Segment> StopAtBuses(const design::Sheet& sheet, SheetConnections& out) {
  std::vector<design::Segment> wires;
  wires.reserve(sheet.wires.size());
  for (const auto& wire : sheet.wires) wires.push_back(wire.segment);
  if (sheet.buses.empty()) return wires;
  // Buses by the line they run along, so that each wire end meets only its own.
  std::unordered_map<std::int32_t, std::vector<const design::Segment*>> byX, byY;
  std::vector<const design::Segment*> slanted;
  for (const auto& bus : sheet.buses) {
    const design::Segment& b = bus.segment;
    if (b.start.x == b.end.x) {
      byX[b.start.x].push_back(&b);
    } else if (b.start.y == b.end.y) {
      byY[b.start.y].push_back(&b);
    } else {
      slanted.push_back(&b);
    }
  }
  const auto onAny = [](const std::vector<const design::Segment*>* buses, design::Point p) {
    return buses && std::any_of(buses->begin(), buses->end(),
                                [&](const design::Segment* b) { return OnSegment(*b, p); });
  };
  const auto find = [](const auto& map, std::int32_t key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
  };
  for (auto& segment : wires) {
    for (design::Point* end : {&segment.start, &segment.end}) {
      const bool onBus =
          onAny(find(byX, end->x), *end) || onAny(find(byY, end->y), *end) || onAny(&slanted, *end);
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
      out.busEntries.push_back({pulled, *end});
      *end = pulled;
    }
  }
  return wires;
}

// firstPiece[i]: the first written piece of wires[i] (none for a wire of no length).
// wires: the segments of sheet.wires, in their order.
void SplitWires(const design::Sheet& sheet, const std::vector<design::Segment>& wires,
                const std::vector<SheetPin>& pins, SheetConnections& out,
                std::vector<std::size_t>& firstPiece) {
  PointsByNet points;
  // The points of each wire's net (the map's nodes stay where they are).
  std::vector<std::vector<design::Point>*> pointsOf(wires.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    std::vector<design::Point>& list = points[sheet.wires[i].net];
    list.push_back(wires[i].start);
    list.push_back(wires[i].end);
    pointsOf[i] = &list;
  }
  for (const auto& pin : pins) {
    if (!pin.net.empty()) points[pin.net].push_back(pin.at);
  }
  for (const auto& port : sheet.ports) points[port.net].push_back(port.at);
  std::vector<design::Point> anyNet;
  for (const auto& junction : sheet.junctions) {
    if (junction.net.empty()) {
      anyNet.push_back(junction.at);
    } else {
      points[junction.net].push_back(junction.at);
    }
  }
  for (auto& [net, list] : points) {
    std::sort(list.begin(), list.end(),
              [](design::Point a, design::Point b) { return Key(a) < Key(b); });
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }

  std::unordered_set<std::uint64_t> junctionAt;
  junctionAt.reserve(sheet.junctions.size() + wires.size() / 2);
  // The file's junctions (and the reconstructed ones), each point once.
  for (const auto& junction : sheet.junctions) {
    if (junctionAt.insert(Key(junction.at)).second) out.junctions.push_back(junction.at);
  }

  std::vector<design::Point> cuts;
  firstPiece.reserve(wires.size());
  out.wires.reserve(wires.size() + wires.size() / 4);
  for (std::size_t w = 0; w < wires.size(); ++w) {
    const design::Segment& s = wires[w];
    const std::string_view net = sheet.wires[w].net;
    firstPiece.push_back(out.wires.size());
    if (s.start == s.end) {
      firstPiece.back() = SIZE_MAX;
      continue;
    }
    cuts.clear();
    const auto consider = [&](design::Point p) {
      if (Inside(s, p)) cuts.push_back(p);
    };
    const auto& list = *pointsOf[w];
    if (s.start.x == s.end.x || s.start.y == s.end.y) {
      // Sorted by x, then y: only the points within the segment's x range.
      const std::int32_t lo = std::min(s.start.x, s.end.x);
      const std::int32_t hi = std::max(s.start.x, s.end.x);
      auto it = std::lower_bound(list.begin(), list.end(), design::Point{lo, INT32_MIN},
                                 [](design::Point a, design::Point b) { return Key(a) < Key(b); });
      for (; it != list.end() && it->x <= hi; ++it) consider(*it);
    } else {
      for (const auto& p : list) consider(p);
    }
    for (const auto& p : anyNet) consider(p);
    if (cuts.empty()) {
      out.wires.push_back({s, net});
      continue;
    }
    const auto along = [&](design::Point p) {
      return (static_cast<std::int64_t>(p.x) - s.start.x) * (s.end.x - s.start.x) +
             (static_cast<std::int64_t>(p.y) - s.start.y) * (s.end.y - s.start.y);
    };
    std::sort(cuts.begin(), cuts.end(),
              [&](design::Point a, design::Point b) { return along(a) < along(b); });
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    design::Point from = s.start;
    for (const auto& cut : cuts) {
      out.wires.push_back({{from, cut, s.width}, net});
      from = cut;
      if (junctionAt.insert(Key(cut)).second) out.junctions.push_back(cut);
    }
    out.wires.push_back({{from, s.end, s.width}, net});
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
                              const std::unordered_set<std::string>& globalNets) {
  SheetConnections out;
  std::vector<std::size_t> firstPiece;
  const std::vector<design::Segment> wires = StopAtBuses(sheet, out);
  SplitWires(sheet, wires, pins, out, firstPiece);

  // Items: wires, pins, ports, shown labels; joined where their points meet.
  UnionFind groups;
  groups.Reserve(out.wires.size() + pins.size() + sheet.ports.size());
  std::unordered_map<std::uint64_t, std::size_t> atPoint;
  atPoint.reserve(2 * out.wires.size() + pins.size() + sheet.ports.size());
  const auto joinAt = [&](design::Point p, std::size_t item) {
    const auto [it, added] = atPoint.emplace(Key(p), item);
    if (!added) groups.Join(item, it->second);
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
  }

  // For each net in first-seen order, its groups in first-seen order with a
  // point to label each.
  struct NetGroups {
    std::string_view net;
    std::vector<std::pair<std::size_t, design::Point>> groups;
  };
  std::vector<NetGroups> nets;
  std::unordered_map<std::string_view, std::size_t> netIndex;
  // The pieces of one wire view the same text: its net is looked up once.
  std::string_view lastNet;
  std::size_t lastIndex = 0;
  const auto note = [&](std::string_view net, std::size_t item, design::Point at) {
    if (net.empty()) return;
    if (net.data() != lastNet.data() || net.size() != lastNet.size()) {
      const auto [it, added] = netIndex.try_emplace(net, nets.size());
      if (added) nets.push_back({net, {}});
      lastNet = net;
      lastIndex = it->second;
    }
    auto& found = nets[lastIndex].groups;
    const std::size_t group = groups.Find(item);
    // The group met last is the likeliest to be met again.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      if (it->first == group) return;
    }
    found.emplace_back(group, at);
  };
  for (std::size_t i = 0; i < out.wires.size(); ++i) {
    note(out.wires[i].net, wireBase + i, out.wires[i].segment.start);
  }
  for (std::size_t i = 0; i < pins.size(); ++i) note(pins[i].net, pinBase + i, pins[i].at);
  for (std::size_t i = 0; i < sheet.ports.size(); ++i) {
    note(sheet.ports[i].net, portBase + i, sheet.ports[i].at);
  }

  // The names each group carries already: a group and a net index in one key.
  const auto groupNet = [](std::size_t group, std::size_t net) {
    return (static_cast<std::uint64_t>(group) << 32) | static_cast<std::uint32_t>(net);
  };
  std::unordered_set<std::uint64_t> localNamed;
  std::unordered_set<std::uint64_t> globalNamed;
  const auto name = [&](std::unordered_set<std::uint64_t>& named, std::string_view net,
                        std::size_t item) {
    const auto it = netIndex.find(net);
    if (it != netIndex.end()) named.insert(groupNet(groups.Find(item), it->second));
  };
  for (std::size_t i = 0; i < out.labels.size(); ++i) {
    name(localNamed, out.labels[i].net, labelGroupItem[i]);
  }
  for (std::size_t i = 0; i < sheet.ports.size(); ++i) {
    name(globalNamed, sheet.ports[i].net, portBase + i);
  }

  for (std::size_t n = 0; n < nets.size(); ++n) {
    const NetGroups& found = nets[n];
    const bool global = globalNets.count(std::string(found.net)) != 0;
    if (!global && found.groups.size() < 2) continue;
    for (const auto& [group, at] : found.groups) {
      const std::uint64_t key = groupNet(group, n);
      const bool named = globalNamed.count(key) != 0 || (!global && localNamed.count(key) != 0);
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
