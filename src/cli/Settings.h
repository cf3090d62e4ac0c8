#pragma once

#include <string>
#include <vector>

#include "app/Flows.h"
#include "cli/Terminal.h"

namespace velmora::cli {

enum class JunctionAnswer { Ask, Yes, No };

// The options every command of velmora-cli takes.
struct Settings {
  unsigned jobs = 1;
  bool quiet = false;
  JunctionAnswer junctions = JunctionAnswer::Ask;
  app::ConversionOptions options;
  // Whether the junction question can be asked (stdin and stderr are terminals).
  bool interactive = false;
};

// The answer to the junction question for file, asked on the terminal when
// the settings say so.
inline bool AnswerJunctions(const Settings& settings, Terminal& terminal, const std::string& file,
                            const std::string& caption, const std::string& text) {
  switch (settings.junctions) {
    case JunctionAnswer::Yes:
      return true;
    case JunctionAnswer::No:
      return false;
    case JunctionAnswer::Ask:
      return settings.interactive && terminal.Ask(file, caption, text);
  }
  return false;
}

}  // namespace velmora::cli
