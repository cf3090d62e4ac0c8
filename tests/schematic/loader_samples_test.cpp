// Each schematic-side sample loads and writes without error and shows what
// its README says it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "kicad/legacy/SchematicFile.h"
#include "kicad/legacy/SymbolLibraryFile.h"
#include "output/OutputFile.h"
#include "schematic/LoaderReference.h"

namespace velmora::schematic {
namespace {

// Saves at path what write gives the file.
template <class Write>
void SaveTo(const std::filesystem::path& path, Write write) {
  // The write callback runs between opening and Commit, so an exception from it leaves Commit
  // uncalled and goes on to the test.
  output::ChunkedTextFile file(path.string());
  write(file);
  file.Commit();
}

// What a test inspects after one conversion. The folder is a plain path into the directory that
// scratch owns, so it must not be used once the last copy of the run is gone.
struct Loaded {
  std::unique_ptr<THSCH> model;
  std::vector<std::string> warnings;
  // Counts the calls of the question callback, whatever the loader does with the answer.
  int questions = 0;
  // Removed when the last copy of the run goes.
  std::shared_ptr<testsupport::TempFolder> scratch;
  std::filesystem::path folder;
};

// Converts a copy of the sample as the schematic flow does, writing the
// library ('L') and, for a schematic, the sheet ('S').
Loaded ConvertSample(const std::string& name, bool schematic) {
  Loaded result;
  result.scratch = std::make_shared<testsupport::TempFolder>("loader-sample");
  result.folder = result.scratch->Path();
  const auto input = result.folder / name;
  // The conversion reads the copy, so the XML and all outputs land in the scratch folder and the
  // sample directory is only read from.
  std::filesystem::copy_file(std::filesystem::path(VELMORA_SAMPLES) / name, input);
  const std::string xml = (result.folder / "SAMPLE.XML").string();
  pcad::SilentStatusLine status;
  pcad::CollectingDiagnostics diagnostics;
  pcad::TokenList tokens = pcad::LoadInputFile(status, input.string());
  output::TextToXML(status, xml, tokens);
  // Reads back the XML that TextToXML has just written, so the two calls cannot change places. The
  // callback answers yes each time and counts, which lets a test tell a sheet with its own
  // junctions from one where they had to be asked about.
  result.model =
      ProcessXMLToSCH(status, xml, diagnostics, [&](const std::string&, const std::string&) {
        ++result.questions;
        return true;
      });
  const THSCH& model = *result.model;
  SaveTo(result.folder / "OUT.LIB",
         [&](output::TextSink& sink) { kicad::legacy::WriteSymbolLibrary(model, sink); });
  SaveTo(result.folder / "OUT.DCM",
         [&](output::TextSink& sink) { kicad::legacy::WriteSymbolDocumentation(model, sink); });
  if (schematic) {
    SaveTo(result.folder / "OUT.KiCad.SCH", [&](output::TextSink& sink) {
      kicad::legacy::WriteSchematicFile(model, (result.folder / "OUT.KiCad").string(), sink);
    });
  }
  // The collector is local to this call, so its messages must be taken out before returning.
  result.warnings = diagnostics.Messages();
  return result;
}

// Looks at the sheet's top-level objects only; pins and lines held in a module's Items are not
// counted.
std::size_t CountKind(const THSCH& sheet, Kind kind) {
  return static_cast<std::size_t>(
      std::count_if(sheet.Objects.begin(), sheet.Objects.end(),
                    [&](const auto& o) { return o->ObjectKind == kind; }));
}

TEST(LoaderSamplesTest, Carnivore2Schematic) {
  const Loaded run = ConvertSample("rbsc_carnivore2.sch", true);
  const THSCH& sheet = *run.model;
  EXPECT_EQ(sheet.Units, "Mil");
  // The first sheet's junctions: no question, nothing reconstructed.
  EXPECT_EQ(CountKind(sheet, Kind::Junction), 141u);
  EXPECT_EQ(run.questions, 0);
  // Gathers the distinct part counts of all modules; the check below needs at least one two-part
  // and one five-part component.
  std::set<std::int32_t> parts;
  for (const auto& o : sheet.Objects) {
    // The cast is to a reference, so an object whose kind and class disagree throws std::bad_cast
    // instead of giving a null pointer.
    if (o->ObjectKind == Kind::Module) parts.insert(dynamic_cast<const THSCHModule&>(*o).NumParts);
  }
  EXPECT_TRUE(parts.count(2) && parts.count(5));
  EXPECT_GT(CountKind(sheet, Kind::Symbol), 0u);
  // 11700 is the width a small drawing gets, so a smaller value means the sheet was not sized.
  EXPECT_GE(sheet.SheetWidth, 11700);
  EXPECT_TRUE(std::filesystem::file_size(run.folder / "OUT.KiCad.SCH") > 0);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
  std::filesystem::remove_all(run.folder);
}

TEST(LoaderSamplesTest, ModulebitSymbolLibrary) {
  const Loaded run = ConvertSample("mbit_Modulebit_open_Eagle.sym.lia", false);
  const THSCH& sheet = *run.model;
  EXPECT_EQ(CountKind(sheet, Kind::Module), 40u);
  // Together with the count above this shows that the library gives modules and nothing else at
  // the top level.
  EXPECT_EQ(sheet.Objects.size(), 40u);
  // A library is not placed on a sheet, so the size stays 0.
  EXPECT_EQ(sheet.SheetWidth, 0);
  EXPECT_EQ(run.questions, 0);
  // Every component's first part is drawn from its "Normal" symbol.
  for (const auto& o : sheet.Objects) {
    const auto& m = dynamic_cast<const THSCHModule&>(*o);
    SCOPED_TRACE(m.TypeText.Text);
    EXPECT_FALSE(m.SymbolNames[1].empty());
    // A pin that finds no symbol pin stays hidden at 0, 0, so one visible pin shows that the
    // component was joined to its drawing.
    EXPECT_TRUE(std::any_of(m.Items.begin(), m.Items.end(), [](const auto& i) {
      return i->ObjectKind == Kind::Pin && i->IsVisible;
    }));
  }
  EXPECT_TRUE(std::filesystem::file_size(run.folder / "OUT.DCM") > 0);
  std::filesystem::remove_all(run.folder);
}

TEST(LoaderSamplesTest, DesignSparkLibraryOnTheSchematicSide) {
  const Loaded run = ConvertSample("ghzsig_ul_ds.lia", false);
  const THSCH& sheet = *run.model;
  // ASSERT, not EXPECT: the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(sheet.Objects.size(), 1u);
  const auto& m = dynamic_cast<const THSCHModule&>(*sheet.Objects[0]);
  EXPECT_EQ(m.TypeText.Text, "ADCLK905BCPZ-R2");
  EXPECT_EQ(m.NumParts, 1);
  std::filesystem::remove_all(run.folder);
}

}  // namespace
}  // namespace velmora::schematic
