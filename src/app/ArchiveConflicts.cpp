/*
 * Finds outputs that two conversions would both write. MarkConflicts settles this while planning:
 * it goes through the entries in order, so the earlier entry keeps a file and the later one
 * becomes the conflict. ClaimedOutputs and AddClaims build an index by bare file name for checks
 * made later, when a conversion knows more outputs than were planned. UnplannedConflict narrows
 * such a list and hands it to ClaimedConflict, which looks up the index. Paths are compared in
 * resolved form, and project files take no part in either check.
 */
#include <algorithm>
#include <filesystem>
#include <map>

#include "app/ArchivePlan.h"
#include "app/FileNaming.h"

namespace velmora::app {

namespace {

// One name for every way of reaching a file: absolute, with its folders'
// links and "." and ".." resolved (the file itself need not exist yet).
std::string Resolved(const std::string& path) {
  // If resolving fails, the path is only made absolute and tidied as text, so links in it stay
  // unresolved, but a name to compare still comes back instead of an exception.
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::absolute(path, error).lexically_normal().string()
               : resolved.string();
}

// The whole path is resolved before its last name is dropped, so an input that is itself a link
// counts as lying in its target's folder.
std::string ResolvedFolder(const std::string& path) {
  return std::filesystem::path(Resolved(path)).parent_path().string();
}

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

bool IsProjectFile(const std::string& output) { return Extension(output) == ".kicad_pro"; }

// Whether a and b are the board and the schematic of one design: one input on
// each side, in the same folder (their shared NAME.XML gives the same name).
bool IsDesignPair(const ArchiveEntry& a, const ArchiveEntry& b) {
  // The size tests come first because front() needs a non-empty list. Requiring both partners to
  // be unset keeps a design to two entries: a third claimant of the same NAME.XML is a conflict.
  return a.sides.size() == 1 && b.sides.size() == 1 && a.sides.front() != b.sides.front() &&
         a.partner == ArchiveEntry::kNoPartner && b.partner == ArchiveEntry::kNoPartner &&
         ResolvedFolder(a.input) == ResolvedFolder(b.input);
}

}  // namespace

void MarkConflicts(std::vector<ArchiveEntry>& entries) {
  // emplace never replaces a key in either map, so the first entry to claim a name stays its
  // holder.
  std::map<std::string, std::size_t> inputs;   // resolved input -> its entry
  std::map<std::string, std::size_t> outputs;  // resolved output -> who writes it
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ArchiveEntry& entry = entries[i];
    // Skipped and failed entries claim neither their input nor any output, so they can't turn a
    // later entry into a conflict.
    if (entry.state != ArchiveEntry::State::Convert) continue;
    const auto [input, firstTime] = inputs.emplace(Resolved(entry.input), i);
    if (!firstTime) {
      // The first time is settled by now: converted, or itself a conflict.
      const ArchiveEntry& first = entries[input->second];
      entry.state = ArchiveEntry::State::Conflict;
      entry.reason = "conflict: the same file as " + first.input + ", reached twice; " +
                     (first.state == ArchiveEntry::State::Convert
                          ? "converted once"
                          : "not converted, as that is a conflict too");
      continue;
    }
    const std::string xml = Resolved(OutputPath(entry.input, ".XML", entry.outputFolder));
    std::size_t partner = ArchiveEntry::kNoPartner;
    std::vector<std::string> resolved;
    // Names are gathered in resolved and claimed only after the loop. An entry that turns out to
    // be a conflict therefore claims no outputs, and a later entry may still write them.
    for (const std::string& output : entry.plannedOutputs) {
      if (IsProjectFile(output)) continue;
      resolved.push_back(Resolved(output));
      const auto claimed = outputs.find(resolved.back());
      if (claimed == outputs.end()) continue;
      const ArchiveEntry& other = entries[claimed->second];
      // The partner is only noted here, since a later output in this loop may still make the entry
      // a conflict. Example: /d/a.pcb holds /d/a.XML and /d/a.sch plans it too, so the two pair up
      // unless another planned file of a.sch is taken.
      if (resolved.back() == xml && IsDesignPair(entry, other)) {
        partner = claimed->second;
        continue;
      }
      entry.state = ArchiveEntry::State::Conflict;
      entry.reason = "conflict: it would write " + output + ", which " + other.input +
                     " writes too; not converted";
      break;
    }
    if (entry.state == ArchiveEntry::State::Conflict) continue;
    if (partner != ArchiveEntry::kNoPartner) {
      entry.partner = partner;
      entries[partner].partner = i;
    }
    // For a pair, the shared NAME.XML is already a key and stays with the earlier partner.
    for (const std::string& output : resolved) outputs.emplace(output, i);
  }
}

// The key is the bare name and the value keeps the full path, so equal names in different folders
// sit under one key and are told apart later.
void AddClaims(OutputClaims& claims, std::size_t writer, const std::vector<std::string>& outputs) {
  for (const std::string& output : outputs) {
    if (!IsProjectFile(output)) claims.emplace(FileName(output), std::make_pair(output, writer));
  }
}

// Call this after MarkConflicts: entries it marked are no longer Convert and so add no claims.
OutputClaims ClaimedOutputs(const std::vector<ArchiveEntry>& entries) {
  OutputClaims claims;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].state == ArchiveEntry::State::Convert)
      AddClaims(claims, i, entries[i].plannedOutputs);
  }
  return claims;
}

std::string ClaimedConflict(const std::vector<ArchiveEntry>& entries, std::size_t index,
                            const std::vector<std::string>& outputs, const OutputClaims& claims,
                            std::size_t writersBelow) {
  for (const std::string& output : outputs) {
    const auto [from, to] = claims.equal_range(FileName(output));
    // Only outputs another entry's claim names are resolved: that asks the
    // file system.
    std::string resolved;
    for (auto claim = from; claim != to; ++claim) {
      const auto& [other, writer] = claim->second;
      // An entry's own claims never count against it, and writersBelow leaves out writers numbered
      // at or above it.
      if (writer == index || writer >= writersBelow) continue;
      if (resolved.empty()) resolved = Resolved(output);
      if (Resolved(other) != resolved) continue;
      return "conflict: it would write " + output + ", which " + entries[writer].input +
             " writes too; not converted";
    }
  }
  return {};
}

std::string UnplannedConflict(const std::vector<ArchiveEntry>& entries, std::size_t index,
                              const std::vector<std::string>& outputs, const OutputClaims& claims) {
  // Planned outputs were settled by MarkConflicts. Checking them again would refuse the NAME.XML
  // that design partners share, as each finds the other's claim on it.
  const std::vector<std::string>& planned = entries[index].plannedOutputs;
  std::vector<std::string> unplanned;
  for (const std::string& output : outputs) {
    if (std::find(planned.begin(), planned.end(), output) == planned.end())
      unplanned.push_back(output);
  }
  // Passing entries.size() as the limit lets writers both before and after index count.
  return ClaimedConflict(entries, index, unplanned, claims, entries.size());
}

}  // namespace velmora::app
