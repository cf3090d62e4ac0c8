/*
 * Streams bytes into a uniquely named file beside the target and puts it in place with a rename as
 * the last step of Commit. A non-null mFile means writes are accepted, and a non-empty mTempPath
 * names what the destructor unlinks. ChunkedTextFile batches text in front of this, and
 * SaveTextFile runs the whole sequence in one call.
 */
#include "pcad/OutputFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "pcad/Error.h"

namespace velmora::pcad {

OutputFile::OutputFile(std::string path) : mPath(std::move(path)) {
  mTempPath = mPath + ".partial-XXXXXX";
  const int fd = ::mkstemp(mTempPath.data());
  if (fd < 0) {
    mTempPath.clear();
    Fail("cannot create the file", errno);
  }
  ::fchmod(fd, 0666 & ~[] {
    // umask can only be read by setting it, so the old mask goes straight back. mkstemp creates
    // the file as 0600; a mask of 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }());
  mFile = ::fdopen(fd, "wb");
  if (!mFile) {
    // close may overwrite errno, so the cause is saved first.
    const int error = errno;
    ::close(fd);
    Fail("cannot create the file", error);
  }
  std::setvbuf(mFile, nullptr, _IOFBF, 1 << 16);
}

OutputFile::~OutputFile() {
  if (mFile) std::fclose(mFile);
  if (!mTempPath.empty()) ::unlink(mTempPath.c_str());
}

void OutputFile::Write(std::string_view data) {
  if (!mFile) return;
  if (std::fwrite(data.data(), 1, data.size(), mFile) != data.size()) {
    Fail("cannot write the file", errno);
  }
}

void OutputFile::Commit() {
  if (!mFile) return;
  if (std::fflush(mFile) != 0) Fail("cannot write the file", errno);
  std::FILE* file = mFile;
  // fclose ends the stream even when it fails, so the destructor must not see it again.
  mFile = nullptr;
  if (std::fclose(file) != 0) Fail("cannot write the file", errno);
  if (std::rename(mTempPath.c_str(), mPath.c_str()) != 0) Fail("cannot replace the file", errno);
  mTempPath.clear();
}

void OutputFile::Fail(const char* what, int error) {
  throw Error(mPath, std::string(what) + ": " + std::strerror(error));
}

ChunkedTextFile::ChunkedTextFile(std::string path) : mFile(std::move(path)) {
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

}  // namespace velmora::pcad
