#include <filesystem>
#include <map>

#include "app/ArchivePlan.h"

namespace velmora::app {

namespace {

// One name for every way of reaching a file: absolute, with its folders'
// links and "." and ".." resolved (the file itself need not exist yet).
std::string Resolved(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::absolute(path, error).lexically_normal().string()
               : resolved.string();
}

}  // namespace

void MarkConflicts(std::vector<ArchiveEntry>& entries) {
  std::map<std::string, const ArchiveEntry*> inputs;   // resolved input -> its entry
  std::map<std::string, const ArchiveEntry*> outputs;  // resolved output -> who writes it
  for (ArchiveEntry& entry : entries) {
    if (entry.state != ArchiveEntry::State::Convert) continue;
    const auto [input, firstTime] = inputs.emplace(Resolved(entry.input), &entry);
    if (!firstTime) {
      entry.state = ArchiveEntry::State::Conflict;
      entry.reason =
          "conflict: the same file as " + input->second->input + ", reached twice; converted once";
      continue;
    }
    std::vector<std::string> resolved;
    for (const std::string& output : entry.plannedOutputs) {
      resolved.push_back(Resolved(output));
      const auto claimed = outputs.find(resolved.back());
      if (claimed != outputs.end()) {
        entry.state = ArchiveEntry::State::Conflict;
        entry.reason = "conflict: it would write " + output + ", which " + claimed->second->input +
                       " writes too; not converted";
        break;
      }
    }
    if (entry.state == ArchiveEntry::State::Conflict) continue;
    for (const std::string& output : resolved) outputs.emplace(output, &entry);
  }
}

}  // namespace velmora::app
