/*
 * Turns the results of an archive run into text, as one JSON line per file and as a closing table.
 * ReportLine joins an entry with its outcome, while Summarize counts all outcomes into an
 * ArchiveSummary that SummaryTable lays out. The functions keep no state between calls.
 */
#include "app/ArchiveReport.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "kicad/modern/TextEncoding.h"

namespace velmora::app {

namespace {

// text as it goes into the report: as it is when UTF-8, else byte for byte as Latin-1.
std::string JsonText(std::string_view text) {
  // The JSON library throws when it dumps a string that is not UTF-8, so each text taken from
  // files or messages passes through here first.
  if (kicad::IsValidUtf8(text)) return std::string(text);
  std::string out;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // A byte from 0x80 up becomes two: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9, the
      // UTF-8 form of U+00E9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

nlohmann::json JsonTexts(const std::vector<std::string>& texts) {
  // Starting from an explicit array makes an empty list come out as [] and not as null.
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& text : texts) list.push_back(JsonText(text));
  return list;
}

}  // namespace

std::string StatusText(ArchiveOutcome::Status status) {
  switch (status) {
    case ArchiveOutcome::Status::Converted:
      return "converted";
    case ArchiveOutcome::Status::ConvertedWithWarnings:
      return "warnings";
    case ArchiveOutcome::Status::Failed:
      return "failed";
    case ArchiveOutcome::Status::Conflict:
      return "conflict";
    case ArchiveOutcome::Status::Skipped:
      return "skipped";
    case ArchiveOutcome::Status::Interrupted:
      return "interrupted";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new status lacks its word.
  return "failed";
}

std::string ReportLine(const ArchiveEntry& entry, const ArchiveOutcome& outcome) {
  nlohmann::json line;
  line["input"] = JsonText(entry.input);
  const std::string side = SideText(entry.sides);
  // A default-constructed json value is null, which stands for a file whose sides are unknown.
  line["side"] = side.empty() ? nlohmann::json() : nlohmann::json(side);
  line["outputs"] = JsonTexts(outcome.outputs);
  line["status"] = StatusText(outcome.status);
  line["warnings"] = JsonTexts(outcome.warnings);
  // For a skipped file this holds the reason for skipping, since the runner puts that into error
  // too.
  line["error"] =
      outcome.error.empty() ? nlohmann::json() : nlohmann::json(JsonText(outcome.error));
  line["seconds"] = outcome.seconds;
  line["bytes"] = entry.bytes;
  return line.dump();
}

ArchiveSummary Summarize(const std::vector<ArchiveEntry>& entries,
                         const std::vector<ArchiveOutcome>& outcomes, double seconds) {
  ArchiveSummary summary;
  summary.seconds = seconds;
  // Entries and outcomes belong together by position; the shorter list ends the count.
  for (std::size_t i = 0; i < entries.size() && i < outcomes.size(); ++i) {
    const ArchiveOutcome& o = outcomes[i];
    switch (o.status) {
      case ArchiveOutcome::Status::Converted:
        ++summary.converted;
        break;
      case ArchiveOutcome::Status::ConvertedWithWarnings:
        ++summary.withWarnings;
        break;
      case ArchiveOutcome::Status::Skipped:
        ++summary.skipped;
        break;
      case ArchiveOutcome::Status::Interrupted:
        ++summary.notReached;
        break;
      case ArchiveOutcome::Status::Failed:
      case ArchiveOutcome::Status::Conflict:
        ++summary.failed;
        summary.failures.push_back(entries[i].input + ": " + o.error);
        break;
    }
  }
  return summary;
}

std::vector<std::string> SummaryTable(const ArchiveSummary& summary) {
  const auto row = [](const char* label, std::size_t count) {
    char line[80];
    // The longest label, "converted with warnings", has 23 characters and so fits the column of
    // 24. Even a 20-digit count makes a row of 47 characters, well within the buffer.
    std::snprintf(line, sizeof line, "  %-24s %8zu", label, count);
    return std::string(line);
  };
  std::vector<std::string> lines{"Summary:", row("converted", summary.converted),
                                 row("converted with warnings", summary.withWarnings),
                                 row("failed", summary.failed)};
  for (const std::string& failure : summary.failures) lines.push_back("    " + failure);
  lines.push_back(row("skipped", summary.skipped));
  // Shown only for a run that was cut short.
  if (summary.notReached > 0) lines.push_back(row("interrupted", summary.notReached));
  char time[80];
  std::snprintf(time, sizeof time, "  %-24s %8.1f s", "time", summary.seconds);
  lines.emplace_back(time);
  return lines;
}

}  // namespace velmora::app
