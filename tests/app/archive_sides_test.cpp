/*
 * Checks, case by case, how SidesFromText turns a file name and its text into a verdict, a list of
 * sides and a reason. One parameterized test runs over a table, so a new rule is covered by adding
 * a row. No file is opened, since name and content are both passed in as strings.
 */
#include <gtest/gtest.h>

#include "app/ArchiveSides.h"

namespace velmora::app {
namespace {

using Verdict = FileSides::Verdict;

struct SidesCase {
  const char* name;
  // A std::string, because the binary case contains NUL bytes. It is built with an explicit length
  // of 8; without that the text would stop at the first NUL.
  std::string text;
  Verdict verdict;
  // Compared as a vector, so order counts: a library with both kinds must give Board before
  // Schematic.
  std::vector<Side> sides;
  const char* reason;  // part of the reason, for Skip and Fail
};

// Names no definition itself, so for the .lia rows the text appended to it decides the outcome.
const std::string kHeader = "ACCEL_ASCII \"x\"\n(asciiHeader (fileUnits Mil))\n";

class SidesFromTextTest : public testing::TestWithParam<SidesCase> {};

TEST_P(SidesFromTextTest, FromNameAndContent) {
  const SidesCase& c = GetParam();
  const FileSides got = SidesFromText(c.name, c.text);
  EXPECT_EQ(got.verdict, c.verdict) << got.reason;
  EXPECT_EQ(got.sides, c.sides);
  // The expected fragments also fix how file text is quoted: the line break that ends the k.sch
  // text appears as a blank in the reason.
  EXPECT_NE(got.reason.find(c.reason), std::string::npos) << got.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SidesFromTextTest,
    testing::Values(
        SidesCase{"a.pcb", kHeader + "(pcbDesign \"b\")", Verdict::Convert, {Side::Board}, ""},
        SidesCase{"A.PCB", kHeader, Verdict::Convert, {Side::Board}, ""},
        SidesCase{"s.Sch", kHeader, Verdict::Convert, {Side::Schematic}, ""},
        SidesCase{"h.sch", "(schematicDesign \"s\")", Verdict::Convert, {Side::Schematic}, ""},
        SidesCase{"d.lia",
                  "DESIGNSPARK_INTERMEDIATE_ASCII \"x\"\n(library (patternDef \"P\"))",
                  Verdict::Convert,
                  {Side::Board},
                  ""},
        // A footprint library's component definitions belong to its patterns.
        SidesCase{"fp.LIA",
                  kHeader + "(library (patternDefExtended \"P\") (compDef \"C\"))",
                  Verdict::Convert,
                  {Side::Board},
                  ""},
        SidesCase{"sym.lia",
                  kHeader + "(library (symbolDef \"S\") (compDef \"C\"))",
                  Verdict::Convert,
                  {Side::Schematic},
                  ""},
        SidesCase{"comp.lia",
                  kHeader + "(library\n  (compDef \"C\"))",
                  Verdict::Convert,
                  {Side::Schematic},
                  ""},
        SidesCase{"both.lia",
                  kHeader + "(library (patternDef \"P\") (symbolDef \"S\"))",
                  Verdict::Convert,
                  {Side::Board, Side::Schematic},
                  ""},
        // Keywords inside a quoted string are text, not definitions.
        SidesCase{"q.lia",
                  kHeader + "(library (patternDef \"P\") (attr \"x (symbolDef y\"))",
                  Verdict::Convert,
                  {Side::Board},
                  ""},
        SidesCase{"none.lia",
                  kHeader + "(library (textStyleDef \"T\"))",
                  Verdict::Fail,
                  {},
                  "holds no footprint, symbol or component definitions"},
        SidesCase{"bin.pcb",
                  std::string("\x1f\x8b\0\0PCAD", 8),
                  Verdict::Fail,
                  {},
                  "not a P-CAD ASCII file: it holds binary data"},
        SidesCase{"k.sch",
                  "EESchema Schematic File Version 2\n",
                  Verdict::Fail,
                  {},
                  "not a P-CAD ASCII file: it begins with \"EESchema Schematic File Version 2 \""},
        SidesCase{"e.pcb", " \r\n", Verdict::Fail, {}, "it is empty"},
        SidesCase{"X.KiCad.SCH",
                  "EESchema Schematic File Version 2\n",
                  Verdict::Skip,
                  {},
                  "a KiCad schematic written by a conversion"},
        SidesCase{"notes.txt", kHeader, Verdict::Skip, {}, "not a P-CAD extension (.txt)"},
        SidesCase{"README", kHeader, Verdict::Skip, {}, "no P-CAD extension"}));

}  // namespace
}  // namespace velmora::app
