// A sheet's connectivity worked out on several threads is the one worked out
// on one: a generated sheet of several runs of wires, with a net of many
// points, wires cut by items of their net and by junctions of none, groups of
// several nets, wires of no length, shown names, ports, buses, and nets that
// only pins, ports or junctions carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kicad/modern/WorkerPool.h"
#include "kicad/modern/schematic/Connectivity.h"

namespace velmora::kicad::schematic {
namespace {

struct Generated {
  design::Sheet sheet;
  std::vector<std::string> netNames;  // the texts the pins view
  std::vector<SheetPin> pins;
  NameSet globalNets;
};

Generated Generate() {
  Generated g;
  design::Sheet& sheet = g.sheet;
  constexpr int kNets = 1500;
  for (int n = 0; n < kNets; ++n) g.netNames.push_back("N" + std::to_string(n));
  g.netNames.push_back("GND");
  g.netNames.push_back("");
  for (int n = 0; n < kNets; ++n) g.netNames.push_back("PINONLY" + std::to_string(n));
  g.pins.reserve(3 * kNets);
  sheet.buses.push_back({"B", {{-500, -1000}, {-500, 100000}, 10}, false, {}});
  const auto wire = [&](design::Point a, design::Point b, const std::string& net, bool shown) {
    design::Wire w;
    w.segment = {a, b, 10};
    w.net = net;
    w.showName = shown;
    w.label.at = {(a.x + b.x) / 2 + 7, (a.y + b.y) / 2 - 7};
    sheet.wires.push_back(w);
  };
  const auto pin = [&](design::Point at, std::size_t name, bool indexed) {
    SheetPin p;
    p.at = at;
    p.net = g.netNames[name];
    if (indexed) p.netIndex = static_cast<std::uint32_t>(name);
    g.pins.push_back(p);
  };
  for (int n = 0; n < kNets; ++n) {
    const std::int32_t x = 1000 * (n % 50), y = 1000 * (n / 50);
    // Every tenth net is drawn as part of one net of many points.
    const std::size_t name = n % 10 == 3 ? kNets : static_cast<std::size_t>(n);
    const std::string& net = g.netNames[name];
    wire({x, y}, {x + 600, y}, net, n % 5 == 0);
    wire({x + 300, y}, {x + 300, y + 400}, net, n % 4 == 1);   // ends on the middle above
    wire({x + 300, y + 400}, {x + 700, y + 800}, net, false);  // slanted
    if (n % 37 == 0) wire({x + 50, y + 50}, {x + 50, y + 50}, net, true);  // no length
    if (n % 17 == 0) wire({-500, y + 10}, {x, y + 10}, net, false);        // ends on the bus
    pin({x + 600, y}, name, n % 3 != 0);
    pin({x, y + 400}, name, true);  // a group of its own
    // A pin of the next net where this one's wires meet: a group of two nets.
    if (n % 6 == 0) pin({x + 300, y + 400}, static_cast<std::size_t>((n + 1) % kNets), true);
    if (n % 9 == 0) pin({x + 900, y + 900}, kNets + 2 + n, n % 2 == 0);  // only pins carry it
    if (n % 19 == 0) pin({x + 950, y + 950}, kNets + 1, false);          // of no net
    if (n % 13 == 0) {
      sheet.ports.push_back({{x + 600, y}, net, "NoAngle_Sgl_Horz", 0, false});
      g.globalNets.insert(net);
    }
    if (n % 7 == 0) sheet.junctions.push_back({{x + 300, y}, net});
    if (n % 11 == 0) sheet.junctions.push_back({{x + 100, y}, "JUNCTIONONLY" + std::to_string(n)});
    if (n % 250 == 0) sheet.junctions.push_back({{x + 450, y}, ""});  // cuts any wire there
  }
  g.globalNets.insert("GND");
  return g;
}

bool operator==(const design::Segment& a, const design::Segment& b) {
  return a.start == b.start && a.end == b.end && a.width == b.width;
}

TEST(KiCadSchematicConnectivity, SameOnAnyThreadCount) {
  const Generated g = Generate();
  const SheetConnections one = ConnectSheet(g.sheet, g.pins, g.globalNets, nullptr);
  // The sheet shows what is compared: cut wires, junctions, entries, both kinds of labels.
  ASSERT_GT(one.wires.size(), g.sheet.wires.size() + 1000);
  ASSERT_GT(one.junctions.size(), 1000u);
  ASSERT_FALSE(one.busEntries.empty());
  std::size_t globals = 0, shown = 0;
  for (const NetLabel& label : one.labels) {
    globals += label.global;
    shown += label.shown != nullptr;
  }
  ASSERT_GT(globals, 100u);
  ASSERT_GT(shown, 100u);
  ASSERT_GT(one.labels.size(), globals + shown + 100);

  for (const unsigned threads : {3u, 0u}) {
    WorkerPool pool(threads);
    const SheetConnections several = ConnectSheet(g.sheet, g.pins, g.globalNets, &pool);
    ASSERT_EQ(several.wires.size(), one.wires.size()) << threads;
    for (std::size_t i = 0; i < one.wires.size(); ++i) {
      EXPECT_TRUE(several.wires[i].segment == one.wires[i].segment) << threads << " wire " << i;
      EXPECT_EQ(several.wires[i].net, one.wires[i].net) << threads << " wire " << i;
    }
    EXPECT_EQ(several.junctions, one.junctions) << threads;
    ASSERT_EQ(several.busEntries.size(), one.busEntries.size()) << threads;
    for (std::size_t i = 0; i < one.busEntries.size(); ++i) {
      EXPECT_EQ(several.busEntries[i].wireEnd, one.busEntries[i].wireEnd) << threads;
      EXPECT_EQ(several.busEntries[i].busEnd, one.busEntries[i].busEnd) << threads;
    }
    ASSERT_EQ(several.labels.size(), one.labels.size()) << threads;
    for (std::size_t i = 0; i < one.labels.size(); ++i) {
      const NetLabel &a = several.labels[i], &b = one.labels[i];
      EXPECT_TRUE(a.at == b.at && a.net == b.net && a.global == b.global && a.shown == b.shown &&
                  a.vertical == b.vertical)
          << threads << " label " << i << " " << a.net << " / " << b.net;
    }
  }
}

}  // namespace
}  // namespace velmora::kicad::schematic
