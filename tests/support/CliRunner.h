#pragma once

// Runs velmora-cli in a test and captures what it prints.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace velmora::testsupport {

struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// Runs velmora-cli with the arguments; stdin is empty, so it never waits on a question.
inline CliResult RunCli(const std::vector<std::string>& args,
                        const std::filesystem::path& scratch) {
  std::string command = ShellQuote(VELMORA_CLI);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  const auto outPath = scratch / "cli.out";
  const auto errPath = scratch / "cli.err";
  command += " </dev/null >" + ShellQuote(outPath.string()) + " 2>" + ShellQuote(errPath.string());
  CliResult result;
  const int status = std::system(command.c_str());
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

}  // namespace velmora::testsupport
