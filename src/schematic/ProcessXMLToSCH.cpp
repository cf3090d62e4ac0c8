#include "schematic/ProcessXMLToSCH.h"

#include "pcad/ConversionMode.h"
#include "pcad/Document.h"
#include "pcad/Numbers.h"
#include "schematic/JunctionReconstruction.h"
#include "schematic/ReadComponent.h"
#include "schematic/ReadSheet.h"
#include "schematic/SchematicLoader.h"

namespace velmora::schematic {

namespace {

constexpr const char* kQuestionCaption = "Question";
constexpr const char* kQuestionText =
    "There are not JUNCTIONS in your schematics file . It can be, that your design is without "
    "Junctions. But it can be that your input file is in obsolete format. Would you like to run "
    "postprocess and create junctions from Netlist/Wires information ?    YOU HAVE TO "
    "CHECK/CORRECT Juntions in converted design, placement is only approximation !";

}  // namespace

std::unique_ptr<THSCH> ProcessXMLToSCH(pcad::StatusLine& status, const std::string& xmlPath,
                                       pcad::Diagnostics& diagnostics,
                                       const pcad::QuestionBox& question) {
  auto sheet = std::make_unique<THSCH>();
  std::unique_ptr<pugi::xml_document> document = pcad::LoadDocument(xmlPath);
  const pugi::xml_node top = document->document_element();

  if (pugi::xml_node units = top.child("asciiHeader").child("fileUnits")) {
    sheet->Units = std::string(pcad::Trim(pcad::ElementText(units)));
  }

  if (const std::string nothing = pcad::NothingToConvertWarning(top, false); !nothing.empty()) {
    diagnostics.Warning(nothing);
  }
  SchematicLoader loader(*sheet, status, diagnostics, top);
  pcad::ConversionMode = "SCHLIB";
  LoadLibrary(loader);

  const pugi::xml_node design = top.child("schematicDesign");
  if (!design) return sheet;

  pcad::ConversionMode = "SCH";
  // Only the first sheet is converted.
  if (pugi::xml_node first = design.child("sheet")) {
    ReadSheet(loader, first);
  } else {
    loader.Warn(design, "no sheet; the schematic is converted as an empty sheet");
  }
  // The model holds everything read: the document's memory is given back
  // before the sheet is placed and junctions are worked out, so that they
  // reuse it.
  const bool hasJunctions = loader.HasJunctions();
  document.reset();
  PlaceOnSheet(*sheet);

  if (!hasJunctions && question && question(kQuestionCaption, kQuestionText)) {
    ReconstructJunctions(*sheet);
  }
  return sheet;
}

}  // namespace velmora::schematic
