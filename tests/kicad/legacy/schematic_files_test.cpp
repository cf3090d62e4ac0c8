// Whole files of the KiCad component library, documentation and schematic
// writers, compared byte for byte with tests/data/schematic/<case>.expected.
// On a mismatch the output is written as <case>.actual beside it; review the
// difference and copy it over the .expected file to accept it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/LegacyOutputs.h"
#include "kicad/legacy/SchematicRecords.h"
#include "kicad/legacy/SymbolRecords.h"
#include "output/OutputFile.h"
#include "pcad/Error.h"
#include "schematic/THSCH.h"
#include "schematic/THSCHArc.h"
#include "schematic/THSCHJunction.h"
#include "schematic/THSCHLine.h"
#include "schematic/THSCHModule.h"
#include "schematic/THSCHPin.h"
#include "schematic/THSCHSymbol.h"
#include "support/Golden.h"
#include "support/TempFolder.h"

namespace velmora::schematic {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;

// Gives each test a temp folder of its own and saves through the same application functions and
// output batch as a conversion, so a test covers whole files rather than single records.
class WriterFilesTest : public testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (mDir / name).string(); }

  // The component library with its documentation file, and the sheet, each
  // saved under name as a conversion saves them.
  void SaveLibrary(const THSCH& model, const std::string& name) const {
    // If the save throws, CommitAll is not reached.
    // UnwritableLibraryNamesTheFileAndStartsNoDocumentation relies on the error passing straight
    // through to the test.
    output::OutputBatch batch;
    app::SaveSymbolLibrary(model, PathOf(name), batch);
    batch.CommitAll();
  }
  void SaveSheet(const THSCH& model, const std::string& name) const {
    output::OutputBatch batch;
    app::SaveLegacySchematic(model, PathOf(name), batch);
    batch.CommitAll();
  }

  // Compares the written file with the golden file of goldenName; the temp
  // folder is written as "<dir>" so the golden files do not depend on it.
  void ExpectGolden(const std::string& name, const std::string& goldenName) const {
    // The written name and the golden name are separate so that two tests can share one golden
    // file: GATES.LIB and AMP.KiCad.LIB are both compared with library.LIB.
    SCOPED_TRACE(name);
    velmora::testsupport::ExpectMatchesGolden(
        velmora::testsupport::WithFolderHidden(ReadFile(mDir / name), mDir),
        fs::path(VELMORA_TEST_DATA) / "schematic" / (goldenName + ".expected"));
  }

  // Must stay declared before mDir, which is initialised from it; members are constructed in the
  // order of their declaration.
  const testsupport::TempFolder mFolder{"schematic-writer"};
  const fs::path mDir = mFolder.Path();
};

template <typename T>
T& Add(std::vector<std::unique_ptr<THSCHComponent>>& list) {
  // The reference stays valid after the move and while the list grows, because only the owning
  // pointers move and not the object. Callers count on this when they hold one object and go on
  // adding others.
  auto object = std::make_unique<T>();
  T& ref = *object;
  list.push_back(std::move(object));
  return ref;
}

// Two library components: a two-part gate with pattern, aliases, description
// and a name with spaces; and a component without parts or pattern.
void AddComponents(THSCH& model) {
  THSCHModule& gate = Add<THSCHModule>(model.Objects);
  gate.TypeText.Text = "QUAD NAND";
  gate.TypeText.PositionX = 100;
  gate.TypeText.PositionY = -150;
  gate.TypeText.Height = 50;
  gate.RefDesPrefix.Text = "U";
  gate.RefDesPrefix.PositionX = 0;
  gate.RefDesPrefix.PositionY = 150;
  gate.RefDesPrefix.Height = 60;
  gate.NumParts = 2;
  gate.PatternName = "DIP14";
  gate.Description = "Quad 2-input NAND gate";
  gate.Aliases = " 74HC00 74LS00";
  // Both parts get the same drawing but their own pin numbers: part 1 has 3 * 1 - 2 = 1 and 3,
  // part 2 has 3 * 2 - 2 = 4 and 6.
  for (std::int32_t part = 1; part <= 2; ++part) {
    THSCHPin& in = Add<THSCHPin>(gate.Items);
    in.PartNum = part;
    in.PositionX = -200;
    in.PositionY = 50;
    in.Rotation = 0;
    in.PinLength = 100;
    in.IsVisible = 1;
    in.PinName.Text = "A";
    in.PinNumber.Text = std::to_string(part * 3 - 2);
    in.PinType = "Input";
    THSCHArc& body = Add<THSCHArc>(gate.Items);
    body.PartNum = part;
    body.Radius = 100;
    // The angles and the three points describe the same half circle of radius 100: it starts at 0,
    // -100, passes 100, 0 and ends at 0, 100. Change them together, or the arc contradicts itself.
    body.StartAngle = -900;
    body.SweepAngle = 1800;
    body.Width = 10;
    body.StartX = 0;
    body.StartY = -100;
    body.EndX = 0;
    body.EndY = 100;
    body.MiddleX = 100;
    body.MiddleY = 0;
    THSCHPin& out = Add<THSCHPin>(gate.Items);
    out.PartNum = part;
    out.PositionX = 300;
    out.Rotation = 1800;
    out.PinLength = 200;
    out.IsVisible = 1;
    out.PinName.Text = "Y";
    out.PinNumber.Text = std::to_string(part * 3);
    out.PinType = "Output";
    out.EdgeStyle = "Dot";
    THSCHLine& back = Add<THSCHLine>(gate.Items);
    back.LineType = 'W';
    back.PartNum = part;
    back.Width = 10;
    back.PositionY = -100;
    back.EndY = 100;
  }
  THSCHPin& power = Add<THSCHPin>(gate.Items);  // never placed: hidden at 0, 0
  power.PartNum = 1;
  power.PinName.Text = "VCC";
  power.PinNumber.Text = "14";
  power.PinType = "Power";

  THSCHModule& logo = Add<THSCHModule>(model.Objects);
  logo.TypeText.Text = "LOGO";
  logo.RefDesPrefix.Text = "X";
  Add<THSCHLine>(logo.Items).PartNum = 1;  // NumParts 0: never written
}

