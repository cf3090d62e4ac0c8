#include <gtest/gtest.h>

#include <set>

#include "kicad/modern/SExpr.h"
#include "kicad/modern/TextEncoding.h"
#include "kicad/modern/Uuid.h"

namespace velmora::kicad {
namespace {

TEST(KiCadNumber, FixedDecimalsWithoutTrailingZerosOrExponent) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 6, "0"},
      {-0.0000001, 6, "0"},
      {1.5, 6, "1.5"},
      {2.54, 6, "2.54"},
      {-12.7, 4, "-12.7"},
      {0.00254, 6, "0.00254"},
      {1e-7, 6, "0"},
      {123456789.0, 6, "123456789"},
      {0.1234565, 4, "0.1235"},
      {1e21, 6, "1000000000000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.decimals), c.text) << c.value;
  }
}

TEST(KiCadString, EscapesQuotesBackslashesAndLineBreaks) {
  std::string out;
  AppendQuoted(out, "a\"b\\c\nd\te");
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\nde\"");
}

TEST(SExprWriter, LaysOutNestedListsAsKiCadDoes) {
  std::string out;
  SExprWriter w(out);
  w.Open("kicad_pcb").ListInt("version", 20240108).Open("net").Int(0).String("").Close().Close();
  w.Finish();
  EXPECT_EQ(out, "(kicad_pcb\n\t(version 20240108)\n\t(net 0 \"\")\n)\n");
  std::string unbalanced;
  SExprWriter open(unbalanced);
  open.Open("x");
  EXPECT_THROW(open.Finish(), std::logic_error);
}

TEST(UuidSource, DeterministicWellFormedAndDistinct) {
  const UuidSource a("board.pcb"), again("board.pcb"), other("other.pcb");
  EXPECT_EQ(a.Of("pad/1"), again.Of("pad/1"));
  EXPECT_NE(a.Of("pad/1"), other.Of("pad/1"));
  std::set<std::string> seen;
  for (std::uint64_t i = 0; i < 10000; ++i) {
    const std::string u = a.Of("item", i);
    ASSERT_EQ(u.size(), 36u);
    EXPECT_EQ(u[8], '-');
    EXPECT_EQ(u[14], '4');
    EXPECT_TRUE(u[19] == '8' || u[19] == '9' || u[19] == 'a' || u[19] == 'b') << u;
    seen.insert(u);
  }
  EXPECT_EQ(seen.size(), 10000u);
}

TEST(TextEncoding, AutoChoosesByContent) {
  const struct {
    const char* bytes;
    const char* encoding;
  } cases[] = {
      {"plain ascii", "UTF-8"},
      {"caf\xC3\xA9 \xE2\x84\xA6", "UTF-8"},
      // "Резистор" and "Плата" in Windows-1251
      {"(text \"\xD0\xE5\xE7\xE8\xF1\xF2\xEE\xF0\") (x \"\xCF\xEB\xE0\xF2\xE0\")", "CP1251"},
      // "café", "Müller", "(c)" in Windows-1252
      {"(text \"caf\xE9\") (x \"M\xFCller \xA9 2008\")", "CP1252"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextEncoding::Detect(c.bytes), c.encoding) << c.bytes;
  }
}

TEST(TextEncoding, TranscodesAndFlagsWhatItCannot) {
  const TextEncoding cyrillic = TextEncoding::Choose("auto", "\xD0\xE5\xE7\xE8\xF1\xF2\xEE\xF0");
  EXPECT_EQ(cyrillic.Name(), "CP1251");
  EXPECT_EQ(cyrillic.ToUtf8("\xCF\xEB\xE0\xF2\xE0"), "Плата");
  const TextEncoding western = TextEncoding::Choose("CP1252", "");
  bool lossy = false;
  EXPECT_EQ(western.ToUtf8("caf\xE9 \xA9", &lossy), "café ©");
  EXPECT_FALSE(lossy);
  EXPECT_EQ(western.ToUtf8("a\x81"
                           "b",
                           &lossy),
            "a\xEF\xBF\xBD"
            "b");  // 0x81 is unassigned
  EXPECT_TRUE(lossy);
  const TextEncoding utf8 = TextEncoding::Choose("auto", "ascii");
  lossy = false;
  EXPECT_EQ(utf8.ToUtf8("x\xFFy", &lossy), "x\xEF\xBF\xBDy");
  EXPECT_TRUE(lossy);
  EXPECT_THROW(TextEncoding::Choose("NO-SUCH-CODEPAGE", ""), std::invalid_argument);
}

}  // namespace
}  // namespace velmora::kicad
