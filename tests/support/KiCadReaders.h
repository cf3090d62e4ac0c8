#pragma once

// Runs the third-party KiCad 8 readers (installed by scripts/kicad-readers into
// build/kicad-readers) on files a test wrote, and hands back their report.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/CliRunner.h"

namespace velmora::testsupport {

// One report per file, in order: {"file", "kind", "ok", "consumers": {"kicadts":
// {"ok", "counts", "error"}, "kicad-to-circuit-json": {...}, ...}, "plain_reading"}.
// Fails the test (and returns nothing) when the readers are not installed.
inline std::vector<nlohmann::json> ReadWithKiCadReaders(
    const std::vector<std::filesystem::path>& files, const std::filesystem::path& scratch) {
  const std::filesystem::path consume =
      std::filesystem::path(VELMORA_KICAD_READERS) / "consume.mjs";
  if (!std::filesystem::exists(consume)) {
    ADD_FAILURE() << "the KiCad readers are not installed in " << VELMORA_KICAD_READERS
                  << " (scripts/kicad-readers installs them; scripts/test runs it)";
    return {};
  }
  std::string command = "node " + ShellQuote(consume.string());
  for (const auto& f : files) command += " " + ShellQuote(f.string());
  const auto outPath = scratch / "readers.out";
  command += " </dev/null >" + ShellQuote(outPath.string()) + " 2>&1";
  [[maybe_unused]] const int status = std::system(command.c_str());
  std::vector<nlohmann::json> reports;
  std::istringstream lines(ReadFile(outPath));
  std::filesystem::remove(outPath);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '{') continue;
    reports.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  EXPECT_EQ(reports.size(), files.size()) << "the readers gave no report for some files";
  return reports;
}

// The names of the readers that refused the file, with their errors; empty when
// every reader accepted it.
inline std::string RefusingReaders(const nlohmann::json& report) {
  std::string refused;
  if (!report.is_object() || !report.contains("consumers")) return "no report";
  for (const auto& [name, consumer] : report["consumers"].items()) {
    if (!consumer.value("ok", false)) {
      refused += name + ": " + consumer.value("error", std::string("refused")) + "\n";
    }
  }
  return refused;
}

}  // namespace velmora::testsupport
