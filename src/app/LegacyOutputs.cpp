/*
 * Streams a board or schematic model through the matching legacy writer into a chunked file of the
 * caller's batch, calling Commit only after the writer has returned, so that a writer that throws
 * never reaches it.
 */
#include "app/LegacyOutputs.h"

#include "kicad/legacy/BoardFile.h"
#include "kicad/legacy/ModuleLibraryFile.h"
#include "kicad/legacy/SchematicFile.h"
#include "kicad/legacy/SymbolLibraryFile.h"
#include "pcad/FileNames.h"

namespace velmora::app {

void SaveModuleLibrary(const board::THPCB& library, const std::string& path,
                       output::OutputBatch& batch) {
  output::ChunkedTextFile file(batch, path);
  kicad::legacy::WriteModuleLibrary(library, file);
  file.Commit();
}

void SaveLegacyBoard(const board::THPCB& board, const std::string& path, output::OutputBatch& batch,
                     unsigned threads) {
  output::ChunkedTextFile file(batch, path);
  kicad::legacy::WriteBoardFile(board, file, threads);
  file.Commit();
}

void SaveSymbolLibrary(const schematic::THSCH& model, const std::string& path,
                       output::OutputBatch& batch) {
  {
    // The inner scope ends the library file's object before the documentation's is made, so the
    // two never exist together. An exception here leaves the function before the documentation
    // file is begun.
    output::ChunkedTextFile file(batch, path);
    kicad::legacy::WriteSymbolLibrary(model, file);
    file.Commit();
  }
  output::ChunkedTextFile file(batch, pcad::DocumentationPath(path));
  kicad::legacy::WriteSymbolDocumentation(model, file);
  file.Commit();
}

void SaveLegacySchematic(const schematic::THSCH& model, const std::string& path,
                         output::OutputBatch& batch) {
  output::ChunkedTextFile file(batch, path);
  kicad::legacy::WriteSchematicFile(model, pcad::WithoutExtension(path), file);
  file.Commit();
}

}  // namespace velmora::app
