/*
 * Checks WithoutExtension on a table of paths: the cut falls at the last dot unless a slash,
 * backslash or colon follows it, so "/data.v2/AMP" and "A.B:C" stay whole.
 */
#include <gtest/gtest.h>

#include "pcad/FileNames.h"

namespace velmora::pcad {
namespace {

TEST(Extension, LastDotThatNoSeparatorFollows) {
  struct {
    const char* path;
    const char* stem;
  } const cases[] = {
      {"/data/AMP.KiCad.LIB", "/data/AMP.KiCad"},
      {"/data/AMP.LIB", "/data/AMP"},
      {"/data.v2/AMP", "/data.v2/AMP"},
      {"C:\\data.v2\\AMP", "C:\\data.v2\\AMP"},
      {"A.B:C", "A.B:C"},
      {"AMP", "AMP"},
      {"AMP.", "AMP"},
      {".LIB", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutExtension(c.path), c.stem) << c.path;
}

}  // namespace
}  // namespace velmora::pcad
