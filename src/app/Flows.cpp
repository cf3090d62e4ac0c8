#include "app/Flows.h"

#include <sys/stat.h>

#include <filesystem>
#include <new>
#include <stdexcept>

#include "app/FileNaming.h"
#include "app/KiCadBoardOutputs.h"
#include "app/KiCadSchematicOutputs.h"
#include "app/PreviewOutput.h"
#include "board/LegacyBoardLosses.h"
#include "board/ProcessXMLToPCB.h"
#include "kicad/modern/ProjectFile.h"
#include "kicad/modern/TextEncoding.h"
#include "output/OutputFile.h"
#include "output/XmlFile.h"
#include "pcad/Error.h"
#include "pcad/FileNames.h"
#include "pcad/LoadInputFile.h"
#include "schematic/ProcessXMLToSCH.h"

namespace velmora::app {

namespace {

struct PlannedOutput {
  std::string path;
  char kind;
};

// Outputs of one conversion, in the order they are written after the .XML file.
// Kinds: the legacy writers' letters ('L', 'P', 'S'); 'N' the native KiCad files
// of the schematic side; on the board side 'k' the native board, 'j' its
// project file, 'f' the native footprint folder.
std::vector<PlannedOutput> PlanOutputs(Side side, const std::string& chosenPath,
                                       const ConversionOptions& options) {
  const std::string shownPath = UpperCasePath(chosenPath);
  const std::string_view extension = Extension(shownPath);
  const auto path = [&](std::string_view ext) {
    return OutputPath(chosenPath, ext, options.outputFolder);
  };
  std::vector<PlannedOutput> outputs;
  if (side == Side::Board) {
    if (options.WritesLegacy()) {
      if (extension == ".LIA") outputs.push_back({path(".MOD"), 'L'});
      if (extension == ".PCB") outputs.push_back({path(".BRD"), 'P'});
    }
    if (options.WritesKiCad()) {
      using Kind = KiCadBoardOutput::Kind;
      for (const KiCadBoardOutput& o :
           PlanKiCadBoardOutputs(chosenPath, extension, options.outputFolder)) {
        outputs.push_back({o.path, o.kind == Kind::Board     ? 'k'
                                   : o.kind == Kind::Project ? 'j'
                                                             : 'f'});
      }
    }
  } else {
    if (options.WritesLegacy() && extension == ".LIA") outputs.push_back({path(".LIB"), 'L'});
    if (options.WritesLegacy() && extension == ".SCH") {
      outputs.push_back({path(".KiCad.LIB"), 'L'});
      outputs.push_back({path(".KiCad.SCH"), 'S'});
    }
    if (options.WritesKiCad()) {
      for (std::string& native :
           PlanKiCadSchematicOutputs(chosenPath, extension, options.outputFolder)) {
        outputs.push_back({std::move(native), 'N'});
      }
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
bool WriteProjectFileIfAbsent(output::OutputBatch& batch, const std::string& projectPath) {
  struct stat existing {};
  if (::stat(projectPath.c_str(), &existing) == 0) return false;
  const std::size_t slash = projectPath.find_last_of('/');
  output::SaveTextFile(batch, projectPath,
                     kicad::ProjectFileText(
                         slash == std::string::npos ? projectPath : projectPath.substr(slash + 1)));
  return true;
}

// Makes the output folder and its parents when they do not exist yet.
void MakeOutputFolder(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw pcad::Error(folder, "cannot create the output folder: " + error.message());
}

}  // namespace

std::vector<std::string> PlannedOutputFiles(Side side, const std::string& chosenPath,
                                            const ConversionOptions& options) {
  std::vector<std::string> files{OutputPath(chosenPath, ".XML", options.outputFolder)};
  if (options.preview) files.push_back(PreviewPath(side, chosenPath, options));
  for (const PlannedOutput& o : PlanOutputs(side, chosenPath, options)) {
    files.push_back(o.path);
    if (side == Side::Schematic && o.kind == 'L') files.push_back(pcad::DocumentationPath(o.path));
  }
  return files;
}

ConversionResult RunConversion(Side side, const std::string& chosenPath, FlowCallbacks& callbacks,
                               const ConversionOptions& options) {
  ConversionResult result;
  result.shownPath = UpperCasePath(chosenPath);
  if (callbacks.showInputFile) callbacks.showInputFile(result.shownPath);

  const std::string xmlPath = OutputPath(chosenPath, ".XML", options.outputFolder);
  const std::vector<PlannedOutput> outputs = PlanOutputs(side, chosenPath, options);

  // Every output is written under its temporary name into the batch and all
  // are renamed together at the end: a failure leaves the previous files.
  output::OutputBatch batch;
  try {
    RefuseToReplaceInput(chosenPath, PlannedOutputFiles(side, chosenPath, options));
    pcad::TokenList tokens =
        pcad::LoadInputFile(callbacks.status, chosenPath, callbacks.diagnostics, options.threads);
    if (!pcad::IsPCadAscii(tokens)) throw pcad::Error(chosenPath, "not a P-CAD ASCII file");
    MakeOutputFolder(options.outputFolder);
    // The code page of the file's texts in the native files, chosen from the whole file.
    const kicad::TextEncoding encoding =
        kicad::TextEncoding::Choose(options.encoding, tokens.FileText());
    output::TextToXML(callbacks.status, xmlPath, tokens, batch, options.threads);
    const std::string xmlNow = batch.TemporaryPathOf(xmlPath);
    try {
      if (side == Side::Board) {
        auto board = board::ProcessXMLToPCB(callbacks.status, xmlNow, callbacks.diagnostics);
        callbacks.status.Set("Generating output file.... ");
        MakePreview(*board, chosenPath, options, callbacks, encoding, batch);
        for (const PlannedOutput& o : outputs) {
          if (o.kind == 'j') WriteProjectFileIfAbsent(batch, o.path);
          if (o.kind == 'P') board::WarnAboutLegacyBoard(*board, callbacks.diagnostics);
          if (o.kind == 'L' || o.kind == 'P') board->SaveToFile(o.path, o.kind, batch);
          if (o.kind == 'k' || o.kind == 'f') {
            WriteKiCadBoardOutput(*board, o.path, chosenPath, encoding, callbacks.diagnostics,
                                  batch);
          }
        }
      } else {
        // The full design feeds the native files and the preview of every sheet.
        const bool needsDesign =
            options.WritesKiCad() || options.preview || static_cast<bool>(callbacks.showPreview);
        schematic::design::Design design;
        auto sheet =
            schematic::ProcessXMLToSCH(callbacks.status, xmlNow, callbacks.diagnostics,
                                       callbacks.question, needsDesign ? &design : nullptr);
        callbacks.status.Set("Generating output file.... ");
        MakePreview(*sheet, design, chosenPath, options, callbacks, encoding, batch);
        for (const PlannedOutput& o : outputs) {
          if (o.kind != 'N') sheet->SaveToFile(o.path, o.kind, batch);
        }
        if (options.WritesKiCad()) {
          WriteKiCadSchematicOutputs(
              design, chosenPath, Extension(result.shownPath), options.outputFolder, encoding,
              callbacks.diagnostics, batch,
              [&batch](const std::string& path) { return WriteProjectFileIfAbsent(batch, path); });
        }
      }
    } catch (const pcad::Error& e) {
      if (e.File() == xmlNow) throw pcad::Error(xmlPath, e.Detail());
      throw;
    }
    batch.CommitAll();
    result.writtenFiles = batch.FinalPaths();
    callbacks.status.Set("Done.");
  } catch (const pcad::Error& e) {
    if (e.File().empty() || e.File() == chosenPath) throw e.WithFile(chosenPath);
    throw pcad::Error(e.File(), e.Detail() + "; no file of this conversion was replaced");
  } catch (const std::invalid_argument& e) {
    throw pcad::Error(chosenPath, e.what());
  } catch (const std::bad_alloc&) {
    throw pcad::Error(chosenPath, "not enough memory to convert this file");
  }
  return result;
}

}  // namespace velmora::app
