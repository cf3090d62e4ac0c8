/*
 * Checks how number texts become 32-bit output coordinates, sizes and tenths of a degree, and how
 * text elements take their placement and style from a document tree. Small tables fix exact
 * results and error messages. The random tests instead compare a direct reading with a reference:
 * SetPosition and SetWidth with GetNumberWithUnit followed by StrToIntUnits, and ParseDecimal and
 * RoundHalfEven with the C library. Their generators have constant seeds, so a failing text comes
 * up again on the next run.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/LoadInputFile.h"
#include "pcad/NumberWarnings.h"
#include "pcad/Numbers.h"
#include "pcad/TextToXML.h"
#include "pcad/XMLToObjectCommonProcedures.h"
#include "support/DocumentOf.h"

namespace velmora::pcad {
namespace {

// The modes differ in scale and in the direction of Y. One mil is ten units on a board and one
// unit in the other two, and Y changes sign on boards and sheets but not in a symbol library.
constexpr ConversionMode kBoard = ConversionMode::Board;
constexpr ConversionMode kSheet = ConversionMode::Schematic;
constexpr ConversionMode kLibrary = ConversionMode::SymbolLibrary;

// An axis of ' ' stands for a size instead of a coordinate: it is scaled like X and keeps its
// sign.
struct UnitsCase {
  ConversionMode mode;
  const char* text;
  char axis;
  std::int32_t expected;
};

class StrToIntUnitsTest : public testing::TestWithParam<UnitsCase> {};

TEST_P(StrToIntUnitsTest, ConvertsToOutputUnits) {
  EXPECT_EQ(StrToIntUnits(GetParam().text, GetParam().axis, GetParam().mode), GetParam().expected)
      << static_cast<int>(GetParam().mode) << " " << GetParam().text << " " << GetParam().axis;
}

// Halves go to the even neighbour: 12.5 gives 12, while 13.5 gives 14 and 1.5 gives 2. Millimetres
// become mils first, so 1.27mm is 50 and 100mm, about 3937.008 mils, is 3937. A single comma
// serves as the decimal point ("12,5" reads as 12.5), but "1,000.5" is no number, and such texts
// give 0 without an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToIntUnitsTest,
    testing::Values(UnitsCase{kBoard, "12.5", 'X', 125}, UnitsCase{kBoard, "12.5", 'Y', -125},
                    UnitsCase{kLibrary, "12.5", 'Y', 12}, UnitsCase{kLibrary, "13.5", 'Y', 14},
                    UnitsCase{kSheet, "1.27mm", 'X', 50}, UnitsCase{kSheet, "100mm", 'X', 3937},
                    UnitsCase{kSheet, "12.5", 'Y', -12}, UnitsCase{kSheet, "12.5", ' ', 12},
                    UnitsCase{kBoard, " _-100.0Mil", 'X', -1000},
                    UnitsCase{kSheet, "12,5", 'X', 12}, UnitsCase{kSheet, "1,000.5", 'X', 0},
                    UnitsCase{kSheet, "12.5M", 'X', 12},
                    UnitsCase{kBoard, "4.064e+006", 'X', 40640000}, UnitsCase{kSheet, "", 'Y', 0},
                    UnitsCase{kSheet, "mil", 'X', 0}, UnitsCase{kSheet, ".", 'X', 0},
                    UnitsCase{kSheet, "1.", 'X', 1}, UnitsCase{kSheet, ".5", 'X', 0},
                    UnitsCase{kSheet, "1.5", 'X', 2}, UnitsCase{kSheet, "1e999", 'X', 0}));

// The range applies to the value before rounding, so 2147483647.5 is already outside. NaN has to
// come out as false as well.
TEST(InInt32Range, HoldsBothEndsOfTheRangeAndNothingBeyond) {
  struct {
    long double value;
    bool inRange;
  } const cases[] = {
      {-2147483648.0L, true},  {2147483647.0L, true},   {0.0L, true},
      {2147483647.5L, false},  {-2147483648.5L, false}, {2147483648.0L, false},
      {-2147483649.0L, false}, {std::nanl(""), false},  {INFINITY, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InInt32Range(c.value), c.inRange) << static_cast<double>(c.value);
    // The same cases run in double, which holds each of these halves exactly, so no case slides
    // onto a neighbouring value.
    EXPECT_EQ(InInt32Range(static_cast<double>(c.value)), c.inRange)
        << static_cast<double>(c.value);
  }
}

// On a board the value is multiplied by ten: 300000000 mils would be 3000000000 units, above
// 2147483647. This throws, unlike "1e999", which counts as no number and reads as 0.
TEST(StrToIntUnits, ValueBeyondThirtyTwoBitsIsAnErrorNamingTheText) {
  try {
    StrToIntUnits("300000000.0", 'X', kBoard);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "\"300000000.0\" is out of range");
  }
}

// Each call cuts the number it returns off the front of the text, so repeated calls walk through a
// list. An exhausted text gives an empty string without the default unit. A unit standing apart is
// joined to its number, but "1.5mm," with its comma is not taken as ending in a unit and gets the
// default appended.
TEST(GetNumberWithUnitTest, JoinsUnitsAndAppendsTheDefault) {
  std::string text = "100 200";
  EXPECT_EQ(GetNumberWithUnit(text, "mm"), "100mm");
  EXPECT_EQ(GetNumberWithUnit(text, "mm"), "200mm");
  EXPECT_EQ(GetNumberWithUnit(text, "mm"), "");
  text = " 12.5 mm 3";
  EXPECT_EQ(GetNumberWithUnit(text, "Mil"), "12.5mm");
  EXPECT_EQ(text, " 3");
  text = "1.5mm, 2";
  EXPECT_EQ(GetNumberWithUnit(text, "Mil"), "1.5mm,Mil");
}

TEST(SetPositionTest, MissingSecondNumberGivesZero) {
  // Starting from 7 shows that a missing number overwrites the old coordinate with 0 instead of
  // leaving it.
  std::int32_t x = 7, y = 7;
  SetPosition(" 10", "mil", kSheet, x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 0);
  SetPosition(" 10 20", "mil", kSheet, x, y);
  EXPECT_EQ(y, -20);
}

// Positions and widths in every form a number takes, against reading each
// number with its unit on its own: the same values, doubts and failures.
TEST(SetPositionTest, AgreesWithReadingEachNumberWithItsUnit) {
  // The list mixes ordinary numbers with bare points, an empty text, a stray letter and values
  // around the 32-bit limits. On a board 214748364.75 mils lies at the upper limit, because the
  // scale of ten makes it 2147483647.5.
  const char* numbers[] = {"0",
                           "12",
                           "-12",
                           "+3.5",
                           "12.",
                           "-.5",
                           ".",
                           "1e3",
                           "12,5",
                           "2147483647",
                           "-2147483648",
                           "214748364.75",
                           "-214748364.85",
                           "99999999999",
                           "0.00001",
                           "1.27",
                           "-3.81000",
                           "5x",
                           ""};
  // The spellings differ in case and length on purpose, since some of them are units and others
  // only raise a doubt.
  const char* units[] = {"", "mil", "mm", "MM", "Mm", "mM", "mils", "MIL", "inch", "m"};
  const char* gaps[] = {"", " ", "  "};
  const char* defaults[] = {"mil", "mm", "Mil"};
  const ConversionMode modes[] = {kBoard, kSheet, kLibrary};
  std::mt19937 random(5);
  const auto pick = [&](const auto& list) { return std::string(list[random() % std::size(list)]); };
  const auto numberText = [&] {
    std::string unit = pick(units);
    return pick(numbers) + (unit.empty() ? "" : pick(gaps) + unit);
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string text = pick(gaps) + numberText() + " " + pick(gaps) + numberText();
    const std::string unit = pick(defaults);
    const ConversionMode mode = modes[random() % 3];
    SCOPED_TRACE(text + " / " + unit);

    // The reference reads X completely before it touches Y. If X is out of range, Y's doubt is
    // never recorded, and SetPosition has to stop at the same place, because the doubt kinds are
    // compared even when both sides fail. StrToFloatUnits is called here just for the doubt it
    // reports.
    std::string rest = text;
    NumberDoubt wantDoubt;
    std::int32_t wantX = 0, wantY = 0;
    bool wantFails = false;
    try {
      const std::string x = GetNumberWithUnit(rest, unit);
      StrToFloatUnits(x, 'X', mode, &wantDoubt);
      wantX = StrToIntUnits(x, 'X', mode);
      const std::string y = GetNumberWithUnit(rest, unit);
      StrToFloatUnits(y, 'Y', mode, &wantDoubt);
      wantY = StrToIntUnits(y, 'Y', mode);
    } catch (const Error&) {
      wantFails = true;
    }
    NumberDoubt doubt;
    std::int32_t x = 0, y = 0;
    bool fails = false;
    try {
      SetPosition(text, unit, mode, x, y, &doubt);
    } catch (const Error&) {
      fails = true;
    }
    ASSERT_EQ(fails, wantFails);
    EXPECT_EQ(doubt.kind, wantDoubt.kind);
    // After a failure the coordinates may be half written, so they are not compared; the width
    // check below is skipped too.
    if (wantFails) continue;
    EXPECT_EQ(x, wantX);
    EXPECT_EQ(y, wantY);

    // SetWidth reads just the first number of the text, so the reference takes one number from a
    // fresh copy.
    rest = text;
    std::int32_t wantWidth = 0;
    wantFails = false;
    try {
      wantWidth = StrToIntUnits(GetNumberWithUnit(rest, unit), ' ', mode);
    } catch (const Error&) {
      wantFails = true;
    }
    fails = false;
    std::int32_t width = 0;
    try {
      width = SetWidth(text, unit, mode);
    } catch (const Error&) {
      fails = true;
    }
    ASSERT_EQ(fails, wantFails);
    if (!fails) {
      EXPECT_EQ(width, wantWidth);
    }
  }
}

// Plain numbers are read in whole numbers where that is safe: random ones, with
// halves and near-halves at every number of decimals and values near the ends
// of 32 bits, read as the general reading does.
TEST(SetWidthTest, PlainNumbersRoundAsTheGeneralReading) {
  const ConversionMode modes[] = {kBoard, kSheet, kLibrary};
  const char* units[] = {"", " mil", "mils", " MIL", "mm"};
  std::mt19937 random(11);
  for (int i = 0; i < 50000; ++i) {
    std::string text = random() % 3 == 0 ? "-" : random() % 5 == 0 ? "+" : "";
    // Up to eleven digits, one more than 2147483647 has, so that many texts run out of range and
    // the failures are compared too.
    const int whole = 1 + random() % 11;
    for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + random() % 10);
    // One text in eight is replaced, sign included, by a start close to the upper limit. With
    // 214748364 on a board the decimals decide: .7 gives 2147483647, which fits, and .8 gives
    // 2147483648, which does not.
    if (random() % 8 == 0) text = random() % 2 ? "214748364" : "2147483647";
    const int decimals = random() % 8;
    // Without decimals, one text in four still ends in a bare point, as in "12.".
    if (decimals > 0 || random() % 4 == 0) text += '.';
    for (int d = 0; d < decimals; ++d) {
      // Mostly 5s and 0s, so that the halves the rounding turns on come up.
      const unsigned r = random() % 4;
      text += r == 0 ? '5' : r == 1 ? '0' : r == 2 ? '9' : static_cast<char>('0' + random() % 10);
    }
    text += units[random() % std::size(units)];
    const ConversionMode mode = modes[random() % 3];
    SCOPED_TRACE(text);
    std::string rest = text;
    std::int32_t want = 0;
    bool wantFails = false;
    try {
      want = StrToIntUnits(GetNumberWithUnit(rest, "mil"), ' ', mode);
    } catch (const Error&) {
      wantFails = true;
    }
    std::int32_t got = 0;
    bool fails = false;
    try {
      got = SetWidth(text, "mil", mode);
    } catch (const Error&) {
      fails = true;
    }
    ASSERT_EQ(fails, wantFails);
    if (!fails) {
      ASSERT_EQ(got, want);
      // The same text serves as both coordinates, so X and Y must differ only by the sign the mode
      // gives Y. On a sheet 12.5 gives 12 and -12.
      std::int32_t x = 0, y = 0;
      SetPosition(text + " " + text, "mil", mode, x, y);
      // GetNumberWithUnit has used up the text, so it is restored before each reference reading.
      rest = text;
      EXPECT_EQ(x, StrToIntUnits(GetNumberWithUnit(rest, "mil"), 'X', mode));
      rest = text;
      ASSERT_EQ(y, StrToIntUnits(GetNumberWithUnit(rest, "mil"), 'Y', mode));
    }
  }
}

// Angles are held in whole tenths of a degree.
struct TenthsCase {
  const char* text;
  std::int32_t expected;
};

class StrToTenthsTest : public testing::TestWithParam<TenthsCase> {};

TEST_P(StrToTenthsTest, ReadsStrictly) {
  EXPECT_EQ(StrToTenths(GetParam().text), GetParam().expected) << GetParam().text;
}

// The tenths round half to even: 0.05 is half a tenth and gives 0, 0.15 is one and a half and
// gives 2, and "12,25" is 122.5 and gives 122. A leading blank, a plain sign, an exponent and a
// decimal comma are accepted.
INSTANTIATE_TEST_SUITE_P(Cases, StrToTenthsTest,
                         testing::Values(TenthsCase{"90.0", 900}, TenthsCase{" 339.0", 3390},
                                         TenthsCase{"-45.5", -455}, TenthsCase{"0.05", 0},
                                         TenthsCase{"0.15", 2}, TenthsCase{"12,25", 122},
                                         TenthsCase{"1e1", 100}, TenthsCase{"+3", 30}));

// Where StrToIntUnits reads a bad text as 0, StrToTenths throws. A blank after the number, a tab,
// unit letters and an underscore before the sign are all refused.
TEST(StrToTenths, NonNumbersAreErrors) {
  for (const char* text : {"_-90.0", " _-90.0", "90.0 ", "", "abc", "1,000.5", "90deg", "\t90"}) {
    EXPECT_THROW(StrToTenths(text), Error) << text;
  }
  // The loop above has already shown that this text throws, so only the message is checked here.
  // It quotes the number without the blank and the underscore.
  try {
    StrToTenths(" _-90.0");
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "\"-90.0\" is not a number here: a sign is not allowed");
  }
  // A sign before what is no number either: the plain message.
  try {
    StrToTenths("_-9x");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "\"-9x\" is not a number");
  }
  // Three hundred million degrees are 3000000000 tenths, beyond 32 bits.
  EXPECT_THROW(StrToTenths("300000000"), Error);
}

// Nothing is rounded or guessed: "1.0" and "0x10" are errors, and so is an empty text, which does
// not count as 0. One value past the upper limit throws instead of wrapping.
TEST(StrToIntTest, StrictSigned32BitDecimal) {
  EXPECT_EQ(StrToInt(" 12"), 12);
  EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(StrToInt("+7"), 7);
  for (const char* text : {"12 ", "\t12", "1.0", "2147483648", "", " ", "_1", "0x10", "+-1"}) {
    EXPECT_THROW(StrToInt(text), Error) << text;
  }
}

// Each blank becomes one underscore, those at the ends included, while the tab stays, so the
// length of the name does not change.
TEST(ValidateNameTest, BlanksOnly) { EXPECT_EQ(ValidateName(" a b\tc "), "_a_b\tc_"); }

class TextParametersTest : public testing::Test {
 protected:
  // Returns the root element of the parsed text. A second call in the same test replaces the
  // document and invalidates the nodes taken from the first.
  pugi::xml_node Build(const std::string& text) {
    mDocument = testsupport::DocumentOf(text);
    return mDocument->document_element();
  }
  // Owns the tree. The pugi nodes the tests use are mere handles into it, so it has to outlive
  // them.
  std::unique_ptr<pugi::xml_document> mDocument;
};

// The wanted style stands behind another style and an element of a different kind. Its name has
// blanks around it, which do not keep "H50s3" from matching, and its second font, of height 1,
// must not override the first.
constexpr const char* kStyles =
    "(library (textStyleDef \"Other\" (font (fontHeight 10))) (patternDef \"x\")"
    " (textStyleDef \" H50s3 \" (font (fontHeight 50.0) (strokeWidth 3.0)) (font (fontHeight 1))))";

// At ten units per mil the point (10, 20) becomes (100, -200), the first font's height 50 and
// stroke 3 become 500 and 30, and 90 degrees become 900 tenths.
TEST_F(TextParametersTest, ReadsPlacementVisibilityAndStyle) {
  const pugi::xml_node root = Build(std::string(kStyles) +
                                    "(text (pt 10.0 20.0) (rotation 90.0) (isVisible False)"
                                    " (textStyleRef \"H50s3\"))");
  HTextValue t;
  SetTextParameters(root.child("text"), t, "mil", kBoard, TextStyleIndex(root));
  EXPECT_EQ(t.PositionX, 100);
  EXPECT_EQ(t.PositionY, -200);
  EXPECT_EQ(t.Rotation, 900);
  EXPECT_EQ(t.IsVisible, 0);
  EXPECT_EQ(t.Height, 500);
  EXPECT_EQ(t.StrokeWidth, 30);
}

// A different case or a blank inside the name is enough to miss the style.
TEST_F(TextParametersTest, StyleNamesCompareExactly) {
  const pugi::xml_node root = Build(
      std::string(kStyles) + "(text (textStyleRef \"H50S3\")) (text (textStyleRef \"H50 s3\"))");
  const TextStyleIndex index(root);
  for (pugi::xml_node text : root.children("text")) {
    HTextValue t;
    // The preset 7 would turn into 500 on a match. An unknown style leaves it alone, and a text
    // without isVisible ends up visible.
    t.Height = 7;
    SetTextParameters(text, t, "mil", kBoard, index);
    EXPECT_EQ(t.Height, 7);
    EXPECT_EQ(t.IsVisible, 1);
  }
}

// The path in the message starts below the root. An element gets a number only where siblings
// share its name, hence "pattern 3" but plain "multiLayer".
TEST_F(TextParametersTest, BadRotationNamesTheElement) {
  const pugi::xml_node root =
      Build("(pcbDesign (multiLayer (pattern) (pattern) (pattern (text (rotation -90.0)))))");
  HTextValue t;
  try {
    SetTextParameters(root.child("pcbDesign").child("multiLayer").last_child().child("text"), t,
                      "mil", kBoard, TextStyleIndex(root));
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "pcbDesign/multiLayer/pattern 3/text/rotation: \"-90.0\" is not a number here: a "
              "sign is not allowed");
  }
}

// The message points at the style definition holding the bad number, not at the text that refers
// to it. The index is built inside the try, so the test holds whether the height is read then or
// on use.
TEST_F(TextParametersTest, OutOfRangeFontHeightNamesTheStyle) {
  const pugi::xml_node root = Build(
      "(library (textStyleDef \"Big\" (font (fontHeight 1e20)))) (text (textStyleRef \"Big\"))");
  HTextValue t;
  try {
    SetTextParameters(root.child("text"), t, "mil", kBoard, TextStyleIndex(root));
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "library/textStyleDef/font/fontHeight: \"1e20\" is out of range");
  }
}

// There are three kinds here: a coordinate that is no number, a size that is no number, and a
// number with foreign unit letters. The second text's "inf" is of the first kind again, and its
// style repeats the other two, so it adds no message.
TEST_F(TextParametersTest, DoubtfulNumbersAreReportedOncePerKind) {
  const pugi::xml_node root = Build(
      "(library (textStyleDef \"S\" (font (fontHeight 12in) (strokeWidth NaN))))"
      " (text (pt 0x10 5) (textStyleRef \"S\")) (text (pt inf 1) (textStyleRef \"S\"))");
  CollectingDiagnostics diagnostics;
  // One object serves both texts, since it remembers which kinds have been reported.
  NumberWarnings numbers(diagnostics);
  const TextStyleIndex styles(root);
  for (pugi::xml_node text : root.children("text")) {
    HTextValue t;
    SetTextParameters(text, t, "mil", kBoard, styles, &numbers);
    EXPECT_EQ(t.PositionX, 0);
    EXPECT_EQ(t.Height, 120);
    EXPECT_EQ(t.StrokeWidth, 0);
  }
  EXPECT_EQ(diagnostics.Messages(),
            (std::vector<std::string>{
                "text 1/pt: \"0x10\" is not a number; the coordinate reads as 0 (other such "
                "coordinates are not reported)",
                "library/textStyleDef/font/fontHeight: \"12in\" has unit letters other than mil or "
                "mm; it is read as mils (other such numbers are not reported)",
                "library/textStyleDef/font/strokeWidth: \"NaN\" is not a number; the size reads "
                "as 0 (other such sizes are not reported)"}));
}

TEST(NumberDoubts, TellWhatAValueDoesNotShow) {
  using Kind = NumberDoubt::Kind;
  struct Case {
    const char* text;
    double value;
    // A text that is no number gives the same 0 as a real zero; only the kind tells them apart.
    Kind kind;
  };
  // Mil is recognised in any of the cases tried and also as "mils", but "5 MM" in capitals is not
  // millimetres: it keeps the value 5 and raises a doubt.
  const Case cases[] = {
      {"NaN", 0, Kind::NotANumber},     {"1e999", 0, Kind::NotANumber},
      {"inf", 0, Kind::NotANumber},     {"0x10", 0, Kind::NotANumber},
      {"--5", 0, Kind::NotANumber},     {"1.5.5", 0, Kind::NotANumber},
      {"mm", 0, Kind::NotANumber},      {"", 0, Kind::NotANumber},
      {"1,000.5", 0, Kind::NotANumber}, {"12.5", 12.5, Kind::None},
      {"12.5mil", 12.5, Kind::None},    {"12.5 MIL", 12.5, Kind::None},
      {"_-2Mil", -2, Kind::None},       {"2.54mm", 100, Kind::None},
      {"5in", 5, Kind::OtherUnit},      {"5 MM", 5, Kind::OtherUnit},
      {"2.54cm", 100, Kind::OtherUnit}, {"300mils", 300, Kind::None},
  };
  for (const Case& c : cases) {
    NumberDoubt doubt;
    EXPECT_NEAR(StrToFloatUnits(c.text, 'X', kSheet, &doubt), c.value, 1e-9) << c.text;
    EXPECT_EQ(doubt.kind, c.kind) << c.text;
  }
  // The text of a doubt is the number as the file has it, without a default unit.
  NumberDoubt doubt;
  std::int32_t x = 0, y = 0;
  SetPosition(" 10 _-1e999", "mil", kSheet, x, y, &doubt);
  EXPECT_EQ(doubt.text, "-1e999");
}

// The pin map counts only inside attachedPattern; the second compDef has a padPinMap directly
// below it and finds nothing.
TEST_F(TextParametersTest, FindPinMapNeedsBothElements) {
  const pugi::xml_node root =
      Build("(compDef (attachedPattern (padPinMap (padNum 1)))) (compDef (padPinMap))");
  EXPECT_TRUE(FindPinMap(root.child("compDef")));
  EXPECT_FALSE(FindPinMap(root.last_child()));
}

// Signed overflow is undefined in C++, so these helpers define it as wrapping. INT32_MIN has no
// positive counterpart in 32 bits and is its own negative.
TEST(Arithmetic, WrapsAsThirtyTwoBitIntegers) {
  EXPECT_EQ(Add32(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(Neg32(INT32_MIN), INT32_MIN);
  EXPECT_EQ(Sub32(INT32_MIN, 1), INT32_MAX);
  EXPECT_EQ(RoundHalfEven(2.5L), 2.0L);
  EXPECT_EQ(RoundHalfEven(-3.5L), -4.0L);
}

}  // namespace
}  // namespace velmora::pcad

namespace velmora::pcad {
namespace {

// The quick path of ParseDecimal must give what the correctly rounding library
// reader gives, bit for bit, on every kind of number text.
TEST(ParseDecimalTest, AgreesWithTheLibraryReaderOnRandomTexts) {
  std::mt19937_64 random(11);
  const auto digits = [&](int count) {
    std::string d;
    for (int i = 0; i < count; ++i) d += static_cast<char>('0' + random() % 10);
    return d;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    if (random() % 3 == 0) text += random() % 2 ? '-' : '+';
    // Up to 21 digits before the separator and 23 after it exceed what a 64-bit integer can hold,
    // so long texts are covered as well as short ones.
    text += digits(static_cast<int>(random() % 22));
    const bool comma = random() % 4 == 0;
    if (random() % 2) {
      text += comma ? ',' : '.';
      text += digits(static_cast<int>(random() % 24));
    }
    if (random() % 5 == 0) {
      text += random() % 2 ? 'e' : 'E';
      if (random() % 2) text += random() % 2 ? '-' : '+';
      text += digits(1 + static_cast<int>(random() % 3));
    }
    const auto parsed = ParseDecimal(text, comma ? ',' : '.');
    // strtold expects a point in the default C locale, so the comma is replaced for the reference
    // only.
    std::string normal = text;
    for (char& c : normal) {
      if (c == ',') c = '.';
    }
    // A digit must come before any exponent letter: in ".e5" the first digit follows the e, so it
    // is no number. If neither is found, both searches return npos and the comparison is false as
    // well.
    const bool hasDigit = normal.find_first_of("0123456789") < normal.find_first_of("eE");
    if (!hasDigit) {
      EXPECT_FALSE(parsed) << text;
      continue;
    }
    errno = 0;
    const long double expected = std::strtold(normal.c_str(), nullptr);
    // An overflow must give no value rather than infinity. Whether a three-digit exponent gets
    // that far depends on the platform's long double.
    if (std::isinf(expected)) {
      EXPECT_FALSE(parsed) << text;
      continue;
    }
    ASSERT_TRUE(parsed) << text;
    EXPECT_TRUE(*parsed == expected || (*parsed == 0 && expected == 0)) << text;
  }
}

// The whole text has to be a number: blanks, suffixes and a separator other than the given one are
// refused, as is an exponent without digits. Digits on one side of the point are enough. Too large
// an exponent gives no value, while too small a one gives 0.
TEST(ParseDecimalTest, Grammar) {
  EXPECT_EQ(ParseDecimal("1.", '.'), 1.0L);
  EXPECT_EQ(ParseDecimal(".5", '.'), 0.5L);
  EXPECT_EQ(ParseDecimal("-0.15", '.'), -0.15L);
  EXPECT_EQ(ParseDecimal("1,5", ','), 1.5L);
  for (const char* bad :
       {".", "", "-", "1e", "1e+", "1.5.", "1,5", "0x1", "1 ", " 1", "1d", "1.5f"}) {
    EXPECT_FALSE(ParseDecimal(bad, '.')) << bad;
  }
  EXPECT_FALSE(ParseDecimal("1e99999", '.'));
  EXPECT_EQ(ParseDecimal("1e-99999", '.'), 0.0L);
}

}  // namespace
}  // namespace velmora::pcad

namespace velmora::pcad {
namespace {

TEST(RoundHalfEvenTest, AgreesWithNearbyintAcrossTheRange) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 100000; ++i) {
    // The shift leaves 44 bits, so halving is exact and about every second value is a tie, the
    // case where rounding to even matters.
    const long double halves =
        static_cast<long double>(static_cast<std::int64_t>(random() >> 20)) / 2;
    // Scaling by powers of two from -60 to 69 covers values close to zero as well as ones too
    // large to have a fraction.
    const long double scaled = std::ldexp(static_cast<long double>(random() % 1000003) - 500001.5L,
                                          static_cast<int>(random() % 130) - 60);
    for (long double v : {halves, -halves, scaled}) {
      // nearbyintl follows the current rounding mode, which by default is to nearest with ties to
      // even.
      EXPECT_EQ(RoundHalfEven(v), std::nearbyintl(v)) << static_cast<double>(v);
    }
  }
}

}  // namespace
}  // namespace velmora::pcad
