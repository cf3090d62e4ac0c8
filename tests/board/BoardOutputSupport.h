#pragma once
// Helpers of the board writer tests: the legacy files as text and golden comparisons.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/THPCB.h"
#include "kicad/legacy/BoardFile.h"
#include "kicad/legacy/ModuleLibraryFile.h"
#include "output/TextSink.h"
#include "support/Golden.h"

namespace velmora::board::test {

// The legacy board file (.BRD) of board.
inline std::string BoardFileText(const THPCB& board) {
  output::StringSink sink;
  kicad::legacy::WriteBoardFile(board, sink);
  return sink.Text();
}

// The legacy module library (.MOD) of board's footprints.
inline std::string ModuleLibraryText(const THPCB& board) {
  output::StringSink sink;
  kicad::legacy::WriteModuleLibrary(board, sink);
  return sink.Text();
}

// Compares actual with tests/data/board/<name>.expected byte for byte.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  SCOPED_TRACE(name);
  velmora::testsupport::ExpectMatchesGolden(
      actual, std::filesystem::path(VELMORA_TEST_DATA) / "board" / (name + ".expected"));
}

}  // namespace velmora::board::test