// A sheet with its objects interleaved as the loader may append them.
void AddSheet(THSCH& model) {
  model.SheetWidth = 11700;
  model.SheetHeight = 8267;
  THSCHSymbol& u1 = Add<THSCHSymbol>(model.Objects);
  // Refers to the gate from AddComponents by its name with the space in it, so the sheet has to
  // deal with such a name too.
  u1.CompName = "QUAD NAND";
  u1.SymbolName.Text = "NAND2";
  u1.PartNum = 2;
  u1.PositionX = 2000;
  u1.PositionY = 3000;
  u1.Rotation = 900;
  u1.RefDes.Text = "U1";
  u1.RefDes.PositionX = 50;
  u1.RefDes.PositionY = -100;
  u1.RefDes.Height = 75;
  u1.RefDes.IsVisible = 1;
  u1.Value.Text = "74HC00";
  u1.Value.Height = 85;
  u1.Value.Rotation = 2700;

  THSCHLine& wire = Add<THSCHLine>(model.Objects);
  wire.LineType = 'W';
  wire.NetName = "CLK";
  wire.PositionX = 1000;
  wire.PositionY = 3000;
  wire.EndX = 1800;
  wire.EndY = 3000;
  wire.Label.Text = "CLK";
  wire.Label.PositionX = 1200;
  wire.Label.PositionY = 2950;
  wire.Label.IsVisible = 1;

  Add<THSCHJunction>(model.Objects).PositionX = 1000;

  // Has a label text but never sets it visible, in contrast to the CLK wire above. It ends at
  // 1000, 3000, where that wire starts.
  THSCHLine& hidden = Add<THSCHLine>(model.Objects);
  hidden.LineType = 'W';
  hidden.NetName = "NET00001";
  hidden.PositionX = 1000;
  hidden.EndX = 1000;
  hidden.EndY = 3000;
  hidden.Label.Text = "NET00001";

  THSCHLine& bus = Add<THSCHLine>(model.Objects);
  bus.LineType = 'B';
  bus.PositionX = 500;
  bus.PositionY = 500;
  bus.EndX = 500;
  bus.EndY = 2500;
  bus.Label.Text = "D[0:7]";
  bus.Label.PositionX = 520;
  bus.Label.PositionY = 600;
  bus.Label.Rotation = 900;
  bus.Label.IsVisible = 1;

  // Neither of the components from AddComponents is called RES, so this symbol is written without
  // a matching entry in the model.
  THSCHSymbol& r1 = Add<THSCHSymbol>(model.Objects);
  r1.CompName = "RES";
  r1.PartNum = 1;
  r1.PositionX = 4000;
  r1.PositionY = 1000;
  r1.Mirror = 1;
  r1.RefDes.Text = "R1";
  r1.RefDes.Height = 60;
  r1.RefDes.IsVisible = 1;
  r1.Value.Text = "10k";
  r1.Value.Height = 60;
  r1.Value.IsVisible = 1;

  THSCHJunction& second = Add<THSCHJunction>(model.Objects);
  second.PositionX = 1800;
  second.PositionY = 3000;
}

// One library save produces both the .LIB and the .DCM file, and each of the files must exist even
// when there is nothing to put in it.
TEST_F(WriterFilesTest, EmptyModel) {
  THSCH model;
  SaveLibrary(model, "EMPTY.LIB");
  SaveSheet(model, "EMPTY.KiCad.SCH");
  ExpectGolden("EMPTY.LIB", "empty.LIB");
  ExpectGolden("EMPTY.DCM", "empty.DCM");
  ExpectGolden("EMPTY.KiCad.SCH", "empty.SCH");
}

