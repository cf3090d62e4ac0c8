// Patterns and components: footprints built from the library's pattern
// definitions, with pin names from the component definitions, placed once per
// pattern of the board's multiLayer.
#include <algorithm>
#include <utility>
#include <vector>

#include "board/BoardLoader.h"
#include "board/ObjectVisit.h"
#include "board/ReadSupport.h"
#include "pcad/Document.h"
#include "pcad/MessageText.h"
#include "pcad/Numbers.h"
#include "pcad/ParallelFor.h"

namespace velmora::board {

namespace {

// Appends copies of from's objects, each as its own class, to to.
void CopyModuleObjects(const THPCBModule& from, THPCBModule& to) {
  to.Objects.reserve(to.Objects.size() + from.Objects.size());
  for (const auto& object : from.Objects) to.Objects.push_back(Clone(*object));
}

bool HasPad(const THPCBModule& module) {
  return std::any_of(module.Objects.begin(), module.Objects.end(),
                     [](const auto& object) { return object->ObjectKind == Kind::Pad; });
}

// Pattern footprints whose objects are copied once the multiLayer is read.
constexpr std::size_t kPlacementsPerRun = 64;

}  // namespace

// The first call for a definition builds the footprint and stores a template; later calls copy it
// instead of parsing again. When objectsLater is given and a template serves the call, the result
// comes without objects and *objectsLater points to the module to copy them from. In every other
// case *objectsLater is null and the result is complete.
std::unique_ptr<THPCBModule> BoardLoader::PlacedModule(pugi::xml_node definition,
                                                       const THPCBModule** objectsLater) {
  if (objectsLater) *objectsLater = nullptr;
  // Templates are keyed by pugixml's internal node pointer, so the keys stay valid only while the
  // document is loaded.
  if (auto it = mModuleTemplates.find(definition.internal_object()); it != mModuleTemplates.end()) {
    const ModuleTemplate& cached = it->second;
    // An entry without a module marks a definition that must be built anew each time.
    // *objectsLater is still null here, so the caller treats the footprint as complete.
    if (!cached.module) return CreateModule(definition);
    std::unique_ptr<THPCBModule> module;
    if (objectsLater) {
      module = std::make_unique<THPCBModule>(*cached.shell);
      *objectsLater = cached.module.get();
    } else {
      module = std::make_unique<THPCBModule>(*cached.module);
    }
    CurrentModule = module.get();
    mStatusText = cached.statusText;
    ShowProgress();
    return module;
  }
  // Compared after the build to see whether it drew a stamp. If NextTimeStamp goes from 268435456
  // to 268435457, no module is stored, since copies would all carry the same stamp.
  const std::int32_t stamp = mBoard.NextTimeStamp;
  std::unique_ptr<THPCBModule> module = CreateModule(definition);
  ModuleTemplate cached;
  // A pour drew a time stamp: later placements must draw their own.
  if (mBoard.NextTimeStamp == stamp) {
    // Copied before the caller sees the module, so the name, position and pin names of this first
    // placement stay out of the template.
    cached.module = std::make_unique<THPCBModule>(*module);
    // The same footprint without objects, for placements whose objects are
    // copied later on the threads.
    cached.shell = std::make_unique<THPCBModule>(*module);
    cached.shell->Objects.clear();
  }
  // Kept because a copied placement skips CreateModule, which otherwise composes this text.
  cached.statusText = mStatusText;
  mModuleTemplates.emplace(definition.internal_object(), std::move(cached));
  return module;
}

// Finds the multiLayer holding a footprint's pads, for a pattern definition or a compDef. A
// multiLayer directly in the definition wins and leaves graphicsName empty; otherwise a
// patternGraphicsDef is chosen, by name if the node refers to one. Returns an empty node when
// nothing fits. A pattern that is not found needs no check, because children of an empty pugixml
// node are empty too.
pugi::xml_node BoardLoader::FindPatternMultiLayer(pugi::xml_node node, std::string& graphicsName) {
  pugi::xml_node definition = node;
  if (IsNamed(node, "compDef")) {
    std::string patternName = pcad::ValidateName(pcad::TrimLeftBlanks(pcad::NameAttribute(node)));
    // The attached pattern's name replaces the component's own, which serves only when no
    // patternName is given.
    if (pugi::xml_node name = node.child("attachedPattern").child("patternName")) {
      patternName = pcad::ValidateName(pcad::Trim(pcad::NameAttribute(name)));
    }
    definition = FindPatternDef(node.parent(), patternName);
  }
  graphicsName.clear();
  if (pugi::xml_node multiLayer = definition.child("multiLayer")) return multiLayer;
  if (pugi::xml_node ref = node.child("patternGraphicsNameRef")) {
    graphicsName = std::string(pcad::NameAttribute(ref));
  }
  pugi::xml_node graphics = node.child("patternGraphicsDef");
  if (!graphics) graphics = definition.child("patternGraphicsDef");
  if (!graphics) return {};
  // With no graphics name asked for, the first patternGraphicsDef is taken, whatever its name.
  if (graphicsName.empty()) return graphics.child("multiLayer");
  for (pugi::xml_node e = graphics; e; e = NextElement(e)) {
    if (IsNamed(e, "patternGraphicsDef") && e.child("patternGraphicsNameDef") &&
        pcad::NameAttribute(e.child("patternGraphicsNameDef")) == graphicsName) {
      return e.child("multiLayer");
    }
  }
  return {};
}

std::unique_ptr<THPCBModule> BoardLoader::CreateModule(pugi::xml_node definition) {
  auto module = std::make_unique<THPCBModule>(
      std::string(pcad::TrimLeftBlanks(pcad::NameAttribute(definition.child("originalName")))));
  CurrentModule = module.get();
  mStatusText.assign("Creating Component : ");
  mStatusText.append(module->Name.Text);
  ShowProgress();

  const pugi::xml_node multiLayer = FindPatternMultiLayer(definition, module->GraphicsName);
  if (multiLayer) {
    for (pugi::xml_node e = FirstElement(multiLayer); e; e = NextElement(e)) {
      if (IsNamed(e, "pad")) {
        module->Objects.push_back(ReadPad(e));
      } else if (IsNamed(e, "via")) {
        module->Objects.push_back(ReadVia(e));
      } else if (IsNamed(e, "polyKeepOut") && !mMultiLayerKeepOutWarned) {
        // A keep-out on all layers of a footprint is not read.
        mMultiLayerKeepOutWarned = true;
        Warn(e,
             "the footprint's keep-out on all layers is left out of the KiCad files (other such "
             "keep-outs are not reported)");
      }
    }
    // Starts from the multiLayer's parent, so the layers come from the same definition or
    // patternGraphicsDef as the pads. With several graphics, this keeps one variant's lines from
    // mixing with another's pads.
    for (pugi::xml_node e = multiLayer.parent().child("layerContents"); e; e = NextElement(e)) {
      if (IsNamed(e, "layerContents")) ReadLayerContents(e, module->Objects);
    }
  }
  // Must follow the reading of objects: pin names go to pads already in the module.
  const pugi::xml_node pinMap = pcad::FindPinMap(definition);
  if (FirstElement(pinMap)) ApplyPinMap(pinMap, *module);
  return module;
}

// Reads and applies the map in one go, for a module that already has its objects. ReadPlacement
// takes the two steps apart when the objects are still to be copied.
void BoardLoader::ApplyPinMap(pugi::xml_node padPinMap, THPCBModule& module) {
  ApplyPinNames(ReadPinMap(padPinMap, HasPad(module)), module);
}

std::vector<BoardLoader::PinName> BoardLoader::ReadPinMap(pugi::xml_node padPinMap, bool anyPad) {
  std::vector<PinName> pins;
  // Children pair up as (padNum, partner); the partner's element name is not
  // looked at, and a last child without a partner is ignored.
  for (pugi::xml_node e = FirstElement(padPinMap); e;) {
    const pugi::xml_node partner = NextElement(e);
    if (!partner) break;
    // The number is read only when there is a pad to compare it with.
    if (IsNamed(e, "padNum") && anyPad) {
      pins.push_back({pcad::ElementInt(e), pcad::NameAttribute(partner)});
    }
    // Steps over the whole pair, even one that does not begin with padNum, so the pairing stays in
    // step.
    e = NextElement(partner);
  }
  return pins;
}

void BoardLoader::ApplyPinNames(const std::vector<PinName>& pins, THPCBModule& module) {
  if (pins.empty()) return;
  // The pads by number, so each entry finds its pads without a scan.
  std::vector<std::pair<std::int32_t, THPCBComponent*>> pads;
  for (auto& object : module.Objects) {
    Visit(*object, pcad::Overloaded{
                       [&](THPCBPad& pad) { pads.emplace_back(pad.PadNumber, &pad); },
                       [](THPCBVia&) {},
                       [](THPCBComponent&) {},
                   });
  }
  // Sorted by number alone. The order among pads with equal numbers does not matter, as they all
  // get the same name.
  std::sort(pads.begin(), pads.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Entries are applied in document order, so the last one for a number wins. With pads 1, 2, 2, 3
  // and an entry of number 2 and pin K, both pads 2 are named K and the others keep their names.
  for (const PinName& entry : pins) {
    // The null pointer only fills out the search key; the comparison looks at the number and never
    // at the pointer.
    auto [from, to] = std::equal_range(
        pads.begin(), pads.end(), std::pair<std::int32_t, THPCBComponent*>(entry.number, nullptr),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = from; it != to; ++it) it->second->Name.Text.assign(entry.pin);
  }
}

void BoardLoader::ReadPatternAttr(pugi::xml_node pattern, pcad::HTextValue& target,
                                  std::string_view attributeName, std::string* justify,
                                  std::optional<pcad::HTextValue>* placement,
                                  std::string* placementJustify) {
  ReadPatternAttr(pattern, target, attributeName, justify, placement, placementJustify, mNumbers);
}

// Fills target from the attribute that matches exactly; failing that, and if placement is given,
// stores a changed copy of target there and leaves target alone. Warnings about numbers go to the
// numbers passed in, so that readings on several threads can each collect their own.
void BoardLoader::ReadPatternAttr(pugi::xml_node pattern, pcad::HTextValue& target,
                                  std::string_view attributeName, std::string* justify,
                                  std::optional<pcad::HTextValue>* placement,
                                  std::string* placementJustify, pcad::NumberWarnings& numbers) {
  std::string sought(attributeName);
  pugi::xml_node base = pattern;
  const auto [nameRef, firstRef] =
      pcad::FirstChildren(pattern, {"patternGraphicsNameRef", "patternGraphicsRef"});
  // A pattern that names its graphics keeps its attributes in the patternGraphicsRef of that name,
  // and there the value is part of the name sought: for RefDes with target text U1, it is "RefDes
  // U1". Without a matching reference, the pattern's own attributes are searched for plain
  // "RefDes".
  if (nameRef) {
    const std::string_view graphics = pcad::Trim(pcad::NameAttribute(nameRef));
    for (pugi::xml_node e = firstRef; e; e = NextElement(e)) {
      if (!IsNamed(e, "patternGraphicsRef")) continue;
      if (const pugi::xml_node refName = e.child("patternGraphicsNameRef");
          refName && pcad::NameAttribute(refName) == graphics) {
        base = e;
        sought.assign(attributeName);
        sought += ' ';
        sought.append(pcad::Trim(target.Text));
        break;
      }
    }
  }
  const auto read = [&](pugi::xml_node e, pcad::HTextValue& text, std::string* justifyOut) {
    InElement(
        e, [&] { pcad::SetTextParameters(e, text, mBoard.Units, kMode, mTextStyles, &numbers); });
    if (justifyOut) {
      // Cleared first, so an attribute without justify does not keep the value copied from the
      // template.
      justifyOut->clear();
      if (pugi::xml_node j = e.child("justify"))
        justifyOut->assign(pcad::Trim(pcad::ElementText(j)));
    }
  };
  for (pugi::xml_node e = base.child("attr"); e; e = NextElement(e)) {
    if (pcad::Trim(pcad::NameAttribute(e)) == sought) {
      read(e, target, justify);
      return;
    }
  }
  if (!placement) return;
  // The document joins the attribute's name and value with a blank.
  for (pugi::xml_node e = base.child("attr"); e; e = NextElement(e)) {
    const std::string_view text = pcad::TrimLeftBlanks(pcad::NameAttribute(e));
    if (pcad::Trim(text.substr(0, text.find(' '))) == attributeName) {
      placement->emplace(target);
      read(e, **placement, placementJustify);
      // Such an attribute is shown only when the design says so.
      pugi::xml_node visible = e.child("isVisible");
      (*placement)->IsVisible = visible && pcad::Trim(pcad::ElementText(visible)) == "True" ? 1 : 0;
      return;
    }
  }
}

void BoardLoader::ReadPatternAttributes(pugi::xml_node pattern, THPCBModule& module) {
  // The module may be a copy of a template, so attributes it brought along are dropped first.
  module.Attributes.clear();
  const auto read = [&](pugi::xml_node parent) {
    for (pugi::xml_node a : parent.children("attr")) {
      // The document joins the attribute's name and value strings with a blank.
      const std::string_view text = pcad::TrimLeftBlanks(pcad::NameAttribute(a));
      // Splits at the first blank only: "Tolerance 5 %" gives the name Tolerance and the value "5
      // %". With no blank, the whole text is the name and the value is empty.
      const std::size_t blank = text.find(' ');
      const std::string_view name = pcad::Trim(text.substr(0, blank));
      const std::string_view value =
          blank == std::string_view::npos ? std::string_view() : pcad::Trim(text.substr(blank + 1));
      // RefDes and Value are kept as the module's Name and Value texts, which ReadPatternAttr
      // handles.
      if (name.empty() || name == "RefDes" || name == "Value") continue;
      module.Attributes.push_back({std::string(name), std::string(value)});
    }
  };
  read(pattern);
  for (pugi::xml_node g : pattern.children("patternGraphicsRef")) read(g);
}

// Turns a copy of the definition's footprint into one placed pattern. The order matters: the
// reference designator finds the component instance, the instance may change CompType, and
// CompType finds the component definition with the pin map. If objectsFrom is set, the module has
// no pads yet and the pin names are returned in pins for the caller to apply.
void BoardLoader::ReadPlacement(pugi::xml_node e, pugi::xml_node library,
                                const std::string& patternName, THPCBModule& module,
                                const THPCBModule* objectsFrom, std::vector<PinName>& pins,
                                pcad::NumberWarnings& numbers) {
  // The pattern's name stands in as the component type, so a pattern without an instance or
  // compRef still looks for a compDef of that name.
  module.CompType = patternName;
  module.PatternName = patternName;

  const auto [refDes, pt, rotation, flipped] =
      pcad::FirstChildren(e, {"refDesRef", "pt", "rotation", "isFlipped"});
  if (refDes) {
    module.Name.Text = std::string(pcad::NameAttribute(refDes));
    ReadPatternAttr(e, module.Name, "RefDes", &module.NameJustify, &module.NamePlacement,
                    &module.NamePlacementJustify, numbers);
    ReadPatternAttr(e, module.Value, "Value", &module.ValueJustify, &module.ValuePlacement,
                    &module.ValuePlacementJustify, numbers);
  }
  ReadPatternAttributes(e, module);
  if (pt) Position(pt, module.PositionX, module.PositionY, numbers);
  if (rotation) module.Rotation = pcad::ElementTenths(rotation);
  if (flipped && pcad::Trim(pcad::ElementText(flipped)) == "True") module.Flipped = 1;

  if (pugi::xml_node instance = FindCompInst(module.Name.Text)) {
    const auto [value, ref] = pcad::FirstChildren(instance, {"compValue", "compRef"});
    if (value) module.Value.Text = std::string(pcad::Trim(pcad::NameAttribute(value)));
    if (ref) {
      module.CompType = std::string(pcad::Trim(pcad::NameAttribute(ref)));
    }
  }

  if (pugi::xml_node compDef = FindCompDef(library, module.CompType)) {
    const pugi::xml_node pinMap = pcad::FindPinMap(compDef);
    if (FirstElement(pinMap)) {
      if (objectsFrom) {
        // Pads are looked for in the template, because the module itself is still without objects.
        pins = ReadPinMap(pinMap, HasPad(*objectsFrom));
      } else {
        ApplyPinMap(pinMap, module);
      }
    }
  }
}

void BoardLoader::ReadMultiLayer(pugi::xml_node multiLayer) {
  const pugi::xml_node library = mRoot.child("library");
  // On several threads a footprint copied from its definition's first
  // placement gets its objects and their pin names once the walk is done, on
  // the threads: nothing the walk reads or reports depends on them.
  struct ObjectsLater {
    THPCBModule* module;
    const THPCBModule* from;
    std::vector<PinName> pins;
  };
  std::vector<ObjectsLater> later;
  // Also when the walk fails, so that the footprints read are whole.
  const auto finish = [&] {
    if (later.empty()) return;
    const unsigned threads = pcad::ThreadCount(mThreads);
    // Rounds up to whole runs: 130 footprints make 3 runs, covering 0 to 63, 64 to 127 and 128 to
    // 129. Each entry has its own module and the shared templates are only read, so the runs do
    // not write to the same footprint.
    pcad::ParallelFor(
        (later.size() + kPlacementsPerRun - 1) / kPlacementsPerRun, threads, [&](std::size_t run) {
          const std::size_t end = std::min(later.size(), (run + 1) * kPlacementsPerRun);
          for (std::size_t k = run * kPlacementsPerRun; k < end; ++k) {
            // Objects come first, since the pin names need the copied pads.
            CopyModuleObjects(*later[k].from, *later[k].module);
            ApplyPinNames(later[k].pins, *later[k].module);
          }
        });
  };
  // On several threads the placements are read ahead, a stretch at a time.
  PlacementsAhead ahead(*this, multiLayer, library);
  try {
    for (pugi::xml_node e = FirstElement(multiLayer); e; e = NextElement(e)) {
      // Also where every pattern is passed over: a cancel must be seen here.
      ShowProgress();
      // Next must see every element in document order, as it keeps its own place in the list. A
      // null result means this loop reads the element itself.
      if (PlacementAhead* read = ahead.Next(e); read && read->via) {
        mBoard.Objects.push_back(std::move(read->via));
        continue;
      } else if (read) {
        // As PlacedModule and ReadPlacement leave the load for this pattern.
        THPCBModule& placed = *read->module;
        CurrentModule = &placed;
        mStatusText = read->from->statusText;
        ShowProgress();
        // Moving the pointer leaves the module where it is, so the addresses in CurrentModule and
        // later remain valid as the list grows.
        mBoard.Objects.push_back(std::move(read->module));
        later.push_back({&placed, read->from->module.get(), std::move(read->pins)});
        continue;
      }
      if (IsNamed(e, "via")) {
        mBoard.Objects.push_back(ReadVia(e));
        continue;
      }
      if (IsNamed(e, "pad")) {
        // The legacy files have no place for a pad outside a footprint.
        mBoard.FreePads.push_back(ReadPad(e));
        continue;
      }
      if (!IsNamed(e, "pattern")) continue;

      const std::string patternName =
          pcad::ValidateName(pcad::NameAttribute(e.child("patternRef")));
      const pugi::xml_node definition =
          library && !patternName.empty() ? FindPatternDef(library, patternName) : pugi::xml_node();
      if (!definition) {
        if (patternName.empty()) {
          Warn(e, "the pattern names no pattern definition; it is left out");
        } else if (!library) {
          Warn(e, "pattern definition " + pcad::Quoted(patternName) +
                      " not found (the file has no library); the pattern is left out");
        } else {
          Warn(e, "pattern definition " + pcad::Quoted(patternName) +
                      " not found; the pattern is left out");
        }
        continue;
      }
      const THPCBModule* objectsFrom = nullptr;
      // On a single thread no deferral is asked for, so each footprint is complete at once and
      // later stays empty.
      std::unique_ptr<THPCBModule> module =
          PlacedModule(definition, mThreads != 1 ? &objectsFrom : nullptr);
      std::vector<PinName> pins;
      ReadPlacement(e, library, patternName, *module, objectsFrom, pins, mNumbers);
      THPCBModule& placed = *module;
      mBoard.Objects.push_back(std::move(module));
      if (objectsFrom) later.push_back({&placed, objectsFrom, std::move(pins)});
    }
  } catch (...) {
    finish();
    throw;
  }
  // Outside the try block, so an error thrown here does not run finish a second time, which would
  // append objects twice.
  finish();
}

}  // namespace velmora::board
