/*
 * Builds the library's components and the placed symbols of a sheet from their XML nodes.
 * LoadLibrary turns each compDef into a module through CreateComponent, which collects pins,
 * symbol names and texts first and then loads the symbol definition of each drawn part. Once all
 * modules are in the sheet, a name index over them lets the aliases find their components.
 * CreateSymbol works on a single placement and merges three sources: the symbol node, the
 * component instance with the same reference designator, and the symbol definition. Input that
 * cannot be used is mostly reported through the loader and skipped, so that reading goes on.
 */
#include "schematic/ReadComponent.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "pcad/Document.h"
#include "pcad/LoadInputFile.h"
#include "pcad/Numbers.h"
#include "pcad/XMLToObjectCommonProcedures.h"
#include "schematic/ObjectVisit.h"
#include "schematic/ReadHelpers.h"
#include "schematic/ReadSymbolDefinition.h"

namespace velmora::schematic {

namespace {

// Part numbers start at 1 and index SymbolNames and the drawn flags directly, so those flags have
// kMaxParts + 1 entries and entry 0 stays unused.
constexpr std::int32_t kMaxParts = 10;
constexpr std::string_view kCreatingComponent = "Creating Component : ";
constexpr std::string_view kDescriptionPrefix = "Description ";

std::string CreatingText(const THSCHModule& module) {
  std::string text(kCreatingComponent);
  text += module.TypeText.Text;
  return text;
}

// Stores the symbol name under its part number for LoadSymbolDefinition to use later. Other views
// are dropped here without a warning, since WarnAboutOtherViews reports them once for the whole
// library. If two Normal symbols name the same part, the later one wins.
void ReadAttachedSymbol(SchematicLoader& loader, pugi::xml_node attached, THSCHModule& module) {
  if (TrimmedText(attached.child("altType")) != "Normal") return;
  const pugi::xml_node partNum = attached.child("partNum");
  const pugi::xml_node symbolName = attached.child("symbolName");
  if (!partNum || !symbolName) {
    loader.Warn(attached, partNum ? "no symbolName; the attached symbol is skipped"
                                  : "no partNum; the attached symbol is skipped");
    return;
  }
  const std::int32_t part = pcad::ElementInt(partNum);
  // Must come before the indexing below: 10 is the last part stored, while 0 or 11 is reported and
  // skipped.
  if (part < 1 || part > kMaxParts) {
    loader.Warn(attached, "part number " + std::to_string(part) +
                              " is outside 1 to 10; the attached symbol is skipped");
    return;
  }
  module.SymbolNames[static_cast<std::size_t>(part)] = pcad::NameAttribute(symbolName);
}

// Applies one text placement of a symbol's attribute to RefDes or Value.
// Returns 'R' or 'V' for the field set, 0 for neither.
char ReadFieldPlacement(SchematicLoader& loader, pugi::xml_node attr, THSCHSymbol& symbol,
                        bool typeNames) {
  const std::string_view name = TrimmedName(attr);
  if (name == "RefDes") {
    pcad::SetTextParameters(attr, symbol.RefDes, loader.Units(), loader.Mode(), loader.Styles(),
                            loader.Numbers());
    return 'R';
  }
  // A symbol definition calls the value field Type, a placed symbol calls it Value; typeNames says
  // which of the two attr comes from, and the other name is ignored.
  const bool isValue = typeNames ? (name == "Type {Type}" || name == "Type") : name == "Value";
  if (isValue) {
    pcad::SetTextParameters(attr, symbol.Value, loader.Units(), loader.Mode(), loader.Styles(),
                            loader.Numbers());
    return 'V';
  }
  return 0;
}

// Appends `"NAME" (DETAIL)` to a list of pins, a comma before all but the first.
void AppendPin(std::string& list, const THSCHPin& pin, const std::string& detail) {
  if (!list.empty()) list += ", ";
  list += '"';
  list += pin.PinNumber.Text;
  list += "\" (";
  list += detail;
  list += ')';
}

// Warns, once per kind, about the component's pins that the symbol library
// loses: those of a part the component does not have, left out, and those
// that a drawn part's symbol definition has no pin for, hidden at 0, 0. Part
// 0 holds the pins that no symbol shows (hidden power pins, joined by their
// net): left out without a word.
void WarnAboutLostPins(SchematicLoader& loader, pugi::xml_node compDef, const THSCHModule& module,
                       const std::array<bool, kMaxParts + 1>& drawn) {
  std::string outside;
  std::string unplaced;
  for (const auto& item : module.Items) {
    Visit(*item,
          pcad::Overloaded{
              [&](const THSCHPin& pin) {
                const std::int32_t part = pin.PartNum;
                if (part == 0) return;
                // With two parts, pin 7 of part 3 is listed as "7" (part 3). With twelve parts, a
                // pin of part 11 enters neither list: the part exists but is not drawn, which
                // CreateComponent has already reported.
                if (part < 0 || part > module.NumParts) {
                  AppendPin(outside, pin, "part " + std::to_string(part));
                } else if (part <= kMaxParts && drawn[static_cast<std::size_t>(part)] &&
                           pin.IsVisible == 0) {
                  AppendPin(unplaced, pin,
                            "symPinNum " + pin.SymPinNum.Text + " of part " + std::to_string(part));
                }
              },
              [](const THSCHComponent&) {},
          });
  }
  if (!outside.empty()) {
    loader.Warn(compDef, "compPin " + outside +
                             (module.NumParts < 1 ? std::string(": the component has no parts")
                                                  : ": the part number is outside 1 to " +
                                                        std::to_string(module.NumParts)) +
                             "; the pins are left out of the legacy symbol library");
  }
  if (!unplaced.empty()) {
    loader.Warn(compDef, "compPin " + unplaced +
                             ": no pin of that number in the part's symbol definition; the legacy "
                             "symbol library hides them at 0, 0");
  }
}

}  // namespace

// Reads a compDef in two stages. The pass over its children has to finish first, because an
// attachedSymbol or compPin may stand anywhere among them and the symbol definitions are loaded
// into the module afterwards.
std::unique_ptr<THSCHModule> CreateComponent(SchematicLoader& loader, pugi::xml_node compDef) {
  auto module = std::make_unique<THSCHModule>();
  if (pugi::xml_node original = compDef.child("originalName")) {
    module->TypeText.Text = pcad::TrimLeft(pcad::NameAttribute(original));
  } else {
    loader.Warn(compDef, "no originalName; the component gets an empty name");
  }
  // Given as a callable, so the text is put together only when Update calls it.
  loader.Status().Update([&] { return CreatingText(*module); });

  if (pugi::xml_node header = compDef.child("compHeader")) {
    if (pugi::xml_node prefix = header.child("refDesPrefix")) {
      module->RefDesPrefix.Text = pcad::NameAttribute(prefix);
    }
    if (pugi::xml_node numParts = header.child("numParts")) {
      module->NumParts = pcad::ElementInt(numParts);
    }
  }

  // Counted beforehand so that Items gets its room for the pins in one allocation.
  std::size_t pinCount = 0;
  for (pugi::xml_node pin = compDef.child("compPin"); pin; pin = pin.next_sibling("compPin")) {
    ++pinCount;
  }
  module->Items.reserve(pinCount);
  for (pugi::xml_node child = compDef.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const char* name = child.name();
    if (std::strcmp(name, "compPin") == 0) {
      module->Items.push_back(CreatePin(child));
    } else if (std::strcmp(name, "attachedSymbol") == 0) {
      ReadAttachedSymbol(loader, child, *module);
    } else if (std::strcmp(name, "attachedPattern") == 0) {
      if (pugi::xml_node pattern = child.child("patternName")) {
        module->PatternName = pcad::NameAttribute(pattern);
      } else {
        loader.Warn(child, "no patternName; the pattern name is left as it was");
      }
    } else if (std::strcmp(name, "attr") == 0) {
      const std::string_view attrName = pcad::NameAttribute(child);
      // At least two characters have to follow the 12-character prefix: "Description 5" has 13
      // characters and is passed over, "Description 10" has 14 and sets the description to "10". A
      // later match replaces an earlier one.
      if (attrName.size() > kDescriptionPrefix.size() + 1 &&
          attrName.substr(0, kDescriptionPrefix.size()) == kDescriptionPrefix) {
        module->Description = attrName.substr(kDescriptionPrefix.size());
      }
    }
  }

  if (module->NumParts > kMaxParts) {
    loader.Warn(compDef, std::to_string(module->NumParts) +
                             " parts; only the symbols of parts 1 to 10 are drawn");
  }
  // Twelve parts give 10 here; zero or a negative number leaves the loop below without a pass, and
  // the component is returned with no part drawn.
  const std::int32_t drawnParts = module->NumParts < kMaxParts ? module->NumParts : kMaxParts;
  std::array<bool, kMaxParts + 1> drawn{};
  for (std::int32_t p = 1; p <= drawnParts; ++p) {
    drawn[static_cast<std::size_t>(p)] = LoadSymbolDefinition(loader, compDef, *module, p);
  }
  // Comes after the loop because it reads each pin's IsVisible along with the drawn flags.
  WarnAboutLostPins(loader, compDef, *module, drawn);
  return module;
}

// Lists the modules among the sheet's objects, sorted by name for binary search. The pointers
// refer to modules the sheet owns, so they hold only while those objects exist; adding further
// objects does not move them.
ComponentsByName IndexComponents(const THSCH& sheet) {
  ComponentsByName byName;
  for (const auto& object : sheet.Objects) {
    Visit(*object,
          pcad::Overloaded{
              [&](THSCHModule& module) { byName.emplace_back(module.TypeText.Text, &module); },
              [](THSCHComponent&) {},
          });
  }
  // The stable sort keeps components of equal name in sheet order, next to each other, which
  // AddAlias relies on to reach all of them.
  std::stable_sort(byName.begin(), byName.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return byName;
}

// Needs the order made by IndexComponents. lower_bound stops at the first entry not less than
// name, which may be a different name, hence the comparison before it is returned; end() means
// there is none.
ComponentsByName::const_iterator FirstComponentNamed(const ComponentsByName& components,
                                                     std::string_view name) {
  const auto it =
      std::lower_bound(components.begin(), components.end(), name,
                       [](const auto& entry, std::string_view key) { return entry.first < key; });
  return it != components.end() && it->first == name ? it : components.end();
}

// GetWord takes the alias from the front of the text, and what is left, trimmed, is the
// component's name. Each component of that name gets the alias; a name nobody has changes nothing.
// Every alias is preceded by a space, so A and then B make " A B".
void AddAlias(const ComponentsByName& components, std::string_view aliasText) {
  std::string_view rest = aliasText;
  std::string_view word;
  pcad::GetWord(rest, word);
  const std::string_view name = pcad::Trim(rest);
  for (auto it = FirstComponentNamed(components, name); it != components.end() && it->first == name;
       ++it) {
    it->second->Aliases += ' ';
    it->second->Aliases += word;
  }
}

// Whether compDef attaches a symbol of a view other than Normal (P-CAD's IEEE
// and DeMorgan alternatives, which neither symbol library takes).
bool HasOtherViews(pugi::xml_node compDef) {
  // Stops at the first such symbol, so a component counts once in the warning however many other
  // views it attaches.
  for (pugi::xml_node attached = compDef.child("attachedSymbol"); attached;
       attached = attached.next_sibling("attachedSymbol")) {
    if (TrimmedText(attached.child("altType")) != "Normal") return true;
  }
  return false;
}

// One warning for the library's components whose other views are left out,
// with their number and the first of them.
void WarnAboutOtherViews(SchematicLoader& loader, pugi::xml_node library) {
  std::size_t count = 0;
  pugi::xml_node first;
  for (pugi::xml_node compDef = library.child("compDef"); compDef;
       compDef = compDef.next_sibling("compDef")) {
    if (!HasOtherViews(compDef)) continue;
    // The old count is compared, so only the first match is kept as the node the warning points
    // to.
    if (count++ == 0) first = compDef;
  }
  if (count == 0) return;
  loader.Warn(first, std::to_string(count) +
                         (count == 1 ? " component attaches" : " components attach") +
                         " symbols of views other than Normal (IEEE, DeMorgan): the symbol "
                         "libraries take the Normal view of each part only, the others are left "
                         "out of them");
}

void LoadLibrary(SchematicLoader& loader) {
  const pugi::xml_node library = loader.DocumentElement().child("library");
  if (!library) return;
  auto& objects = loader.Sheet().Objects;
  pcad::StatusLine& status = loader.Status();
  // Set only after CreateComponent has returned, so it names a finished component. The sheet owns
  // that module, which keeps the pointer valid in the handler below, even when a later component
  // throws.
  const THSCHModule* last = nullptr;
  try {
    for (pugi::xml_node child = library.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_element && std::strcmp(child.name(), "compDef") == 0) {
        auto module = CreateComponent(loader, child);
        // Taken before the move, which leaves module empty.
        last = module.get();
        objects.push_back(std::move(module));
      }
    }
  } catch (...) {
    // Leaves the last finished component in the status line before the error goes on to the
    // caller.
    if (last) status.Set(CreatingText(*last));
    throw;
  }
  if (last) status.Set(CreatingText(*last));
  WarnAboutOtherViews(loader, library);

  // Aliases after all components, so an alias may precede its component.
  const ComponentsByName components = IndexComponents(loader.Sheet());
  for (pugi::xml_node alias = library.child("compAlias"); alias;
       alias = alias.next_sibling("compAlias")) {
    AddAlias(components, pcad::NameAttribute(alias));
  }
}

// Applies its sources in a fixed order: the symbol node's own attributes, then the texts of the
// component instance, then the attributes of the symbol definition where a placement is missing.
// RefDes has to be set early, since it is the key to the instance.
std::unique_ptr<THSCHSymbol> CreateSymbol(SchematicLoader& loader, pugi::xml_node symbol) {
  auto result = std::make_unique<THSCHSymbol>();
  if (pugi::xml_node part = symbol.child("partNum")) result->PartNum = pcad::ElementInt(part);
  if (pugi::xml_node ref = symbol.child("symbolRef")) result->SymbolName.Text = TrimmedName(ref);
  if (pugi::xml_node ref = symbol.child("refDesRef")) result->RefDes.Text = TrimmedName(ref);
  if (pugi::xml_node pt = symbol.child("pt")) {
    ReadPosition(pt, loader, result->PositionX, result->PositionY);
  }
  if (TrimmedText(symbol.child("isFlipped")) == "True") result->Mirror = 1;
  if (pugi::xml_node rotation = symbol.child("rotation")) {
    result->Rotation = pcad::ElementTenths(rotation);
  }

  bool sawValue = false;
  bool sawRefDes = false;
  for (pugi::xml_node attr = symbol.child("attr"); attr; attr = attr.next_sibling("attr")) {
    const char field = ReadFieldPlacement(loader, attr, *result, false);
    sawValue = sawValue || field == 'V';
    sawRefDes = sawRefDes || field == 'R';
  }

  if (const auto* entry = loader.FindCompInst(result->RefDes.Text)) {
    // The value and the component name may come from different instance nodes, so each source is
    // tested by itself. The value prefers compValue and falls back to originalName; the name
    // prefers originalName and falls back to compRef.
    if (pugi::xml_node inst = entry->valueSource) {
      if (pugi::xml_node value = inst.child("compValue")) {
        result->Value.Text = TrimmedName(value);
      } else {
        result->Value.Text = pcad::NameAttribute(inst.child("originalName"));
      }
    }
    if (pugi::xml_node inst = entry->compNameSource) {
      if (pugi::xml_node original = inst.child("originalName")) {
        result->CompName = pcad::NameAttribute(original);
      } else {
        result->CompName = pcad::NameAttribute(inst.child("compRef"));
      }
    }
  }

  // A symbol that places both fields itself needs no definition, and the lookup is saved. A
  // definition that is not found leaves the fields as they are.
  if (!sawValue || !sawRefDes) {
    if (pugi::xml_node def = loader.FindSymbolDefinitionByName(result->SymbolName.Text)) {
      for (pugi::xml_node attr = def.child("attr"); attr; attr = attr.next_sibling("attr")) {
        ReadFieldPlacement(loader, attr, *result, true);
      }
    }
  }
  return result;
}

}  // namespace velmora::schematic