TEST_F(WriterFilesTest, SymbolLibrary) {
  THSCH model;
  AddComponents(model);
  SaveLibrary(model, "GATES.LIB");
  ExpectGolden("GATES.LIB", "library.LIB");
  ExpectGolden("GATES.DCM", "library.DCM");
}

// The library is compared with the same golden files as in SymbolLibrary, so any influence of the
// sheet objects on it would show. Only the last extension is replaced: AMP.KiCad.LIB goes with
// AMP.KiCad.DCM.
TEST_F(WriterFilesTest, SchematicWritesLibraryThenSheet) {
  THSCH model;
  AddComponents(model);
  AddSheet(model);
  // As the flow does: the library (which ignores the sheet objects), then the sheet.
  SaveLibrary(model, "AMP.KiCad.LIB");
  SaveSheet(model, "AMP.KiCad.SCH");
  ExpectGolden("AMP.KiCad.LIB", "library.LIB");
  ExpectGolden("AMP.KiCad.DCM", "library.DCM");
  ExpectGolden("AMP.KiCad.SCH", "sheet.SCH");
}

TEST_F(WriterFilesTest, LargeFilesAreWrittenWhole) {
  // Several megabytes, so the text is handed to the file in many pieces.
  THSCH model;
  // The expected text comes from the record writers themselves, so this test checks how the files
  // are put together and not the record format. Only the library's heading and its last line are
  // spelled out.
  std::string expectedLibrary = "EESchema-LIBRARY Version 2.3  Date: 01/1/2001-01:01:01\r\n\r\n";
  std::string expectedSheet;
  for (int i = 0; i < 10000; ++i) {
    THSCHModule& module = Add<THSCHModule>(model.Objects);
    module.TypeText.Text = "PART" + std::to_string(i);
    module.NumParts = 1;
    for (int k = 0; k < 3; ++k) {
      THSCHPin& pin = Add<THSCHPin>(module.Items);
      pin.PartNum = 1;
      pin.PositionX = i;
      pin.PinNumber.Text = std::to_string(k);
    }
    // Modules and wires alternate in the one object list. The library has to pass over the wires
    // and the sheet over the modules, each keeping its own order.
    THSCHLine& wire = Add<THSCHLine>(model.Objects);
    wire.LineType = 'W';
    wire.PositionX = i;
    wire.EndX = i + 1;
    kicad::legacy::WriteLibraryComponent(module, expectedLibrary);
    kicad::legacy::WriteWire(wire, expectedSheet);
  }
  expectedLibrary += "# End Library\r\n";
  SaveLibrary(model, "BIG.LIB");
  SaveSheet(model, "BIG.SCH");
  // Keeps the test meaningful: if the records shrank below 2 * 1048576 bytes, it would stop here
  // instead of passing on a small file.
  ASSERT_GT(expectedLibrary.size(), 2u << 20);
  EXPECT_TRUE(ReadFile(mDir / "BIG.LIB") == expectedLibrary);
  const std::string sheet = ReadFile(mDir / "BIG.SCH");
  // The wires must appear as one unbroken block in model order; what stands before the block is
  // not compared here.
  EXPECT_NE(sheet.find(expectedSheet), std::string::npos);
  // The closing line has 12 characters plus CR LF, hence 14. A sheet cut off at its end would fail
  // here.
  EXPECT_EQ(sheet.substr(sheet.size() - 14), "$EndSCHEMATC\r\n");
}

TEST_F(WriterFilesTest, UnwritableLibraryNamesTheFileAndStartsNoDocumentation) {
  THSCH model;
  AddComponents(model);
  fs::create_directory(mDir / "TAKEN.LIB");  // the library's name is taken by a folder
  try {
    SaveLibrary(model, "TAKEN.LIB");
    FAIL() << "no error";
  } catch (const pcad::Error& error) {
    EXPECT_NE(std::string(error.what()).find(PathOf("TAKEN.LIB")), std::string::npos)
        << error.what();
  }
  EXPECT_FALSE(fs::exists(mDir / "TAKEN.DCM"));
  // The folder made above is the only entry allowed, so a failed save may leave no partly written
  // or temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(mDir), fs::directory_iterator()), 1);

  try {
    // The folder "missing" does not exist, and the save is expected to fail with the full path in
    // its message rather than create it.
    SaveSheet(model, "missing/AMP.KiCad.SCH");
    FAIL() << "no error";
  } catch (const pcad::Error& error) {
    EXPECT_NE(std::string(error.what()).find(PathOf("missing/AMP.KiCad.SCH")), std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace velmora::schematic
