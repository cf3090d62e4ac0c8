#include "app/KiCadSchematicOutputs.h"

#include <memory>
#include <optional>

#include "app/FileNaming.h"
#include "kicad/modern/Uuid.h"
#include "kicad/modern/WorkerPool.h"
#include "kicad/modern/schematic/SchematicWriter.h"
#include "kicad/modern/schematic/SymbolLibraryWriter.h"
#include "kicad/modern/schematic/SymbolTable.h"
#include "output/BackgroundTextFile.h"
#include "output/OutputFile.h"

namespace velmora::app {

namespace {

// NAME: the upper-cased base name, which names the library and the project.
std::string DesignName(const std::string& chosenPath) {
  // An empty extension strips the old one and an empty folder keeps the input's own, which the
  // last step then cuts off: "/data/amp.sch" becomes "/data/AMP" and then "AMP".
  const std::string path = OutputPath(chosenPath, "", "");
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void WarnIfLossy(const kicad::schematic::Transcoder& strings, const kicad::TextEncoding& encoding,
                 const std::string& path, pcad::Diagnostics& diagnostics) {
  // The answer counts only after the texts of the file have gone through strings, so callers ask
  // once the file is written.
  if (!strings.Lossy()) return;
  diagnostics.Warning(path + ": some texts hold bytes that " + encoding.Name() +
                      " cannot represent; they are written as U+FFFD (choose another --encoding)");
}

// A design with items enough to share out among threads: starting them costs
// more than a small design's whole write.
bool WorthThreads(const schematic::design::Design& design) {
  if (design.components.size() > 64) return true;
  for (const auto& sheet : design.sheets) {
    if (sheet.wires.size() + sheet.symbols.size() + sheet.junctions.size() + sheet.ports.size() +
            sheet.noConnects.size() >
        1000) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> PlanKiCadSchematicOutputs(const std::string& chosenPath,
                                                   std::string_view extension,
                                                   std::string_view outputFolder) {
  const auto path = [&](std::string_view ext) { return OutputPath(chosenPath, ext, outputFolder); };
  if (extension == ".SCH") return {path(".kicad_sch"), path(".kicad_sym"), path(".kicad_pro")};
  if (extension == ".LIA") return {path(".kicad_sym")};
  return {};
}

std::vector<std::string> WriteKiCadSchematicOutputs(
    const schematic::design::Design& design, const std::string& chosenPath,
    std::string_view extension, std::string_view outputFolder, const kicad::TextEncoding& encoding,
    pcad::Diagnostics& diagnostics, output::OutputBatch& batch,
    const std::function<bool(const std::string&)>& writeProjectIfAbsent, unsigned threads) {
  std::vector<std::string> written;
  if (extension != ".SCH" && extension != ".LIA") return written;
  const std::string name = DesignName(chosenPath);
  // One pool for the table, every file and the library, threads started once;
  // none for a design too small to share out.
  std::optional<kicad::WorkerPool> pool(std::in_place, WorthThreads(design) ? threads : 1);
  kicad::schematic::Transcoder symbolStrings(encoding);
  // A library's file is written as its symbols are made: it needs no table.
  const bool streamed = extension == ".LIA" && kicad::schematic::ComponentSymbols::Fits(design);
  kicad::schematic::SymbolTable table;
  if (!streamed) {
    table = kicad::schematic::BuildSymbolTable(design, symbolStrings, diagnostics, *pool);
  }
  // The files are committed together at the end: the last blocks of each go
  // to the disk while the next file is made and the memory given back.
  std::vector<std::unique_ptr<output::BackgroundTextFile>> files;

  if (extension == ".SCH") {
    const std::string root = OutputPath(chosenPath, ".kicad_sch", outputFolder);
    const std::string folder = root.substr(0, root.rfind('/') + 1);
    const kicad::UuidSource uuids(name);
    const std::vector<std::string> names =
        kicad::schematic::SchematicFileNames(design.sheets.size(), name);
    kicad::schematic::Transcoder indexStrings(encoding);
    const kicad::schematic::SchematicIndex index =
        kicad::schematic::IndexSchematic(design, table, indexStrings, &*pool);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string path = folder + names[i];
      kicad::schematic::Transcoder strings(encoding);
      output::BackgroundTextFile& file =
          *files.emplace_back(std::make_unique<output::BackgroundTextFile>(batch, path));
      kicad::schematic::WriteSchematicFile(
          design, table, index, i, name, uuids, strings,
          [&file](std::string_view text) { file.Put(text); }, *pool);
      WarnIfLossy(strings, encoding, path, diagnostics);
      written.push_back(path);
    }
  }
  const std::string libraryPath = OutputPath(chosenPath, ".kicad_sym", outputFolder);
  kicad::schematic::Transcoder strings(encoding);
  output::BackgroundTextFile& library =
      *files.emplace_back(std::make_unique<output::BackgroundTextFile>(batch, libraryPath));
  const auto put = [&library](std::string_view text) { library.Put(text); };
  if (streamed) {
    kicad::schematic::WriteComponentLibrary(design, name, strings, diagnostics, put, *pool);
  } else {
    kicad::schematic::WriteSymbolLibrary(table, !design.isSchematic, name, strings, put, *pool);
  }
  if (strings.Lossy() || symbolStrings.Lossy()) {
    WarnIfLossy(strings.Lossy() ? strings : symbolStrings, encoding, libraryPath, diagnostics);
  }
  written.push_back(libraryPath);
  kicad::schematic::ReleaseSymbols(table, *pool);
  for (const auto& file : files) file->Commit();
  // Ended after the commits, the threads give back their stacks while the
  // caller goes on (during the commits, that would hold up the files' threads).
  pool.reset();
  if (extension == ".SCH") {
    const std::string projectPath = OutputPath(chosenPath, ".kicad_pro", outputFolder);
    if (writeProjectIfAbsent(projectPath)) written.push_back(projectPath);
  }
  return written;
}

}  // namespace velmora::app
