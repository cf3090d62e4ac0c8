#include "output/OutputFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "pcad/Error.h"

namespace velmora::output {

using pcad::Error;

namespace {

// Whether path names a folder; exists tells whether it names anything.
bool IsFolder(const std::string& path, bool& exists) {
  struct stat info {};
  // lstat does not follow links, so a link to a folder counts as an existing non-folder.
  exists = ::lstat(path.c_str(), &info) == 0;
  return exists && S_ISDIR(info.st_mode);
}

void RemovePath(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// Creates a new file or folder named path + ".partial-" and six random letters
// by calling make on candidate names until one is free; make returns 0 or an
// errno. Asking the system for the mode of a new file (0666 or 0777) lets it
// apply the process's umask itself: reading the umask means setting it, which
// is not safe while other threads create files.
template <typename Make>
std::string CreateUnique(const std::string& path, Make make, int& error) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = path + ".partial-XXXXXX";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      error = errno;
      return {};
    }
    for (std::size_t i = 0; i < sizeof random; ++i) {
      name[name.size() - sizeof random + i] = kLetters[random[i] % (sizeof kLetters - 1)];
    }
    error = make(name);
    if (error != EEXIST) return error == 0 ? name : std::string();
  }
  return {};
}

// Swaps two names at once: neither is ever missing.
bool Exchange(const std::string& a, const std::string& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

// After a failed CommitAll, Undo has moved the new outputs back to their temporary names, so this
// loop removes them too.
OutputBatch::~OutputBatch() {
  if (mCommitted) return;
  for (const Entry& entry : mEntries) RemovePath(entry.temporary);
}

void OutputBatch::Add(std::string temporaryPath, std::string finalPath) {
  mEntries.push_back({std::move(temporaryPath), std::move(finalPath), {}, State::Pending});
}

void OutputBatch::TakeOver(OutputBatch& other) {
  for (Entry& entry : other.mEntries) mEntries.push_back(std::move(entry));
  other.mEntries.clear();
}

std::string OutputBatch::MakeTemporaryFolder(const std::string& finalPath) {
  int error = 0;
  std::string folder = CreateUnique(
      finalPath,
      [](const std::string& name) { return ::mkdir(name.c_str(), 0777) == 0 ? 0 : errno; }, error);
  if (folder.empty()) {
    throw Error(finalPath, std::string("cannot create the folder: ") + std::strerror(error));
  }
  return folder;
}

std::string OutputBatch::TemporaryPathOf(const std::string& finalPath) const {
  for (const Entry& entry : mEntries) {
    if (entry.final == finalPath) return entry.temporary;
  }
  return {};
}

std::vector<std::string> OutputBatch::FinalPaths() const {
  std::vector<std::string> paths;
  for (const Entry& entry : mEntries) paths.push_back(entry.final);
  return paths;
}

// Puts the entries in place one by one and deletes previous outputs only after the last one
// succeeds. Each failure ends up as an errno value in error, so a single exit does the rollback.
void OutputBatch::CommitAll() {
  for (std::size_t i = 0; i < mEntries.size(); ++i) {
    Entry& e = mEntries[i];
    bool temporaryExists = false, finalExists = false;
    const bool temporaryFolder = IsFolder(e.temporary, temporaryExists);
    const bool finalFolder = IsFolder(e.final, finalExists);
    int error = 0;
    if (!temporaryExists) {
      error = ENOENT;
    } else if (finalExists && finalFolder != temporaryFolder) {
      // A file meant for an existing folder's name gives EISDIR, a folder meant for an existing
      // file's name ENOTDIR.
      error = finalFolder ? EISDIR : ENOTDIR;
    } else if (!finalExists) {
      if (std::rename(e.temporary.c_str(), e.final.c_str()) == 0) {
        e.state = State::Moved;
      } else {
        error = errno;
      }
    } else if (Exchange(e.temporary, e.final)) {
      // The temporary name now holds the previous output, which Undo needs until every entry is in
      // place.
      e.state = State::Exchanged;
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      // A file system without the exchange: the previous output is moved
      // aside first, so that it can be put back.
      e.aside = e.temporary + ".previous";
      if (std::rename(e.final.c_str(), e.aside.c_str()) != 0) {
        error = errno;
      } else if (std::rename(e.temporary.c_str(), e.final.c_str()) != 0) {
        // Saved first, because the rename that restores the previous output may change errno.
        error = errno;
        std::rename(e.aside.c_str(), e.final.c_str());
      } else {
        e.state = State::MovedAside;
      }
    } else {
      error = errno;
    }
    if (error != 0) {
      // Entry i failed without a state to undo, so the loop starts below it: for i = 2 it undoes
      // 1, then 0. Reverse order matters if two entries share a final name.
      for (std::size_t j = i; j-- > 0;) Undo(mEntries[j]);
      throw Error(e.final, std::string("cannot replace the file: ") + std::strerror(error));
    }
  }
  // Set before the clean-up, so the destructor leaves the entries alone from here on.
  mCommitted = true;
  // What the final names held before is gone for good only now.
  for (const Entry& e : mEntries) {
    if (e.state == State::Exchanged) RemovePath(e.temporary);
    if (e.state == State::MovedAside) RemovePath(e.aside);
  }
}

void OutputBatch::Undo(Entry& e) {
  switch (e.state) {
    case State::Exchanged:
      Exchange(e.temporary, e.final);
      break;
    case State::Moved:
      std::rename(e.final.c_str(), e.temporary.c_str());
      break;
    case State::MovedAside:
      // The new output must leave the final name before the previous one can return to it.
      std::rename(e.final.c_str(), e.temporary.c_str());
      std::rename(e.aside.c_str(), e.final.c_str());
      break;
    case State::Pending:
      break;
  }
  e.state = State::Pending;
}

OutputFile::OutputFile(OutputBatch& batch, std::string path) : OutputFile(std::move(path)) {
  // Only the pointer is kept, so the batch must still exist when Commit is called.
  mBatch = &batch;
}

OutputFile::OutputFile(std::string path) : mPath(std::move(path)) {
  // A folder of the final name would only be found at the rename.
  bool exists = false;
  if (IsFolder(mPath, exists)) Fail("cannot replace the file", EISDIR);
  int fd = -1, error = 0;
  mTempPath = CreateUnique(
      mPath,
      [&fd](const std::string& name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd < 0 ? errno : 0;
      },
      error);
  if (mTempPath.empty()) Fail("cannot create the file", error);
  mFile = ::fdopen(fd, "wb");
  if (!mFile) {
    const int error = errno;
    ::close(fd);
    Fail("cannot create the file", error);
  }
  std::setvbuf(mFile, nullptr, _IOFBF, 1 << 16);
}

OutputFile::~OutputFile() {
  if (mFile) std::fclose(mFile);
  // An empty mTempPath means Commit has renamed the file or passed it to the batch.
  if (!mTempPath.empty()) ::unlink(mTempPath.c_str());
}

void OutputFile::Write(std::string_view data) {
  if (!mFile) return;
  if (std::fwrite(data.data(), 1, data.size(), mFile) != data.size()) {
    Fail("cannot write the file", errno);
  }
}

void OutputFile::Reserve(std::uint64_t offset, std::uint64_t length) {
  if (!mFile) return;
  if (::fallocate(::fileno(mFile), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                  static_cast<off_t>(length)) == 0) {
    mReserved = true;
  }
}

void OutputFile::Commit() {
  if (!mFile) return;
  if (std::fflush(mFile) != 0) Fail("cannot write the file", errno);
  if (mReserved) {
    // The room set aside past the end is given back: a truncation frees the
    // blocks beyond the new size, so the file is grown by a byte and cut back.
    const int fd = ::fileno(mFile);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0 || ::ftruncate(fd, size + 1) != 0 || ::ftruncate(fd, size) != 0) {
      Fail("cannot write the file", errno);
    }
  }
  std::FILE* file = mFile;
  mFile = nullptr;
  if (std::fclose(file) != 0) Fail("cannot write the file", errno);
  if (mBatch) {
    mBatch->Add(std::move(mTempPath), mPath);
  } else if (std::rename(mTempPath.c_str(), mPath.c_str()) != 0) {
    Fail("cannot replace the file", errno);
  }
  mTempPath.clear();
}

void OutputFile::Fail(const char* what, int error) {
  throw Error(mPath, std::string(what) + ": " + std::strerror(error));
}

ChunkedTextFile::ChunkedTextFile(std::string path) : mFile(std::move(path)) {
  // Step checks the size only after a record, so the extra quarter (256 KiB) lets the record that
  // crosses the limit fit without reallocation.
  mText.reserve(kChunkSize + kChunkSize / 4);
}

ChunkedTextFile::ChunkedTextFile(OutputBatch& batch, std::string path)
    : mFile(batch, std::move(path)) {
  mText.reserve(kChunkSize + kChunkSize / 4);
}

void ChunkedTextFile::HandOver() {
  mFile.Write(mText);
  mText.clear();
}

void ChunkedTextFile::Commit() {
  HandOver();
  mFile.Commit();
}

void SaveTextFile(const std::string& path, std::string_view text) {
  OutputFile file(path);
  file.Write(text);
  file.Commit();
}

void SaveTextFile(OutputBatch& batch, const std::string& path, std::string_view text) {
  OutputFile file(batch, path);
  file.Write(text);
  file.Commit();
}

}  // namespace velmora::output
