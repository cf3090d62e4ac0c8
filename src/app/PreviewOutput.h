#pragma once

#include <string>

#include "app/Flows.h"
#include "board/THPCB.h"
#include "kicad/modern/TextEncoding.h"
#include "pcad/OutputFile.h"
#include "schematic/THSCH.h"

namespace velmora::app {

// The preview of a loaded model, drawn once it is loaded and before any KiCad
// file is written, so that a later failure leaves it shown: handed to
// callbacks.showPreview when set, and written as NAME.preview.svg into the
// conversion's batch when options.preview. A library (a .LIA input) gives a
// sheet of its entries. Throws pcad::Error naming the file when it cannot be
// written.
void MakePreview(const board::THPCB& board, const std::string& chosenPath,
                 const ConversionOptions& options, FlowCallbacks& callbacks,
                 const kicad::TextEncoding& encoding, pcad::OutputBatch& batch);
void MakePreview(const schematic::THSCH& schematic, const std::string& chosenPath,
                 const ConversionOptions& options, FlowCallbacks& callbacks,
                 const kicad::TextEncoding& encoding, pcad::OutputBatch& batch);

// Where the preview of chosenPath goes: NAME.preview.svg beside the outputs.
std::string PreviewPath(const std::string& chosenPath, const ConversionOptions& options);

}  // namespace velmora::app
