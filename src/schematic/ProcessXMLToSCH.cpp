/*
 * Turns one XML document into a schematic model: the library is loaded first, then the first
 * sheet, which is placed and, if the question is answered with yes, given reconstructed junctions.
 * One SchematicLoader carries the sheet, mode, styles and root node through both stages. A
 * document without a schematicDesign ends after the library, with nothing placed and no question
 * asked. When the caller also wants the full design, it is read before the library, and the new
 * junctions are carried over to it at the very end.
 */
#include "schematic/ProcessXMLToSCH.h"

#include <utility>

#include "pcad/Document.h"
#include "pcad/Numbers.h"
#include "schematic/JunctionReconstruction.h"
#include "schematic/ObjectVisit.h"
#include "schematic/ReadComponent.h"
#include "schematic/ReadSheet.h"
#include "schematic/SchematicLoader.h"
#include "schematic/design/ReadDesign.h"

namespace velmora::schematic {

namespace {

constexpr const char* kQuestionCaption = "Question";
constexpr const char* kQuestionText =
    "There are not JUNCTIONS in your schematics file . It can be, that your design is without "
    "Junctions. But it can be that your input file is in obsolete format. Would you like to run "
    "postprocess and create junctions from Netlist/Wires information ?    YOU HAVE TO "
    "CHECK/CORRECT Juntions in converted design, placement is only approximation !";

// Hands the junctions reconstructed on the first sheet to the full design, in
// its own axes: the placed sheet is moved by PlaceOnSheet and has Y negated.
void AddReconstructedJunctions(const THSCH& sheet, std::size_t readObjects, std::int32_t readX,
                               std::int32_t readY, design::Design& design) {
  // The shift is measured on the first object, position read minus position placed, so
  // PlaceOnSheet has to move that object by the same amount as the lines. Read at 500 and placed
  // at 1500 gives dx = -1000, and a junction at 1700 goes back to 700. The 64-bit subtraction
  // cannot overflow, whatever the two 32-bit positions are.
  const std::int64_t dx = static_cast<std::int64_t>(readX) - sheet.Objects.front()->PositionX;
  const std::int64_t dy = static_cast<std::int64_t>(readY) - sheet.Objects.front()->PositionY;
  for (std::size_t i = readObjects; i < sheet.Objects.size(); ++i) {
    Visit(*sheet.Objects[i], pcad::Overloaded{
                                 [&](const THSCHJunction& junction) {
                                   design.sheets.front().junctions.push_back(
                                       {{pcad::Wrap32(junction.PositionX + dx),
                                         pcad::Wrap32(-(junction.PositionY + dy))},
                                        junction.NetName});
                                 },
                                 [](const THSCHComponent&) {},
                             });
  }
}

}  // namespace

std::unique_ptr<THSCH> ProcessXMLToSCH(pcad::StatusLine& status, const std::string& xmlPath,
                                       pcad::Diagnostics& diagnostics,
                                       const pcad::QuestionBox& question, design::Design* full) {
  auto sheet = std::make_unique<THSCH>();
  std::unique_ptr<pugi::xml_document> document = pcad::LoadDocument(xmlPath);
  const pugi::xml_node top = document->document_element();

  if (pugi::xml_node units = top.child("asciiHeader").child("fileUnits")) {
    sheet->Units = std::string(pcad::Trim(pcad::ElementText(units)));
  }

  if (const std::string nothing = pcad::NothingToConvertWarning(top, false); !nothing.empty()) {
    diagnostics.Warning(nothing);
  }
  for (std::string& repeated : pcad::RepeatedSectionWarnings(top, false)) {
    diagnostics.Warning(std::move(repeated));
  }
  SchematicLoader loader(*sheet, status, diagnostics, top);
  // Takes the units and the loader's styles, so it has to stay below both.
  if (full) *full = design::ReadDesign(top, sheet->Units, loader.Styles());
  loader.SetMode(pcad::ConversionMode::SymbolLibrary);
  LoadLibrary(loader);

  const pugi::xml_node design = top.child("schematicDesign");
  if (!design) return sheet;

  loader.SetMode(pcad::ConversionMode::Schematic);
  // The legacy model holds the first sheet only.
  if (pugi::xml_node first = design.child("sheet")) {
    ReadSheet(loader, first);
    for (pugi::xml_node e = first.next_sibling("sheet"); e; e = e.next_sibling("sheet")) {
      ++sheet->LaterSheets;
    }
  } else {
    loader.Warn(design, "no sheet; the schematic is converted as an empty sheet");
  }
  // The model holds everything read: the document's memory is given back
  // before the sheet is placed and junctions are worked out, so that they
  // reuse it.
  const bool hasJunctions = loader.HasJunctions();
  // Node handles, the loader's root included, dangle from here on; that is why HasJunctions is
  // asked beforehand.
  document.reset();
  // Taken before anything is appended, so this count is also the index of the first reconstructed
  // junction.
  const std::size_t readObjects = sheet->Objects.size();
  const std::int32_t readX = readObjects ? sheet->Objects.front()->PositionX : 0;
  const std::int32_t readY = readObjects ? sheet->Objects.front()->PositionY : 0;
  PlaceOnSheet(*sheet);

  if (!hasJunctions && question && question(kQuestionCaption, kQuestionText)) {
    ReconstructJunctions(*sheet);
    // AddReconstructedJunctions calls front() on the design's sheets and on the sheet's objects,
    // so neither may be empty.
    if (full && !full->sheets.empty() && readObjects) {
      AddReconstructedJunctions(*sheet, readObjects, readX, readY, *full);
    }
  }
  return sheet;
}

}  // namespace velmora::schematic
