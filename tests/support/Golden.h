#pragma once

// Golden-file comparison shared by the tests. On a mismatch the output is
// written beside the golden file as <name>.actual; review it and accept it
// with scripts/update-golden only when the difference is intended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmora::testsupport {

// The .actual file that stands beside a golden file.
inline std::filesystem::path ActualPathFor(const std::filesystem::path& golden) {
  std::string path = golden.string();
  const std::string suffix = ".expected";
  if (path.size() > suffix.size() &&
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
    path.resize(path.size() - suffix.size());
  }
  return path + ".actual";
}

// Compares actual with the golden file byte for byte.
inline void ExpectMatchesGolden(const std::string& actual, const std::filesystem::path& golden) {
  std::ifstream in(golden, std::ios::binary);
  std::ostringstream expected;
  expected << in.rdbuf();
  const std::filesystem::path actualPath = ActualPathFor(golden);
  if (in && expected.str() == actual) {
    std::error_code ignored;
    std::filesystem::remove(actualPath, ignored);
    return;
  }
  std::ofstream(actualPath, std::ios::binary) << actual;
  ADD_FAILURE() << "output differs from " << golden << "; written to " << actualPath;
}

// text with every occurrence of folder's path written as "<dir>", for outputs
// that name the (temporary) folder they were written in.
inline std::string WithFolderHidden(std::string text, const std::filesystem::path& folder) {
  const std::string path = folder.string();
  for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at)) {
    text.replace(at, path.size(), "<dir>");
  }
  return text;
}

}  // namespace velmora::testsupport
