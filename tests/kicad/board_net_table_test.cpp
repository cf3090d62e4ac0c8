#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kicad/modern/TextEncoding.h"
#include "kicad/modern/board/NetTable.h"

namespace velmora::kicad::pcb {
namespace {

// Names a slot cannot tell apart by its own bytes (the same first bytes, and
// lengths beyond the 255 a slot records), and enough of them to grow the table
// and meet in its probe sequences.
TEST(KiCadBoardNetTable, EveryNameKeepsTheCodeOfItsFirstAdd) {
  const TextEncoding encoding = TextEncoding::Choose("auto", "");
  bool lossy = false;
  NetTable nets(encoding, &lossy);
  std::vector<std::string> names = {
      "GND",          "NET_CLOCK_A",         "NET_CLOCK_AB",        "NET_CLOCK_AC",
      "NET_CLOCK_A1", std::string(300, 'x'), std::string(301, 'x'), std::string(300, 'x') + "y"};
  for (int i = 0; i < 1500; ++i) {
    names.push_back("N" + std::to_string(i));
    names.push_back(std::string(300, 'x') + std::to_string(i));
  }
  for (const std::string& name : names) nets.Add(name);
  // Added again in another order: no new codes.
  for (auto it = names.rbegin(); it != names.rend(); ++it) nets.Add(*it);
  nets.Add("");

  ASSERT_EQ(nets.Size(), names.size() + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(nets.CodeOf(names[i]), static_cast<int>(i + 1)) << names[i].substr(0, 20);
    EXPECT_EQ(nets.NameOf(static_cast<int>(i + 1)), names[i]);
  }
  for (const char* absent : {"", "NET_CLOCK_", "NET_CLOCK_AD", "N1500", "gnd"}) {
    EXPECT_EQ(nets.CodeOf(absent), 0) << absent;
  }
  EXPECT_EQ(nets.CodeOf(std::string(302, 'x')), 0);
  EXPECT_FALSE(lossy);
}

}  // namespace
}  // namespace velmora::kicad::pcb
