#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/THPCB.h"
#include "kicad/modern/TextEncoding.h"
#include "output/OutputFile.h"
#include "pcad/Diagnostics.h"

namespace velmora::app {

// The native KiCad 8 files of the board side.
struct KiCadBoardOutput {
  enum class Kind { Board, Project, FootprintFolder };
  std::string path;
  Kind kind;
};

// What converting chosenPath (extension upper-cased) writes natively, into
// outputFolder (empty: beside the input): for a board NAME.kicad_pcb and, when
// no file of that name exists, NAME.kicad_pro; for a footprint library the
// folder NAME.pretty.
std::vector<KiCadBoardOutput> PlanKiCadBoardOutputs(const std::string& chosenPath,
                                                    std::string_view extension,
                                                    std::string_view outputFolder);

// Writes the native board (path NAME.kicad_pcb) or footprint folder (path
// NAME.pretty) into batch; the folder is filled under a temporary name and
// handed over as a whole. The board's items are written on threads threads
// (0: one per core). Throws pcad::Error naming the file or element.
void WriteKiCadBoardOutput(const board::THPCB& board, const std::string& path,
                           const std::string& chosenPath, const kicad::TextEncoding& encoding,
                           pcad::Diagnostics& diagnostics, output::OutputBatch& batch,
                           unsigned threads = 1);

}  // namespace velmora::app
