/*
 * Turns the children of a sheet element into model objects, then moves the finished model and
 * sizes the page around it. ReadSheet walks the children once, hands each kind to its builder and
 * appends the results to the Objects list of the loader's model. That list must already hold the
 * library's components, because placed symbols are checked against them. PlaceOnSheet works on the
 * same list and has to run after the last append, since later objects would keep unshifted
 * coordinates. CreateLine also serves symbol definitions, where the part number ties a line to its
 * part.
 */
#include "schematic/ReadSheet.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "pcad/Document.h"
#include "pcad/Numbers.h"
#include "pcad/SheetPlacement.h"
#include "schematic/ObjectVisit.h"
#include "schematic/ReadComponent.h"
#include "schematic/ReadHelpers.h"

namespace velmora::schematic {

namespace {

// The label position and rotation from a text element.
void ReadLabelPlacement(SchematicLoader& loader, pugi::xml_node text, pcad::HTextValue& label) {
  if (pugi::xml_node pt = text.child("pt")) {
    ReadPosition(pt, loader, label.PositionX, label.PositionY);
  }
  if (pugi::xml_node rotation = text.child("rotation")) {
    label.Rotation = pcad::ElementTenths(rotation);
  }
}

// Warns about a placed symbol of a part its component lacks: the legacy
// schematic keeps the number, naming a unit the library's symbol does not have.
void WarnAboutMissingPart(SchematicLoader& loader, pugi::xml_node element,
                          const THSCHSymbol& symbol, const ComponentsByName& components) {
  const auto it = FirstComponentNamed(components, symbol.CompName);
  if (it == components.end()) return;
  // A component with NumParts 0 still counts as having one part. With NumParts 2, part 3 is
  // reported as outside 1 to 2, while part 2 passes.
  const std::int32_t parts = std::max(it->second->NumParts, 1);
  if (symbol.PartNum <= parts) return;
  loader.Warn(element, "part " + std::to_string(symbol.PartNum) + " is outside 1 to " +
                           std::to_string(parts) + ", the parts of component \"" + symbol.CompName +
                           "\"; the legacy schematic keeps the number");
}

// Counts a sheet item that the legacy model does not hold.
void CountLeftOut(const char* name, THSCH::LeftOut& leftOut) {
  // An element of a name not listed here falls through every branch and is not counted.
  if (std::strcmp(name, "port") == 0) {
    ++leftOut.ports;
  } else if (std::strcmp(name, "busEntry") == 0) {
    ++leftOut.busEntries;
  } else if (std::strcmp(name, "noConnect") == 0) {
    ++leftOut.noConnects;
  } else if (std::strcmp(name, "text") == 0) {
    ++leftOut.texts;
  } else if (std::strcmp(name, "line") == 0 || std::strcmp(name, "arc") == 0 ||
             std::strcmp(name, "triplePointArc") == 0 || std::strcmp(name, "poly") == 0) {
    ++leftOut.drawings;
  }
}

}  // namespace

std::unique_ptr<THSCHLine> CreateLine(SchematicLoader& loader, pugi::xml_node line,
                                      std::int32_t partNum) {
  auto result = std::make_unique<THSCHLine>();
  result->PartNum = partNum;
  result->LineType = 'W';
  const pugi::xml_node width = line.child("width");
  result->Width = width ? ReadWidth(width, loader) : 1;
  if (pugi::xml_node start = line.child("pt")) {
    ReadPosition(start, loader, result->PositionX, result->PositionY);
    if (pugi::xml_node end = start.next_sibling("pt")) {
      ReadPosition(end, loader, result->EndX, result->EndY);
    }
  }
  if (pugi::xml_node net = line.child("netNameRef")) result->NetName = TrimmedName(net);
  result->Label.IsVisible = 0;
  result->Label.Text = result->NetName;

  const pugi::xml_node wire = line.parent();
  // A line of a symbol definition has no wire above it and leaves here with a hidden label. For a
  // sheet wire, the label data sits on the wire, beside the line.
  if (wire.type() != pugi::node_element || std::strcmp(wire.name(), "wire") != 0) return result;
  const pugi::xml_node dispName = wire.child("dispName");
  // Without dispName the wire's text is not looked at, so the label keeps its initial position and
  // rotation; a bus reads its text either way.
  if (!dispName) return result;
  if (TrimmedText(dispName) == "True") result->Label.IsVisible = 1;
  const pugi::xml_node text = wire.child("text");
  if (!text) return result;
  ReadLabelPlacement(loader, text, result->Label);
  return result;
}

std::unique_ptr<THSCHLine> CreateBus(SchematicLoader& loader, pugi::xml_node bus) {
  auto result = std::make_unique<THSCHLine>();
  result->LineType = 'B';
  result->Label.IsVisible = 0;
  result->PartNum = 0;
  result->Width = 0;
  result->Label.Text = TrimmedName(bus);
  if (pugi::xml_node start = bus.child("pt")) {
    ReadPosition(start, loader, result->PositionX, result->PositionY);
    // The end is whatever element follows the first point.
    if (pugi::xml_node end = NextElement(start)) {
      ReadPosition(end, loader, result->EndX, result->EndY);
    }
  }
  // A missing dispName reads as empty text, which leaves the label hidden.
  if (TrimmedText(bus.child("dispName")) == "True") result->Label.IsVisible = 1;
  if (pugi::xml_node text = bus.child("text")) ReadLabelPlacement(loader, text, result->Label);
  return result;
}

std::unique_ptr<THSCHJunction> CreateJunction(SchematicLoader& loader, pugi::xml_node junction) {
  // The flag is set before pt is looked up, so a junction without a position counts too.
  loader.SetHasJunctions();
  auto result = std::make_unique<THSCHJunction>();
  if (pugi::xml_node pt = junction.child("pt")) {
    ReadPosition(pt, loader, result->PositionX, result->PositionY);
  }
  if (pugi::xml_node net = junction.child("netNameRef")) result->NetName = TrimmedName(net);
  return result;
}

void ReadSheet(SchematicLoader& loader, pugi::xml_node sheetElement) {
  auto& objects = loader.Sheet().Objects;
  // The library's components, indexed at the first placed symbol.
  std::optional<ComponentsByName> components;
  for (pugi::xml_node child = sheetElement.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    loader.Status().Poll();
    const char* name = child.name();
    if (std::strcmp(name, "symbol") == 0) {
      std::unique_ptr<THSCHSymbol> symbol = CreateSymbol(loader, child);
      // The index is a snapshot with pointers into the model, so the components must be in Objects
      // before the first symbol is read; one appended later would not be found.
      if (!components) components = IndexComponents(loader.Sheet());
      // This has to come before push_back, which moves the symbol away and leaves the pointer
      // empty.
      WarnAboutMissingPart(loader, child, *symbol, *components);
      objects.push_back(std::move(symbol));
    } else if (std::strcmp(name, "wire") == 0) {
      // Only the first line of a wire is a wire segment.
      if (pugi::xml_node line = child.child("line")) objects.push_back(CreateLine(loader, line, 0));
    } else if (std::strcmp(name, "bus") == 0) {
      objects.push_back(CreateBus(loader, child));
    } else if (std::strcmp(name, "junction") == 0) {
      objects.push_back(CreateJunction(loader, child));
    } else {
      CountLeftOut(name, loader.Sheet().FirstSheetLeftOut);
    }
  }
}

void PlaceOnSheet(THSCH& sheet) {
  using pcad::Add32;
  using pcad::Sub32;
  // 32-bit arithmetic wraps as the coordinates it works on do; nothing here
  // can fail.
  const pcad::SheetCorner corner = pcad::FindSheetCorner(sheet.Objects, 1000000);
  std::int32_t height = Sub32(corner.top, 1000);
  std::int32_t width = Sub32(corner.left, 1000);
  // The shift is kept apart because width and height go on to become the sheet size, and width
  // changes inside the loop. With corner.left 3000 the shift is 2000, so an object at X 3000 lands
  // on 1000.
  const std::int32_t dy = height;
  const std::int32_t dx = width;
  // The widest moved position is taken in the same walk that moves it.
  for (const auto& object : sheet.Objects) {
    object->PositionY = Sub32(object->PositionY, dy);
    object->PositionX = Sub32(object->PositionX, dx);
    // A line's far end and label are absolute points too; they must move by the same amount, or
    // the line would change shape. Other kinds have only their base position moved here.
    Visit(*object, pcad::Overloaded{
                       [&](THSCHLine& line) {
                         line.EndY = Sub32(line.EndY, dy);
                         line.Label.PositionY = Sub32(line.Label.PositionY, dy);
                         line.EndX = Sub32(line.EndX, dx);
                         line.Label.PositionX = Sub32(line.Label.PositionX, dx);
                       },
                       [](THSCHComponent&) {},
                   });
    if (object->PositionX > width) width = object->PositionX;
  }
  // A top of -9000 gives dy -10000, so Y 0 lands on 10000 and the height becomes 10000 + 1000 =
  // 11000. A top of 0 gives 2000, which the minimum then replaces.
  height = pcad::Neg32(height);
  width = Add32(width, 1000);
  height = Add32(height, 1000);
  sheet.SheetWidth = std::max(width, pcad::kMinimumSheetWidth);
  sheet.SheetHeight = std::max(height, pcad::kMinimumSheetHeight);
}

}  // namespace velmora::schematic
