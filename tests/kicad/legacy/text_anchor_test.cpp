// Text anchors of the legacy files: a text in a footprint's or symbol's frame
// turns with the frame; a free board text's anchor is its own point plus the
// unturned text's anchor shift turned by the rotation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardOutputSupport.h"
#include "board/LoaderReference.h"
#include "board/THPCBText.h"
#include "kicad/legacy/TextAnchor.h"

namespace velmora::board {
namespace {

struct AnchorCase {
  std::int32_t rotation;
  std::int32_t x, y;
};

class FrameTextAnchor : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(FrameTextAnchor, UsesTheRowOfTheRotation) {
  pcad::HTextValue t;
  t.Text = "ABCDEFG";  // 7 characters
  t.Height = 90;
  t.PositionX = 1000;
  t.PositionY = 2000;
  // A = 30, W = (7 / 1.4) * (90 / 1.8) = 250, W2 = (7 / 3.4) * 50 = 102.94 -> 103
  const kicad::legacy::TTextAnchor at =
      kicad::legacy::CorrectedTextPosition(t, GetParam().rotation);
  EXPECT_EQ(at.X, GetParam().x);
  EXPECT_EQ(at.Y, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameTextAnchor,
                         ::testing::Values(AnchorCase{900, 30 - 2000, 1000 + 250},
                                           AnchorCase{1800, -1000 - 250, 30 - 2000},
                                           AnchorCase{2700, 2000 + 90, -1000 - 103},
                                           AnchorCase{0, 1000 + 250, 2000 - 30},
                                           AnchorCase{450, 1000 + 250, 2000 - 30}));

TEST(FreeText, AnchorShiftTurnsWithTheRotation) {
  // "AB" at height 50: A = 17, W = 40, at the point (1000, 2000).
  const struct {
    std::int32_t rotation, x, y;
  } cases[] = {
      {0, 1040, 1983},
      {900, 983, 1960},
      {1800, 960, 2017},
      {2700, 1017, 2040},
      {3600, 1040, 1983},
      {-900, 1017, 2040},
      {4500, 983, 1960},
      {-3600, 1040, 1983},
      // Any other angle: (W cos t - A sin t, -W sin t - A cos t), rounded.
      {450, 1016, 1960},
      {3150, 1040, 2016},
      {1, 1040, 1983},
      {1350, 960, 1984},
      {-450, 1040, 2016},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotation);
    pcad::HTextValue text;
    text.Text = "AB";
    text.Height = 50;
    text.PositionX = 1000;
    text.PositionY = 2000;
    const kicad::legacy::TTextAnchor at =
        kicad::legacy::CorrectedFreeTextPosition(text, c.rotation);
    EXPECT_EQ(at.X, c.x);
    EXPECT_EQ(at.Y, c.y);
  }
}

TEST(FreeText, BoardTextsStayNearTheirPointAtEveryRotation) {
  // Two-letter texts far from the origin: turning their point about the origin
  // would move them by inches.
  std::string contents = "(layerContents (layerNumRef 6)";
  const std::vector<int> degrees = {0, 30, 45, 90, 135, 180, 225, 270, 315, 359};
  for (int d : degrees) {
    contents +=
        " (text (pt 3000 2500) \"R6\" (rotation " + std::to_string(d) + ".0) (textStyleRef \"S\"))";
  }
  contents += ")";
  testing::LoaderFixture f(
      "(library \"l\" (textStyleDef \"S\" (font (fontHeight 60))))"
      "(pcbDesign \"b\" " +
      contents + ")");
  f.loader->Load();
  ASSERT_EQ(f.board.Objects.size(), degrees.size());
  const std::string board = test::BoardFileText(f.board);

  std::vector<std::pair<long, long>> written;
  std::istringstream lines(board);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Po ", 0) != 0) continue;
    std::istringstream fields(line.substr(3));
    long x = 0, y = 0;
    fields >> x >> y;
    written.emplace_back(x, y);
  }
  ASSERT_EQ(written.size(), degrees.size());
  for (std::size_t i = 0; i < degrees.size(); ++i) {
    SCOPED_TRACE(degrees[i]);
    const auto& text = *f.board.Objects[i];
    const long height = text.Name.Height;
    EXPECT_EQ(height, 600);
    EXPECT_LE(std::labs(written[i].first - text.PositionX), height);
    EXPECT_LE(std::labs(written[i].second - text.PositionY), height);
  }
}

}  // namespace
}  // namespace velmora::board
