#include "app/Flows.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "app/FileNaming.h"
#include "app/KiCadBoardOutputs.h"
#include "app/KiCadSchematicOutputs.h"
#include "app/LegacyOutputs.h"
#include "app/LegacySchematicLosses.h"
#include "app/LibraryLosses.h"
#include "app/OutputAside.h"
#include "app/PreviewOutput.h"
#include "board/ProcessXMLToPCB.h"
#include "kicad/legacy/BoardLosses.h"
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

// What an output of a conversion is, and so which writer writes it.
enum class OutputKind {
  ModuleLibrary,     // legacy .MOD
  LegacyBoard,       // legacy .BRD
  SymbolLibrary,     // legacy .LIB with its .DCM
  LegacySchematic,   // legacy .SCH
  NativeBoard,       // .kicad_pcb
  NativeProject,     // .kicad_pro of the board side
  NativeFootprints,  // .pretty folder
  NativeSchematic,   // the native files of the schematic side
};

struct PlannedOutput {
  std::string path;
  OutputKind kind;
};

// Outputs of one conversion, in the order they are written after the .XML file.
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
      if (extension == ".LIA") outputs.push_back({path(".MOD"), OutputKind::ModuleLibrary});
      if (extension == ".PCB") outputs.push_back({path(".BRD"), OutputKind::LegacyBoard});
    }
    if (options.WritesKiCad()) {
      using Kind = KiCadBoardOutput::Kind;
      for (const KiCadBoardOutput& o :
           PlanKiCadBoardOutputs(chosenPath, extension, options.outputFolder)) {
        outputs.push_back({o.path, o.kind == Kind::Board     ? OutputKind::NativeBoard
                                   : o.kind == Kind::Project ? OutputKind::NativeProject
                                                             : OutputKind::NativeFootprints});
      }
    }
  } else {
    if (options.WritesLegacy() && extension == ".LIA") {
      outputs.push_back({path(".LIB"), OutputKind::SymbolLibrary});
    }
    if (options.WritesLegacy() && extension == ".SCH") {
      outputs.push_back({path(".KiCad.LIB"), OutputKind::SymbolLibrary});
      outputs.push_back({path(".KiCad.SCH"), OutputKind::LegacySchematic});
    }
    if (options.WritesKiCad()) {
      for (std::string& native :
           PlanKiCadSchematicOutputs(chosenPath, extension, options.outputFolder)) {
        outputs.push_back({std::move(native), OutputKind::NativeSchematic});
      }
    }
  }
  return outputs;
}

