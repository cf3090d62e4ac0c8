#include "kicad/modern/schematic/Connectivity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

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

// The sheet's wires with every end on a bus pulled back from it by an entry
// of 100 mils (half the wire when it is shorter), written to out.busEntries.
std::vector<design::Wire> StopAtBuses(const design::Sheet& sheet, SheetConnections& out) {
  std::vector<design::Wire> wires = sheet.wires;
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
  for (auto& wire : wires) {
    for (design::Point* end : {&wire.segment.start, &wire.segment.end}) {
      const bool onBus =
          onAny(find(byX, end->x), *end) || onAny(find(byY, end->y), *end) || onAny(&slanted, *end);
      if (!onBus) continue;
      const design::Point other =
          end == &wire.segment.start ? wire.segment.end : wire.segment.start;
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
void SplitWires(const design::Sheet& sheet, const std::vector<design::Wire>& wires,
                const std::vector<SheetPin>& pins, SheetConnections& out,
                std::vector<std::size_t>& firstPiece) {
  PointsByNet points;
  for (const auto& wire : wires) {
    points[wire.net].push_back(wire.segment.start);
    points[wire.net].push_back(wire.segment.end);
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

  std::unordered_map<std::uint64_t, bool> junctionAt;
  // The file's junctions (and the reconstructed ones), each point once.
  for (const auto& junction : sheet.junctions) {
    bool& seen = junctionAt[Key(junction.at)];
    if (!seen) out.junctions.push_back(junction.at);
    seen = true;
  }

  std::vector<design::Point> cuts;
  for (const auto& wire : wires) {
    const design::Segment& s = wire.segment;
    firstPiece.push_back(out.wires.size());
    if (s.start == s.end) {
      firstPiece.back() = SIZE_MAX;
      continue;
    }
    cuts.clear();
    const auto consider = [&](design::Point p) {
      if (Inside(s, p)) cuts.push_back(p);
    };
    const auto& list = points[wire.net];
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
      out.wires.push_back({s, wire.net});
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
      out.wires.push_back({{from, cut, s.width}, wire.net});
      from = cut;
      if (!junctionAt[Key(cut)]) {
        junctionAt[Key(cut)] = true;
        out.junctions.push_back(cut);
      }
    }
    out.wires.push_back({{from, s.end, s.width}, wire.net});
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
  const std::vector<design::Wire> wires = StopAtBuses(sheet, out);
  SplitWires(sheet, wires, pins, out, firstPiece);

  // Items: wires, pins, ports, shown labels; joined where their points meet.
  UnionFind groups;
  std::unordered_map<std::uint64_t, std::size_t> atPoint;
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
    const design::Wire& wire = wires[i];
    if (firstPiece[i] == SIZE_MAX || !wire.showName || wire.net.empty()) continue;
    NetLabel label;
    label.at = OnWire(wire.segment, wire.label.at);
    label.net = wire.net;
    label.shown = &sheet.wires[i].label;
    label.vertical = wire.segment.start.x == wire.segment.end.x;
    out.labels.push_back(label);
    labelGroupItem.push_back(wireBase + firstPiece[i]);
  }

  // The names each group carries already, and the items of each net.
  struct GroupNames {
    std::unordered_set<std::string> local;
    std::unordered_set<std::string> global;
  };
  std::unordered_map<std::size_t, GroupNames> names;
  for (std::size_t i = 0; i < out.labels.size(); ++i) {
    names[groups.Find(labelGroupItem[i])].local.insert(out.labels[i].net);
  }
  for (std::size_t i = 0; i < sheet.ports.size(); ++i) {
    names[groups.Find(portBase + i)].global.insert(sheet.ports[i].net);
  }
  // For each net, its groups in first-seen order with a point to label each.
  struct NetGroups {
    std::vector<std::pair<std::size_t, design::Point>> groups;
  };
  std::unordered_map<std::string_view, NetGroups> nets;
  std::vector<std::string_view> netOrder;
  const auto note = [&](std::string_view net, std::size_t item, design::Point at) {
    if (net.empty()) return;
    auto [it, added] = nets.try_emplace(net);
    if (added) netOrder.push_back(net);
    const std::size_t group = groups.Find(item);
    for (const auto& [g, p] : it->second.groups) {
      if (g == group) return;
    }
    it->second.groups.emplace_back(group, at);
  };
  for (std::size_t i = 0; i < out.wires.size(); ++i) {
    note(out.wires[i].net, wireBase + i, out.wires[i].segment.start);
  }
  for (std::size_t i = 0; i < pins.size(); ++i) note(pins[i].net, pinBase + i, pins[i].at);
  for (std::size_t i = 0; i < sheet.ports.size(); ++i) {
    note(sheet.ports[i].net, portBase + i, sheet.ports[i].at);
  }
  for (const std::string_view net : netOrder) {
    const NetGroups& found = nets[net];
    const bool global = globalNets.count(std::string(net)) != 0;
    if (!global && found.groups.size() < 2) continue;
    for (const auto& [group, at] : found.groups) {
      const GroupNames& has = names[group];
      const std::string key(net);
      const bool named = has.global.count(key) != 0 || (!global && has.local.count(key) != 0);
      if (named) continue;
      NetLabel label;
      label.at = at;
      label.net = std::string(net);
      label.global = global;
      out.labels.push_back(std::move(label));
    }
  }
  return out;
}

}  // namespace velmora::kicad::schematic
