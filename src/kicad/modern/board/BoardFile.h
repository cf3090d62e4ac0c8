#pragma once

#include <functional>
#include <string>

#include "board/THPCB.h"
#include "kicad/modern/TextEncoding.h"
#include "output/TextSink.h"
#include "pcad/Diagnostics.h"

namespace velmora::kicad::pcb {

struct BoardWriteOptions {
  // Code page of the board's 8-bit texts.
  const TextEncoding& encoding;
  // Seed of the deterministic uuids (the input file's name).
  std::string uuidSeed;
  // Library nickname of the footprints ("LIB" of "LIB:NAME").
  std::string library;
  // Threads the board's items are written on (0: one per core); the file is
  // the same on any number.
  unsigned threads = 1;
};

// Writes the board as a KiCad 8 .kicad_pcb. Warns (once each) about whatever
// is approximated or left out; throws pcad::Error naming the element for a
// coordinate beyond KiCad's range.
void WriteKiCadBoard(const board::THPCB& board, const BoardWriteOptions& options,
                     pcad::Diagnostics& diagnostics, output::TextSink& sink);

// The file names of a footprint library's footprints, in board order: each
// footprint's name made safe for a file name and unique (case ignored) with
// "_2", "_3", ... Without ".kicad_mod".
std::vector<std::string> FootprintFileNames(const board::THPCB& library,
                                            const TextEncoding& encoding);

// Writes every footprint of a footprint library as the text of one
// .kicad_mod, handing each to emit with its file name (FootprintFileNames
// plus ".kicad_mod"), in board order.
void WriteKiCadFootprints(
    const board::THPCB& library, const BoardWriteOptions& options, pcad::Diagnostics& diagnostics,
    const std::function<void(const std::string& fileName, const std::string& text)>& emit);

}  // namespace velmora::kicad::pcb