bool IsNativeBoardOutput(OutputKind kind) {
  return kind == OutputKind::NativeBoard || kind == OutputKind::NativeFootprints;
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
  output::SaveTextFile(
      batch, projectPath,
      kicad::ProjectFileText(slash == std::string::npos ? projectPath
                                                        : projectPath.substr(slash + 1)));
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
    if (o.kind == OutputKind::SymbolLibrary) files.push_back(pcad::DocumentationPath(o.path));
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
    // The outputs follow the file's extension: another one converts to nothing.
    if (outputs.empty()) {
      callbacks.diagnostics.Warning(std::string("no KiCad file is written: the ") +
                                    (side == Side::Board
                                         ? "board side converts files named .pcb or .lia"
                                         : "schematic side converts files named .sch or .lia"));
    }
    MakeOutputFolder(options.outputFolder);
    // The code page of the file's texts in the native files, chosen from the whole file.
    const kicad::TextEncoding encoding =
        kicad::TextEncoding::Choose(options.encoding, tokens.FileText());
    const pcad::DocumentFlaws flaws =
        output::TextToXML(callbacks.status, xmlPath, tokens, batch, options.threads);
    // A stray closing parenthesis closes the lists before it early: what
    // follows them is left out of them.
    if (flaws.surplusCloseLine > 0) {
      callbacks.diagnostics.Warning(
          "line " + std::to_string(flaws.surplusCloseLine) +
          ": a closing parenthesis with no list open is ignored: one too many before it may "
          "close a list early, and what follows that list there is not converted");
    }
    // A file cut short ends in the middle of a list: what it lost is not known.
    if (!flaws.openAtEnd.empty()) {
      callbacks.diagnostics.Warning("the file ends in the middle of a list (" + flaws.openAtEnd +
                                    "); it may be cut short: what stands before its end is "
                                    "converted");
    }
    // The tokens hold the whole input; the load reads the .XML, so they go before it.
    tokens = pcad::TokenList();
    const std::string xmlNow = batch.TemporaryPathOf(xmlPath);
    const bool isLibrary = Extension(result.shownPath) == ".LIA";
    try {
      if (side == Side::Board) {
        auto board = board::ProcessXMLToPCB(callbacks.status, xmlNow, callbacks.diagnostics,
                                            options.threads);
        if (isLibrary) WarnAboutBoardAsLibrary(*board, callbacks.diagnostics);
        callbacks.status.Set("Generating output file.... ");
        // With more than one thread the native board or footprint folder is
        // written beside the preview and the legacy files, with a code page
        // state of its own, and handed on at its place among the outputs.
        std::unique_ptr<OutputAside> native;
        for (const PlannedOutput& o : outputs) {
          if (options.threads != 1 && IsNativeBoardOutput(o.kind)) {
            native = std::make_unique<OutputAside>(
                [&board, &chosenPath, &options, path = o.path, own = encoding](
                    pcad::Diagnostics& diagnostics, output::OutputBatch& aside) {
                  WriteKiCadBoardOutput(*board, path, chosenPath, own, diagnostics, aside,
                                        options.threads);
                });
          }
        }
        MakePreview(*board, chosenPath, options, callbacks, encoding, batch);
        for (const PlannedOutput& o : outputs) {
          switch (o.kind) {
            case OutputKind::NativeProject:
              WriteProjectFileIfAbsent(batch, o.path);
              break;
            case OutputKind::LegacyBoard:
              kicad::legacy::WarnAboutLegacyBoard(*board, callbacks.diagnostics);
              SaveLegacyBoard(*board, o.path, batch, options.threads);
              break;
            case OutputKind::ModuleLibrary:
              kicad::legacy::WarnAboutLegacyLibrary(*board, callbacks.diagnostics);
              SaveModuleLibrary(*board, o.path, batch);
              break;
            case OutputKind::NativeBoard:
            case OutputKind::NativeFootprints:
              if (native) {
                native->Finish(callbacks.diagnostics, batch);
              } else {
                WriteKiCadBoardOutput(*board, o.path, chosenPath, encoding, callbacks.diagnostics,
                                      batch, options.threads);
              }
              break;
            default:
              break;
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
        if (isLibrary) WarnAboutSchematicAsLibrary(*sheet, callbacks.diagnostics);
        callbacks.status.Set("Generating output file.... ");
        MakePreview(*sheet, design, chosenPath, options, callbacks, encoding, batch);
        for (const PlannedOutput& o : outputs) {
          if (o.kind == OutputKind::SymbolLibrary) {
            if (!options.WritesKiCad()) WarnAboutLegacyLibraryLosses(*sheet, callbacks.diagnostics);
            SaveSymbolLibrary(*sheet, o.path, batch);
          }
          if (o.kind == OutputKind::LegacySchematic) {
            // The native files hold every sheet and item; without them the rest is lost.
            if (!options.WritesKiCad())
              WarnAboutLegacySchematicLosses(*sheet, callbacks.diagnostics);
            SaveLegacySchematic(*sheet, o.path, batch);
          }
        }
        if (options.WritesKiCad()) {
          WriteKiCadSchematicOutputs(
              design, chosenPath, Extension(result.shownPath), options.outputFolder, encoding,
              callbacks.diagnostics, batch,
              [&batch](const std::string& path) { return WriteProjectFileIfAbsent(batch, path); },
              options.threads);
        }
      }
    } catch (const pcad::Error& e) {
      if (e.File() == xmlNow) throw pcad::Error(xmlPath, e.Detail());
      throw;
    }
    if (callbacks.checkOutputs) callbacks.checkOutputs(batch.FinalPaths());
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
