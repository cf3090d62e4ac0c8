#pragma once
// Helpers of the board writer tests: whole-file reads and golden comparisons.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/THPCB.h"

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

// Compares actual with tests/data/board/<name>.expected byte for byte. On a
// mismatch writes <name>.actual beside it; review it and copy it over the
// .expected file to accept a deliberate change.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::filesystem::path base = std::filesystem::path(VELMORA_TEST_DATA) / "board" / name;
  const std::string expected = ReadBytes(base.string() + ".expected");
  if (actual != expected) {
    std::ofstream(base.string() + ".actual", std::ios::binary) << actual;
    ADD_FAILURE() << name << ": output differs from the golden file; see " << base.string()
                  << ".actual";
  }
}

}  // namespace velmora::board::test
