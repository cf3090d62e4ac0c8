#pragma once

// Shared pieces of the fuzz targets: a scratch folder per process, and the
// input bytes tokenized and saved as an intermediate document there.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "output/XmlFile.h"
#include "pcad/Diagnostics.h"
#include "pcad/Error.h"
#include "pcad/LoadInputFile.h"
#include "pcad/MessageText.h"
#include "pcad/StatusLine.h"

namespace velmora::fuzz {

inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto p = base / ("velmora-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

// A message must never carry an input byte raw, nor a value of any length.
inline void CheckMessage(std::string_view message) {
  if (pcad::NeedsPrintable(message) || message.size() > 4096) std::abort();
}

// Drops warnings after checking them.
class NoDiagnostics : public pcad::Diagnostics {
 protected:
  void Receive(std::string message) override { CheckMessage(message); }
};

// Status texts are checked as warnings are.
class CheckedStatusLine : public pcad::StatusLine {
 protected:
  void Show(std::string_view text) override { CheckMessage(text); }
};

// Tokenizes data and saves its document; false when the builder refused it
// (a keyword that is not an XML name), which is an expected outcome.
inline bool SaveDocument(const std::uint8_t* data, std::size_t size, const std::string& xmlPath) {
  CheckedStatusLine status;
  NoDiagnostics diagnostics;
  pcad::TokenList tokens = pcad::TokenizeText(
      status, std::string(reinterpret_cast<const char*>(data), size), &diagnostics);
  try {
    output::TextToXML(status, xmlPath, tokens);
  } catch (const pcad::Error& e) {
    CheckMessage(e.what());
    return false;
  }
  return true;
}

}  // namespace velmora::fuzz
