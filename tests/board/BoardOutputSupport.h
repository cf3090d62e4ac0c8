#pragma once
// Helpers of the board writer tests: whole-file reads and golden comparisons.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/THPCB.h"
#include "support/Golden.h"

namespace velmora::board::test {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder for one test's files.
inline std::filesystem::path FreshFolder(const std::string& name) {
  auto folder = std::filesystem::temp_directory_path() /
                ("velmora_board_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The bytes SaveToFile writes for board in the given kind.
inline std::string SaveToText(THPCB& board, char kind) {
  const auto path = FreshFolder("save") / "OUT.TXT";
  board.SaveToFile(path.string(), kind);
  return ReadBytes(path);
}

// Compares actual with tests/data/board/<name>.expected byte for byte.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  SCOPED_TRACE(name);
  velmora::testsupport::ExpectMatchesGolden(
      actual, std::filesystem::path(VELMORA_TEST_DATA) / "board" / (name + ".expected"));
}

}  // namespace velmora::board::test
