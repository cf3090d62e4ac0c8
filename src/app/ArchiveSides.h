#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/Flows.h"

namespace velmora::app {

// What converting an archive does with one file, judged from its name and its
// first bytes (a whole .lia is scanned for the definitions it holds).
struct FileSides {
  enum class Verdict { Convert, Skip, Fail };
  Verdict verdict = Verdict::Skip;
  std::vector<Side> sides;  // Convert: the board side first when both
  std::string reason;       // Skip and Fail: why, for the user
};

// From the name and content: .pcb board, .sch schematic, .lia by its
// definitions, any case; anything else skipped; not P-CAD ASCII fails.
// text is the file's content, or its first kSidesProbeBytes for .pcb and .sch.
FileSides SidesFromText(std::string_view fileName, std::string_view text);

// Reads what SidesFromText needs of the file at path; an unreadable file fails.
FileSides DetectSides(const std::string& path);

inline constexpr std::size_t kSidesProbeBytes = 4096;

}  // namespace velmora::app
