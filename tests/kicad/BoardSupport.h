#pragma once

// Loads a P-CAD board or footprint library into the board model, as a
// conversion does, for tests that compare the native files with the model.
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "board/ProcessXMLToPCB.h"
#include "output/XmlFile.h"
#include "pcad/Diagnostics.h"
#include "pcad/LoadInputFile.h"
#include "pcad/StatusLine.h"

namespace velmora::testsupport {

// The upper-cased stem a conversion names its outputs after.
inline std::string UpperStem(const std::filesystem::path& input) {
  std::string stem = input.stem().string();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return stem;
}

// input is read; its .XML is written to xmlPath.
inline std::unique_ptr<board::THPCB> LoadBoardModel(const std::filesystem::path& input,
                                                    const std::filesystem::path& xmlPath,
                                                    std::string* fileText = nullptr) {
  pcad::SilentStatusLine status;
  pcad::CollectingDiagnostics diagnostics;
  pcad::TokenList tokens = pcad::LoadInputFile(status, input.string());
  if (fileText) *fileText = std::string(tokens.FileText());
  output::TextToXML(status, xmlPath.string(), tokens);
  return board::ProcessXMLToPCB(status, xmlPath.string(), diagnostics);
}

}  // namespace velmora::testsupport
