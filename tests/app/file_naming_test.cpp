/*
 * Pins down, as plain text comparisons, how output file names are derived from an input path:
 * swapping the extension, building the output path, upper-casing and extracting the extension. The
 * extension swap runs from a table of cases through one parameterized test; the other tests call
 * their function directly on literal paths.
 */
#include <gtest/gtest.h>

#include "app/FileNaming.h"

namespace velmora::app {
namespace {

struct NamingCase {
  const char* path;
  const char* extension;
  const char* replaced;
};

class ReplaceExtensionTest : public testing::TestWithParam<NamingCase> {};

// A dot counts only when no slash, backslash or colon comes after it. In "C:\A.B\FILE" the last
// dot belongs to the folder, so ".XML" is appended, while the bare dot ending "NAME." is replaced.
TEST_P(ReplaceExtensionTest, ReplacesTheLastDotNotFollowedBySeparators) {
  EXPECT_EQ(ReplaceExtension(GetParam().path, GetParam().extension), GetParam().replaced);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceExtensionTest,
                         testing::Values(NamingCase{"C:\\WORK\\BOARD.PCB", ".XML",
                                                    "C:\\WORK\\BOARD.XML"},
                                         NamingCase{"C:\\A.B\\FILE", ".XML", "C:\\A.B\\FILE.XML"},
                                         NamingCase{"/a.b/file", ".XML", "/a.b/file.XML"},
                                         NamingCase{"x.y:z", ".XML", "x.y:z.XML"},
                                         NamingCase{"SHEET.KiCad.LIB", ".DCM", "SHEET.KiCad.DCM"},
                                         NamingCase{"SHEET.SCH", ".KiCad.SCH", "SHEET.KiCad.SCH"},
                                         NamingCase{"NAME.", ".XML", "NAME.XML"}));

// An empty third argument keeps the input's own folder. Only the base name is raised: the folder
// and the given extension keep their case, as ".KiCad.SCH" shows.
TEST(OutputPathTest, ChosenFolderWithUpperCasedBaseName) {
  EXPECT_EQ(OutputPath("/data/Boards/amp.pcb", ".XML", ""), "/data/Boards/AMP.XML");
  EXPECT_EQ(OutputPath("/data/Boards/amp.pcb", ".BRD", ""), "/data/Boards/AMP.BRD");
  EXPECT_EQ(OutputPath("sheet.sch", ".KiCad.SCH", ""), "SHEET.KiCad.SCH");
  EXPECT_EQ(OutputPath("/d.x/file", ".XML", ""), "/d.x/FILE.XML");
  // A name that reads as "../esc" only when overlong forms are let through
  // stays a name in its folder.
  EXPECT_EQ(OutputPath("in/\xc0\xae\xc0\xae\xc0\xaf"
                       "esc.pcb",
                       ".XML", ""),
            "in/\xc0\xae\xc0\xae\xc0\xaf"
            "ESC.XML");
}

// The given folder replaces the whole directory part, and a slash is added only when it does not
// already end in one.
TEST(OutputPathTest, GivenFolderInPlaceOfTheChosenOne) {
  EXPECT_EQ(OutputPath("/data/Boards/amp.pcb", ".BRD", "/out/Boards"), "/out/Boards/AMP.BRD");
  EXPECT_EQ(OutputPath("/data/Boards/amp.pcb", ".XML", "/out/"), "/out/AMP.XML");
  EXPECT_EQ(OutputPath("sheet.sch", ".KiCad.SCH", "o"), "o/SHEET.KiCad.SCH");
  EXPECT_EQ(OutputPath("/d.x/file", ".XML", "/e.y"), "/e.y/FILE.XML");
}

TEST(UpperCasePathTest, WholePathWithLettersBeyondAscii) {
  EXPECT_EQ(UpperCasePath("/data/Boards/amp.pcb"), "/DATA/BOARDS/AMP.PCB");
  EXPECT_EQ(UpperCasePath("c:\\work\\board.pcb"), "C:\\WORK\\BOARD.PCB");
  EXPECT_EQ(UpperCasePath("/tmp/\xc3\xa9t\xc3\xa9.pcb"), "/TMP/\xc3\x89T\xc3\x89.PCB");  // été
  EXPECT_EQ(UpperCasePath("/tmp/\xe9t\xe9.pcb"), "/TMP/\xe9T\xe9.PCB");  // not UTF-8: bytes kept
  // Overlong forms of ASCII characters are not UTF-8 either: their bytes are
  // kept, never read as '/', '.' or a letter (CP1251 "\xc0\xaf" is "\u0410\u0407").
  EXPECT_EQ(UpperCasePath("\xc0\xae\xc0\xae\xc0\xafx"), "\xc0\xae\xc0\xae\xc0\xafX");
  // C1 A1 is an overlong 'a', the other two sequences overlong slashes. The literals are split
  // because 'b' is a hex digit and would extend the escape before it.
  EXPECT_EQ(UpperCasePath("\xc1\xa1\xe0\x80\xaf\xf0\x80\x80\xaf"
                          "b"),
            "\xc1\xa1\xe0\x80\xaf\xf0\x80\x80\xaf"
            "B");
}

// The result includes the dot, and a dot in a folder name yields no extension.
TEST(ExtensionTest, Extension) {
  EXPECT_EQ(Extension("/X/BOARD.PCB"), ".PCB");
  EXPECT_EQ(Extension("/X.Y/BOARD"), "");
}

}  // namespace
}  // namespace velmora::app
