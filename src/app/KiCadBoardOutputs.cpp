/*
 * Plans the native files of the board side and writes the board or the footprint folder into an
 * output batch. The plan depends on the extension and, for the project file, on what is on disk;
 * RunConversion writes that project file itself. WriteKiCadBoardOutput picks the writer by the
 * suffix of the planned path. All it needs comes in as arguments, so a call can run on another
 * thread with its own batch and diagnostics.
 */
#include "app/KiCadBoardOutputs.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "app/FileNaming.h"
#include "kicad/modern/board/BoardFile.h"
#include "pcad/Error.h"

namespace velmora::app {

namespace {

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot only: "AMP.REV2.kicad_pcb" gives "AMP.REV2".
std::string Stem(const std::string& path) {
  std::string base = BaseName(path);
  const std::size_t dot = base.find_last_of('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The batch learns of the folder only after every footprint is written; when a write throws, the
// half-filled temporary folder is removed and the exception goes on.
void WriteFootprintFolder(const board::THPCB& library, const std::string& folder,
                          const kicad::pcb::BoardWriteOptions& options,
                          pcad::Diagnostics& diagnostics, output::OutputBatch& batch) {
  const std::string temporary = output::OutputBatch::MakeTemporaryFolder(folder);
  try {
    kicad::pcb::WriteKiCadFootprints(library, options, diagnostics,
                                     [&](const std::string& name, const std::string& text) {
                                       output::SaveTextFile(temporary + "/" + name, text);
                                     });
  } catch (...) {
    // Taking the error code keeps a failed removal from throwing in place of the original
    // exception.
    std::error_code ignored;
    std::filesystem::remove_all(temporary, ignored);
    throw;
  }
  batch.Add(temporary, folder);
}

}  // namespace

// The comparison is case-sensitive, so ".pcb" in lower case plans nothing.
std::vector<KiCadBoardOutput> PlanKiCadBoardOutputs(const std::string& chosenPath,
                                                    std::string_view extension,
                                                    std::string_view outputFolder) {
  std::vector<KiCadBoardOutput> outputs;
  if (extension == ".PCB") {
    outputs.push_back(
        {OutputPath(chosenPath, ".kicad_pcb", outputFolder), KiCadBoardOutput::Kind::Board});
    const std::string project = OutputPath(chosenPath, ".kicad_pro", outputFolder);
    struct stat existing {};
    // An existing project drops out of the plan, so it isn't listed as an output either.
    // WriteProjectFileIfAbsent looks again at the time of writing.
    if (::stat(project.c_str(), &existing) != 0) {
      outputs.push_back({project, KiCadBoardOutput::Kind::Project});
    }
  } else if (extension == ".LIA") {
    outputs.push_back(
        {OutputPath(chosenPath, ".pretty", outputFolder), KiCadBoardOutput::Kind::FootprintFolder});
  }
  return outputs;
}

void WriteKiCadBoardOutput(const board::THPCB& board, const std::string& path,
                           const std::string& chosenPath, const kicad::TextEncoding& encoding,
                           pcad::Diagnostics& diagnostics, output::OutputBatch& batch,
                           unsigned threads) {
  const kicad::pcb::BoardWriteOptions options{encoding, UpperCasePath(BaseName(chosenPath)),
                                              Stem(path), threads};
  // The suffix is matched in lower case, which holds because OutputPath adds the extension after
  // upper-casing the name.
  if (EndsWith(path, ".pretty")) {
    WriteFootprintFolder(board, path, options, diagnostics, batch);
  } else {
    output::ChunkedTextFile sink(batch, path);
    kicad::pcb::WriteKiCadBoard(board, options, diagnostics, sink);
    // Reached only when the whole board was written without an exception.
    sink.Commit();
  }
}

}  // namespace velmora::app
