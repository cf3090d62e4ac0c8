#include "app/Flows.h"

#include <sys/stat.h>

#include <new>

#include "app/FileNaming.h"
#include "board/ProcessXMLToPCB.h"
#include "kicad/modern/ProjectFile.h"
#include "kicad/modern/TextEncoding.h"
#include "pcad/ConversionMode.h"
#include "pcad/Error.h"
#include "pcad/LoadInputFile.h"
#include "pcad/OutputFile.h"
#include "pcad/TextToXML.h"
#include "schematic/ProcessXMLToSCH.h"

namespace velmora::app {

namespace {

struct PlannedOutput {
  std::string path;
  char kind;
};

// Outputs of one conversion, in the order they are written after the .XML file.
std::vector<PlannedOutput> PlanOutputs(Side side, const std::string& chosenPath,
                                       std::string_view extension) {
  std::vector<PlannedOutput> outputs;
  if (side == Side::Board) {
    if (extension == ".LIA") outputs.push_back({OutputPath(chosenPath, ".MOD"), 'L'});
    if (extension == ".PCB") outputs.push_back({OutputPath(chosenPath, ".BRD"), 'P'});
  } else {
    if (extension == ".LIA") outputs.push_back({OutputPath(chosenPath, ".LIB"), 'L'});
    if (extension == ".SCH") {
      outputs.push_back({OutputPath(chosenPath, ".KiCad.LIB"), 'L'});
      outputs.push_back({OutputPath(chosenPath, ".KiCad.SCH"), 'S'});
    }
  }
  return outputs;
}

// Refuses a conversion that would write over its own input (a chosen BOARD.XML
// is its own intermediate document). Compares file identity, not names, since
// some file systems ignore case.
void RefuseToReplaceInput(const std::string& input, const std::vector<std::string>& outputs) {
  struct stat in {};
  if (::stat(input.c_str(), &in) != 0) return;  // reading the input will report it
  for (const std::string& output : outputs) {
    struct stat out {};
    if (::stat(output.c_str(), &out) == 0 && out.st_dev == in.st_dev && out.st_ino == in.st_ino) {
      throw pcad::Error(input, "the conversion would overwrite its own input with " + output +
                                   "; rename the input file");
    }
  }
}

// Writes NAME.kicad_pro beside the native files unless a file of that name is
// there already (a user's project is never replaced). Returns whether it wrote.
[[maybe_unused]] bool WriteProjectFileIfAbsent(const std::string& projectPath) {
  struct stat existing {};
  if (::stat(projectPath.c_str(), &existing) == 0) return false;
  const std::size_t slash = projectPath.find_last_of('/');
  pcad::SaveTextFile(projectPath, kicad::ProjectFileText(slash == std::string::npos
                                                             ? projectPath
                                                             : projectPath.substr(slash + 1)));
  return true;
}

std::string DcmPath(const std::string& libraryPath) {
  return ReplaceExtension(libraryPath, ".DCM");
}

}  // namespace

ConversionResult RunConversion(Side side, const std::string& chosenPath, FlowCallbacks& callbacks,
                               const ConversionOptions& options) {
  ConversionResult result;
  result.shownPath = UpperCasePath(chosenPath);
  pcad::ConversionModeScope mode(side == Side::Board ? "PCB" : "SCH");
  if (callbacks.showInputFile) callbacks.showInputFile(result.shownPath);

  const std::string_view extension = Extension(result.shownPath);
  const std::string xmlPath = OutputPath(chosenPath, ".XML");
  const std::vector<PlannedOutput> outputs = PlanOutputs(side, chosenPath, extension);
  std::vector<std::string> everyOutput{xmlPath};
  for (const PlannedOutput& o : outputs) {
    everyOutput.push_back(o.path);
    if (side == Side::Schematic && o.kind == 'L') everyOutput.push_back(DcmPath(o.path));
  }

  try {
    RefuseToReplaceInput(chosenPath, everyOutput);
    pcad::TokenList tokens = pcad::LoadInputFile(callbacks.status, chosenPath);
    // The code page of the file's texts in the native files, chosen from the whole file.
    const kicad::TextEncoding encoding =
        kicad::TextEncoding::Choose(options.encoding, tokens.FileText());
    (void)encoding;
    pcad::TextToXML(callbacks.status, xmlPath, tokens);
    result.writtenFiles.push_back(xmlPath);
    if (side == Side::Board) {
      auto board = board::ProcessXMLToPCB(callbacks.status, xmlPath, callbacks.diagnostics);
      callbacks.status.Set("Generating output file.... ");
      for (const PlannedOutput& o : outputs) {
        board->SaveToFile(o.path, o.kind);
        result.writtenFiles.push_back(o.path);
      }
    } else {
      auto sheet = schematic::ProcessXMLToSCH(callbacks.status, xmlPath, callbacks.diagnostics,
                                              callbacks.question);
      callbacks.status.Set("Generating output file.... ");
      for (const PlannedOutput& o : outputs) {
        sheet->SaveToFile(o.path, o.kind);
        result.writtenFiles.push_back(o.path);
        if (o.kind == 'L') result.writtenFiles.push_back(DcmPath(o.path));
      }
    }
    callbacks.status.Set("Done.");
  } catch (const pcad::Error& e) {
    throw e.WithFile(chosenPath);
  } catch (const std::bad_alloc&) {
    throw pcad::Error(chosenPath, "not enough memory to convert this file");
  }
  return result;
}

}  // namespace velmora::app
