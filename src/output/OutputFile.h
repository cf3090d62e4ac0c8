#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "output/TextSink.h"

namespace velmora::output {

// The outputs of one conversion, replaced together. Every output is first
// written complete under a temporary name beside its final one and handed to
// the batch; CommitAll then puts them all under their final names at the end.
// When anything fails before, or CommitAll itself fails, no final name has
// changed (previous files all stay) and the temporaries are removed.
//
//   OutputBatch batch;
//   ChunkedTextFile f(batch, "/d/AMP.BRD");   // also OutputFile, SaveTextFile
//   ... f.Commit();                           // complete, still temporary
//   std::string dir = OutputBatch::MakeTemporaryFolder("/d/AMP.pretty");
//   ... write files into dir ...; batch.Add(dir, "/d/AMP.pretty");
//   batch.CommitAll();                        // every final name at once
class OutputBatch {
 public:
  OutputBatch() = default;
  // Removes every temporary not committed.
  ~OutputBatch();
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

  // Hands over a complete temporary file or folder that CommitAll renames to
  // finalPath (in the same folder); the batch removes it unless committed.
  void Add(std::string temporaryPath, std::string finalPath);
  // Takes over the outputs handed to other (none committed), after this one's.
  void TakeOver(OutputBatch& other);
  // Creates an empty temporary folder beside finalPath for an output that is a
  // folder; throws Error naming finalPath. Hand it to Add once filled.
  static std::string MakeTemporaryFolder(const std::string& finalPath);

  // Where the output handed over for finalPath can be read before CommitAll;
  // empty when there is none.
  std::string TemporaryPathOf(const std::string& finalPath) const;
  // The final paths, in the order handed over.
  std::vector<std::string> FinalPaths() const;

  // Renames every output to its final name, in the order handed over. An
  // existing file of that name is replaced (a folder by a folder only). On a
  // failure the outputs renamed so far are put back as they were, and Error
  // names the output that could not be put in place.
  void CommitAll();

 private:
  enum class State { Pending, Exchanged, Moved, MovedAside };
  struct Entry {
    std::string temporary;
    std::string final;
    std::string aside;  // the previous final file while MovedAside
    State state = State::Pending;
  };
  void Undo(Entry& entry);

  std::vector<Entry> mEntries;
  bool mCommitted = false;
};

// A file written under a temporary name in its own folder and renamed to its
// final name only once it is complete and closed (by Commit itself, or by the
// batch it was made for), so a failure never leaves a file that looks
// complete. Every write and the close are checked; the first failure throws
// Error naming the final path. Destroyed without Commit, the temporary file is
// removed.
class OutputFile {
 public:
  explicit OutputFile(std::string path);
  OutputFile(OutputBatch& batch, std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view data);
  // Sets aside room on the disk for bytes [offset, offset + length) beyond
  // what is written, without changing the file: writing a large file into
  // room set aside costs less than growing it block by block. Commit gives
  // back what was not filled. Does nothing where the file system cannot.
  void Reserve(std::uint64_t offset, std::uint64_t length);
  // Flushes and closes the file, then renames it to its final name, or hands
  // it to the batch for OutputBatch::CommitAll.
  void Commit();
  const std::string& Path() const { return mPath; }

 private:
  [[noreturn]] void Fail(const char* what, int error);

  std::string mPath;
  std::string mTempPath;
  std::FILE* mFile = nullptr;
  OutputBatch* mBatch = nullptr;
  bool mReserved = false;
};

// An output file whose text the writers append to a string; the string is
// handed to the file in pieces of about 1 MB, so memory stays bounded on big
// outputs. Call Step after each record.
class ChunkedTextFile : public TextSink {
 public:
  explicit ChunkedTextFile(std::string path);
  ChunkedTextFile(OutputBatch& batch, std::string path);

  std::string& Text() override { return mText; }
  // Writes piece after the text, without a copy into the string.
  void Put(std::string_view piece) override {
    if (!mText.empty()) HandOver();
    mFile.Write(piece);
  }
  // Hands the text over once it has grown to a chunk.
  void Step() override {
    if (mText.size() >= kChunkSize) HandOver();
  }
  // Hands over the rest, then closes the file and renames it or hands it to
  // its batch (OutputFile::Commit).
  void Commit();

 private:
  static constexpr std::size_t kChunkSize = std::size_t{1} << 20;
  void HandOver();

  OutputFile mFile;
  std::string mText;
};

// Writes text as the whole content of the file at path, through an OutputFile.
void SaveTextFile(const std::string& path, std::string_view text);
void SaveTextFile(OutputBatch& batch, const std::string& path, std::string_view text);

}  // namespace velmora::output
