#pragma once
// Helpers of the board writer tests: whole-file reads and golden comparisons.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/THPCB.h"
#include "support/Golden.h"
#include "support/TempFolder.h"

namespace velmora::board::test {

// The bytes SaveToFile writes for board in the given kind.
inline std::string SaveToText(THPCB& board, char kind) {
  const testsupport::TempFolder folder("board-save");
  board.SaveToFile(folder.File("OUT.TXT"), kind);
  return testsupport::ReadFile(folder / "OUT.TXT");
}

// Compares actual with tests/data/board/<name>.expected byte for byte.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  SCOPED_TRACE(name);
  velmora::testsupport::ExpectMatchesGolden(
      actual, std::filesystem::path(VELMORA_TEST_DATA) / "board" / (name + ".expected"));
}

}  // namespace velmora::board::test
