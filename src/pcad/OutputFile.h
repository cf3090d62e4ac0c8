#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace velmora::pcad {

// A file written under a temporary name in its own folder and renamed to its
// final name only once it is complete and closed, so a failure never leaves a
// file that looks complete. Every write and the close are checked; the first
// failure throws Error naming the final path. Destroyed without Commit, the
// temporary file is removed.
class OutputFile {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view data);
  // Flushes, closes and renames the file to its final name.
  void Commit();
  const std::string& Path() const { return mPath; }

 private:
  [[noreturn]] void Fail(const char* what, int error);

  std::string mPath;
  std::string mTempPath;
  std::FILE* mFile = nullptr;
};

// An output file whose text the writers append to a string; the string is
// handed to the file in pieces of about 1 MB, so memory stays bounded on big
// outputs. Call Step after each record.
class ChunkedTextFile {
 public:
  explicit ChunkedTextFile(std::string path);

  std::string& Text() { return mText; }
  // Hands the text over once it has grown to a chunk.
  void Step() {
    if (mText.size() >= kChunkSize) HandOver();
  }
  // Hands over the rest, then closes and renames the file (OutputFile::Commit).
  void Commit();

 private:
  static constexpr std::size_t kChunkSize = std::size_t{1} << 20;
  void HandOver();

  OutputFile mFile;
  std::string mText;
};

// Writes text as the whole content of the file at path, through an OutputFile.
void SaveTextFile(const std::string& path, std::string_view text);

}  // namespace velmora::pcad
