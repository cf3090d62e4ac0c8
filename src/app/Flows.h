#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pcad/Diagnostics.h"
#include "pcad/StatusLine.h"

namespace velmora::app {

// The two buttons of the window: the board side (boards and footprint
// libraries) and the schematic side (schematics and symbol libraries).
enum class Side { Board, Schematic };

// What a conversion tells its user interface while it runs. All calls come on
// the thread that runs the conversion.
struct FlowCallbacks {
  pcad::StatusLine& status;
  pcad::Diagnostics& diagnostics;
  // The junction question of the schematic side; empty answers No.
  pcad::QuestionBox question;
  // Receives the upper-cased input path as soon as the conversion starts; may be empty.
  std::function<void(const std::string&)> showInputFile;
  // Receives the SVG preview of the model as soon as it is loaded, before the
  // KiCad files are written; may be empty.
  std::function<void(const std::string& svg)> showPreview = {};
  // The largest preview showPreview can show (bytes), 0 for any. Unless the
  // preview is also written, a board whose drawing outgrows it is not drawn
  // further, and showPreview gets an empty text.
  std::size_t previewLimit = 0;
  // Receives every file the conversion wrote, just before they are put in
  // place; throwing pcad::Error refuses them all, so that no file is replaced.
  // May be empty.
  std::function<void(const std::vector<std::string>& outputs)> checkOutputs = {};
};

// Which file families a conversion writes beside its .XML document: KiCad's
// legacy files, its native (KiCad 8) files, or both.
enum class OutputFormat { Legacy, KiCad, Both };

// Choices a user makes for a conversion; the defaults are the window's.
struct ConversionOptions {
  OutputFormat format = OutputFormat::Both;
  // Code page of the P-CAD file's 8-bit texts in the native files: "auto" or
  // an iconv name (see kicad::TextEncoding).
  std::string encoding = "auto";
  // Also write NAME.board.preview.svg or NAME.schematic.preview.svg, a drawing
  // of what was converted.
  bool preview = false;
  // Folder the outputs go to, made when missing; empty: the input file's own folder.
  std::string outputFolder;
  // Threads the reading and the .XML of one file may use (0: one per core);
  // 1 when several files are converted at once.
  unsigned threads = 0;

  bool WritesLegacy() const { return format != OutputFormat::KiCad; }
  bool WritesKiCad() const { return format != OutputFormat::Legacy; }
};

struct ConversionResult {
  std::string shownPath;                  // the upper-cased input path
  std::vector<std::string> writtenFiles;  // in the order written
};

// Every file a conversion of chosenPath on this side will write, the .XML
// document first, in the order written; the same names RunConversion uses.
std::vector<std::string> PlannedOutputFiles(Side side, const std::string& chosenPath,
                                            const ConversionOptions& options = {});

// Runs one whole conversion of chosenPath on the given side, as pressing its
// button and choosing the file would: tokens, the .XML document, the model, the
// KiCad files, "Done.". Every file is written under a temporary name and all are
// renamed together at the end. Throws pcad::Error (naming chosenPath, or the
// file that could not be written) when a stage fails; then no file is replaced
// and the previous ones all stay.
// Throws pcad::StatusLine::Cancelled when the status line was cancelled.
ConversionResult RunConversion(Side side, const std::string& chosenPath, FlowCallbacks& callbacks,
                               const ConversionOptions& options = {});

}  // namespace velmora::app
