/*
 * Expands the given files and folders into a flat list of files, each with the folder its outputs
 * go to. WalkPaths classifies each given path and passes folders to Walker, which descends
 * recursively and appends to the same list. Unreadable folders and missing paths become list items
 * with an error text, so one bad path doesn't end the walk.
 */
#include "app/ArchiveWalk.h"

#include <algorithm>
#include <filesystem>

namespace velmora::app {

namespace {

namespace fs = std::filesystem;

// An empty folder gives the bare name, and a folder ending in a slash gets no second one: "/" and
// "a" give "/a".
std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Holds a reference to the caller's list, which must outlive it. An empty mOutputRoot turns off
// the test for the output root.
class Walker {
 public:
  Walker(const std::string& outputRoot, std::vector<WalkedFile>& files) : mFiles(files) {
    if (!outputRoot.empty()) {
      std::error_code ignored;
      mOutputRoot = fs::weakly_canonical(outputRoot, ignored);
    }
  }

  // Walks folder, whose outputs go to outputFolder ("" beside the inputs). A
  // folder given is walked even when it is the output root itself; below it,
  // the output root is not.
  void Folder(const std::string& folder, const std::string& outputFolder) {
    // The folder is read to its end and closed before any subfolder is entered. If reading fails
    // midway, the entries found so far are dropped and the folder is listed once with its error.
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      entries.push_back(*it);
    }
    if (error) {
      mFiles.push_back({folder, outputFolder, "cannot read the folder: " + error.message()});
      return;
    }
    // Directory order is unspecified. Sorting makes runs repeatable, which matters because
    // conflict marking favours the earlier file.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return a.path().filename().string() < b.path().filename().string();
    });
    for (const fs::directory_entry& entry : entries) {
      const std::string name = entry.path().filename().string();
      const std::string path = Joined(folder, name);
      std::error_code ignored;
      // Linked folders are not entered, which prevents endless loops; links to regular files are
      // listed like files.
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
        // Without this, results of an earlier run under the root could be taken as inputs.
        if (!mOutputRoot.empty() && fs::equivalent(path, mOutputRoot, ignored)) continue;
        // The empty value must be passed on as it is: joining a name to it would give a path
        // relative to the working directory.
        Folder(path, outputFolder.empty() ? "" : Joined(outputFolder, name));
      } else if (entry.is_regular_file(ignored)) {
        mFiles.push_back({path, outputFolder, {}});
      }
    }
  }

 private:
  std::vector<WalkedFile>& mFiles;
  fs::path mOutputRoot;
};

}  // namespace

std::vector<WalkedFile> WalkPaths(const std::vector<std::string>& paths,
                                  const std::string& outputRoot) {
  std::vector<WalkedFile> files;
  Walker walker(outputRoot, files);
  for (const std::string& path : paths) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status)) {
      // Trailing slashes are removed because filename() is empty after one; "/" alone is kept.
      // With root "out", "in/boards/" goes to "out/boards".
      std::string folder = path;
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      // The folder keeps its name under the root, as a file given does; "." and
      // ".." put their contents straight under it.
      const std::string name = fs::path(folder).filename().string();
      const bool keepsName = !outputRoot.empty() && !name.empty() && name != "." && name != "..";
      walker.Folder(folder, keepsName ? Joined(outputRoot, name) : outputRoot);
    } else if (fs::exists(status)) {
      // Anything else that exists is listed without checking that it is a regular file.
      files.push_back({path, outputRoot, {}});
    } else {
      // A missing path may or may not set error, so both cases get the same text; other failures
      // show the system's message.
      const bool missing = !error || error == std::errc::no_such_file_or_directory;
      files.push_back({path, outputRoot, missing ? "no such file or folder" : error.message()});
    }
  }
  return files;
}

}  // namespace velmora::app
