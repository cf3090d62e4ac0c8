#pragma once

#include <string>

#include "app/Flows.h"
#include "board/THPCB.h"
#include "kicad/modern/TextEncoding.h"
#include "output/OutputFile.h"
#include "schematic/THSCH.h"
#include "schematic/design/Design.h"

namespace velmora::app {

// The preview of a loaded model, drawn once it is loaded and before any KiCad
// file is written, so that a later failure leaves it shown: handed to
// callbacks.showPreview when set, and written as PreviewPath's file into the
// conversion's batch when options.preview. A library (a .LIA input) gives a
// sheet of its entries. Throws pcad::Error naming the file when it cannot be
// written.
void MakePreview(const board::THPCB& board, const std::string& chosenPath,
                 const ConversionOptions& options, FlowCallbacks& callbacks,
                 const kicad::TextEncoding& encoding, output::OutputBatch& batch);
// A schematic's sheets are drawn from design, a library's symbols from schematic.
void MakePreview(const schematic::THSCH& schematic, const schematic::design::Design& design,
                 const std::string& chosenPath, const ConversionOptions& options,
                 FlowCallbacks& callbacks, const kicad::TextEncoding& encoding,
                 output::OutputBatch& batch);

// Where the preview of chosenPath on this side goes, beside the outputs:
// NAME.board.preview.svg or NAME.schematic.preview.svg, so that the board and
// the schematic of one design (or both sides of a library) keep their own.
std::string PreviewPath(Side side, const std::string& chosenPath, const ConversionOptions& options);

}  // namespace velmora::app
