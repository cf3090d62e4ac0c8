#include "kicad/modern/schematic/SymbolTable.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "kicad/modern/schematic/ViewMap.h"

namespace velmora::kicad::schematic {

// Symbol definitions by name, and by originalName where no definition has that name.
class DefinitionIndex {
 public:
  explicit DefinitionIndex(const design::Design& design) {
    // emplace keeps the first entry for a key. Running through all names before any originalName
    // gives real names priority, and among equals the earlier definition wins. The keys view
    // strings in the design.
    for (const auto& def : design.symbolDefinitions) mByName.emplace(def.name, &def);
    for (const auto& def : design.symbolDefinitions) mByName.emplace(def.originalName, &def);
  }
  const design::SymbolDefinition* Find(const std::string& name) const {
    const auto it = mByName.find(name);
    return it == mByName.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string_view, const design::SymbolDefinition*> mByName;
};

namespace {

// Components per run when their symbols are made on several threads.
constexpr std::size_t kComponentsPerRun = 64;

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast matters for 8-bit texts: tolower is undefined for a negative char.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower;
}

// text in lower case, in buffer when it fits (P-CAD's type and edge names
// always do: no allocation per pin), else in spill.
std::string_view LowerIn(std::string_view text, char (&buffer)[32], std::string& spill) {
  // A text of exactly 32 bytes still fits, as no terminator is stored. The result views buffer or
  // spill, so both must outlive it.
  if (text.size() > sizeof buffer) {
    spill = Lower(text);
    return spill;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    buffer[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  }
  return {buffer, text.size()};
}

// Whether text equals lower, ignoring the case of text.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  // Only text is folded, so lower has to be passed in lower case already: "DOT" matches "dot", but
  // nothing matches "Dot".
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
  }
  return true;
}

// Names made unique: a repeated name gets "_2", "_3", ...
class UniqueNames {
 public:
  // Suffixed results are recorded too, so a later literal name cannot collide with one: taking
  // "R", "R", "R_2" gives "R", "R_2", "R_2_2".
  std::string Take(std::string name) {
    if (mUsed.insert(name).second) return name;
    for (int n = 2;; ++n) {
      std::string candidate = name + "_" + std::to_string(n);
      if (mUsed.insert(candidate).second) return candidate;
    }
  }

 private:
  std::unordered_set<std::string> mUsed;
};

// names made unique in place, in order, as UniqueNames makes them one by one;
// looked up by view, without a copy of each kept in a set of its own.
void MakeUnique(std::vector<std::string>& names) {
  ViewMap<char> used(names.size());
  for (std::string& name : names) {
    if (used.TryEmplace(name, 0).second) continue;
    for (int n = 2;; ++n) {
      std::string candidate = name + "_" + std::to_string(n);
      if (used.Find(candidate)) continue;
      name = std::move(candidate);
      used.TryEmplace(name, 0);
      break;
    }
  }
}

// The order of the attributes decides, not the order of names: with {"Type", "Value"} a placed
// "Value" listed first in the definition is returned. Attributes without a placement are passed
// over, and a null def gives null. The result points into the design.
const design::Attribute* FindAttribute(const design::SymbolDefinition* def,
                                       std::initializer_list<std::string_view> names) {
  if (!def) return nullptr;
  for (const auto& attr : def->attributes) {
    for (const std::string_view name : names) {
      if (attr.name == name && attr.hasPlacement) return &attr;
    }
  }
  return nullptr;
}

// A pin of a unit that no symbol definition places: hidden, off the grid so
// that it touches nothing on a sheet, each at a point of its own.
void PlaceUnplaced(LibPin& pin, std::size_t index) {
  pin.hidden = true;
  // Indices 0, 1, 2 give x = -0.5, -1.5, -2.5, so the caller has to pass a different index for
  // each such pin of a symbol.
  pin.x = -0.5 - static_cast<double>(index);
  pin.y = -0.5;
  pin.angle = 0;
  pin.length = 0;
}

// Sets position and look only; number, name and electrical type are left to the caller.
void SetPinGeometry(LibPin& pin, const design::SymbolPin& from) {
  const design::Point connection = PinConnection(from);
  pin.x = connection.x;
  pin.y = connection.y;
  pin.angle = PinAngle(from);
  pin.length = from.length;
  pin.style = PinStyleOf(from.outsideEdge, from.insideEdge);
  pin.placed = true;
}

// The flags hold for the whole symbol, so a single drawn pin that shows its name keeps names
// visible for all. With no drawn pins none_of would be true and hide both, hence the early return.
void SetPinDisplay(LibSymbol& symbol, const std::vector<const design::SymbolPin*>& shown) {
  if (shown.empty()) return;
  symbol.hidePinNames = std::none_of(shown.begin(), shown.end(),
                                     [](const design::SymbolPin* p) { return p->showName; });
  symbol.hidePinNumbers = std::none_of(
      shown.begin(), shown.end(), [](const design::SymbolPin* p) { return p->showDesignator; });
}

// KiCad writes an unnamed pin as "~".
std::string PinName(Transcoder& strings, std::string_view name) {
  return name.empty() ? std::string("~") : strings(name);
}

void AddAttributes(LibSymbol& symbol, const std::vector<design::Attribute>& attributes,
                   Transcoder& strings) {
  for (const auto& attr : attributes) {
    // Reference and value are filled in by FromComponent from the component itself, so these
    // attributes would only duplicate them.
    if (attr.name == "RefDes" || attr.name == "Type" || attr.name == "Value" || attr.name.empty()) {
      continue;
    }
    if (attr.name == "Description") {
      symbol.description = strings(attr.value);
      continue;
    }
    const std::string name = strings(attr.name);
    // Compared after transcoding, as the names will stand in the file. The first of several equal
    // names is kept, and names KiCad reserves for its own fields are dropped.
    const bool taken = std::any_of(symbol.properties.begin(), symbol.properties.end(),
                                   [&](const LibProperty& p) { return p.name == name; });
    if (taken || name == "Reference" || name == "Footprint" || name == "Datasheet") continue;
    symbol.properties.push_back(
        {name, strings(attr.value), attr.placement, attr.hasPlacement && attr.placement.visible});
  }
}

// A pin that no symbol definition places, whose name and type wait for the
// net the netlist gives it: units[unit].pins[at] of a symbol, pins[pin] of its component.
struct HiddenPin {
  std::size_t unit = 0;
  std::size_t at = 0;
  std::size_t pin = 0;
};

// Every unit's pins are reported as lost, not those of one unit alone.
constexpr std::size_t kEveryUnit = static_cast<std::size_t>(-1);

// Appends `"NUMBER" (DETAIL)` to a list of pins, a comma before all but the first.
void AppendPin(std::string& list, const design::ComponentPin& pin, const std::string& detail) {
  if (!list.empty()) list += ", ";
  list += '"';
  list += pin.number;
  list += "\" (";
  list += detail;
  list += ')';
}

// The symbol of a component, its hidden pins taken as joined to no net and
// listed in hidden. warnings: what to warn about the component, in order: the
// pins hidden though P-CAD places them are those of a part the symbol lacks
// and those that a unit's drawing has no pin for, of every unit, or of
// reportedUnit alone (a variant: the rest are the component's own). Part 0
// holds the pins that no symbol shows (hidden power pins): hidden without a word.
LibSymbol FromComponent(const design::Component& component, const DefinitionIndex& definitions,
                        Transcoder& strings, std::vector<std::string>& warnings,
                        std::vector<HiddenPin>& hidden, std::size_t reportedUnit = kEveryUnit) {
  LibSymbol symbol;
  symbol.fromComponent = true;
  symbol.reference = strings(component.refDesPrefix.empty() ? "U" : component.refDesPrefix);
  symbol.value = strings(component.originalName);
  symbol.footprint = strings(component.patternName);
  symbol.power = EqualsIgnoringCase(component.compType, "power");
  AddAttributes(symbol, component.attributes, strings);
  const auto where = [&] { return "library/compDef \"" + component.name + "\""; };
  if (component.numParts < 1) {
    warnings.push_back(where() + ": no parts; written as a symbol of one undrawn unit");
  }
  // More parts than any package has pins is a broken header, not a design.
  constexpr std::int32_t kMostParts = 4096;
  if (component.numParts > kMostParts) {
    warnings.push_back(where() + ": " + std::to_string(component.numParts) +
                       " parts; only the first " + std::to_string(kMostParts) + " are written");
  }
  const std::size_t units = static_cast<std::size_t>(std::clamp(component.numParts, 1, kMostParts));
  symbol.units.resize(units);
  std::vector<const design::SymbolPin*> shown;
  for (std::size_t u = 0; u < units; ++u) {
    if (u < component.symbolNames.size() && !component.symbolNames[u].empty()) {
      symbol.units[u].drawing = definitions.Find(component.symbolNames[u]);
      if (!symbol.units[u].drawing) {
        warnings.push_back(where() + ": part " + std::to_string(u + 1) + ": symbol definition \"" +
                           component.symbolNames[u] + "\" not found; the part is not drawn");
      }
    }
  }
  symbol.referencePlacement = FindAttribute(symbol.units[0].drawing, {"RefDes"});
  symbol.valuePlacement = FindAttribute(symbol.units[0].drawing, {"Type", "Value"});
  std::size_t unplacedCount = 0;
  // The lost pins, listed for the warnings.
  std::string outside;
  std::string unplaced;
  // The pins of each unit's drawing by number (the first of a number), made
  // for the drawings with pins enough that a search of each would cost more.
  constexpr std::size_t kSearchedPins = 8;
  std::vector<ViewMap<const design::SymbolPin*>> pinsByNumber(units);
  const auto findPin = [&](std::size_t u, std::string_view number) -> const design::SymbolPin* {
    const std::vector<design::SymbolPin>& pins = symbol.units[u].drawing->pins;
    if (pins.size() <= kSearchedPins) {
      for (const auto& candidate : pins) {
        if (candidate.pinNum == number) return &candidate;
      }
      return nullptr;
    }
    ViewMap<const design::SymbolPin*>& byNumber = pinsByNumber[u];
    if (byNumber.Size() == 0) {
      byNumber = ViewMap<const design::SymbolPin*>(pins.size());
      for (const auto& candidate : pins) byNumber.TryEmplace(candidate.pinNum, &candidate);
    }
    const design::SymbolPin* const* found = byNumber.Find(number);
    return found ? *found : nullptr;
  };
  for (std::size_t k = 0; k < component.pins.size(); ++k) {
    const design::ComponentPin& pin = component.pins[k];
    LibPin lib;
    lib.number = strings(pin.number);
    lib.name = PinName(strings, pin.name);
    lib.type = PinTypeOf(pin.type);
    const bool inRange = pin.part >= 1 && static_cast<std::size_t>(pin.part) <= units;
    const std::size_t u = inRange ? static_cast<std::size_t>(pin.part - 1) : 0;
    LibUnit& unit = symbol.units[u];
    const design::SymbolPin* placed = nullptr;
    if (inRange && unit.drawing)
      placed = findPin(static_cast<std::size_t>(pin.part - 1), pin.symPinNum);
    if (!placed && pin.part != 0 && !inRange && reportedUnit == kEveryUnit) {
      AppendPin(outside, pin, "part " + std::to_string(pin.part));
    } else if (!placed && inRange && unit.drawing &&
               (reportedUnit == kEveryUnit || reportedUnit == u)) {
      AppendPin(
          unplaced, pin,
          (pin.symPinNum.empty() ? std::string("no symPinNum") : "symPinNum " + pin.symPinNum) +
              " of part " + std::to_string(pin.part));
    }
    if (placed) {
      SetPinGeometry(lib, *placed);
      if (pin.name.empty()) lib.name = PinName(strings, placed->name);
      shown.push_back(placed);
    } else {
      PlaceUnplaced(lib, unplacedCount++);
      // Unconnected: as a hidden power input it would join a net by its name.
      // JoinHiddenPins names it after its net, if it has one.
      if (std::string_view(lib.type) == "power_in") lib.type = "passive";
      hidden.push_back({u, unit.pins.size(), k});
    }
    unit.pins.push_back(std::move(lib));
  }
  if (!outside.empty()) {
    warnings.push_back(where() + ": compPin " + outside + ": the part number is outside 1 to " +
                       std::to_string(units) + "; the KiCad 8 symbol hides them in unit 1");
  }
  if (!unplaced.empty()) {
    std::string variant;
    if (reportedUnit != kEveryUnit) {
      variant = ": part " + std::to_string(reportedUnit + 1) + " drawn as symbol definition \"" +
                component.symbolNames[reportedUnit] + "\" for a placed symbol";
    }
    warnings.push_back(where() + variant + ": compPin " + unplaced +
                       ": no pin of that number in the part's symbol definition; the KiCad 8 "
                       "symbol hides them");
  }
  SetPinDisplay(symbol, shown);
  if (symbol.power) {
    // A power symbol names its net by its value, through one hidden power input.
    for (LibUnit& unit : symbol.units) {
      for (LibPin& pin : unit.pins) {
        pin.type = "power_in";
        pin.hidden = true;
      }
    }
  }
  return symbol;
}

// The symbols of a component: its own at symbols[0], then a copy per alias
// with the alias as value at symbols[1], ..., all unnamed; the hidden pins and
// warnings as FromComponent gives them.
void MakeComponentSymbols(const design::Component& component, const DefinitionIndex& definitions,
                          Transcoder& strings, LibSymbol* symbols,
                          std::vector<std::string>& warnings, std::vector<HiddenPin>& hidden) {
  symbols[0] = FromComponent(component, definitions, strings, warnings, hidden);
  for (std::size_t a = 0; a < component.aliases.size(); ++a) {
    LibSymbol& copy = symbols[a + 1] = symbols[0];
    copy.value = strings(component.aliases[a]);
  }
}

// The nets that symbol's hidden power pins join by name, added to nets.
void AddHiddenPowerNets(const LibSymbol& symbol, std::unordered_set<std::string>& nets) {
  for (const LibUnit& unit : symbol.units) {
    for (const LibPin& pin : unit.pins) {
      if (pin.hidden && std::string_view(pin.type) == "power_in") nets.insert(pin.name);
    }
  }
}

// The hidden pins of the symbols made from one component (the copies for its
// aliases or a variant of it): symbols[first, last] all list them in hidden.
struct HiddenPins {
  std::size_t component = 0;
  std::size_t first = 0;
  std::size_t last = 0;
  std::vector<HiddenPin> pins;
};

// Names each hidden pin after the one net the netlist gives its component's
// pin on every instance, as a hidden power input; a pin of no net, or of
// several, stays as FromComponent left it. Only the listed pins' nodes are
// looked at, so that a design without hidden pins costs nothing here.
void JoinHiddenPins(const design::Design& design, const std::vector<HiddenPins>& lists,
                    std::vector<LibSymbol>& symbols, Transcoder& strings) {
  std::size_t count = 0;
  for (const HiddenPins& list : lists) count += list.pins.size();
  if (count == 0 || design.nets.empty()) return;
  static const std::string kSeveral;
  PinMap<const std::string*> nets(count);  // (component, pin) -> net
  ViewMap<char> numbers(count);
  // A key's parts are compared as one text "COMPONENT\nPIN": without a line
  // feed in any key, a node can only match one of the same pin number.
  bool exact = true;
  for (const HiddenPins& list : lists) {
    const design::Component& component = design.components[list.component];
    for (const HiddenPin& hidden : list.pins) {
      const std::string& number = component.pins[hidden.pin].number;
      nets.TryEmplace({component.name, number}, nullptr);
      numbers.TryEmplace(number, 0);
      exact = exact && component.name.find('\n') == std::string::npos &&
              number.find('\n') == std::string::npos;
    }
  }
  std::optional<ViewMap<std::string_view>> componentOfRef;
  for (const auto& net : design.nets) {
    for (const auto& [ref, pin] : net.nodes) {
      if (exact && !numbers.Find(pin)) continue;
      if (!componentOfRef) {
        componentOfRef.emplace(design.instances.size());
        for (const auto& instance : design.instances) {
          *componentOfRef->TryEmplace(instance.refDes, instance.compRef).first = instance.compRef;
        }
      }
      const std::string_view* component = componentOfRef->Find(ref);
      if (!component) continue;
      const std::string** held = nets.Find({*component, pin});
      if (!held) continue;
      if (!*held) {
        *held = &net.name;
      } else if (**held != net.name) {
        *held = &kSeveral;
      }
    }
  }
  for (const HiddenPins& list : lists) {
    const design::Component& component = design.components[list.component];
    for (const HiddenPin& hidden : list.pins) {
      const std::string* const* net =
          nets.Find({component.name, component.pins[hidden.pin].number});
      if (!*net || (*net)->empty()) continue;
      const std::string name = strings(**net);
      for (std::size_t i = list.first; i <= list.last; ++i) {
        LibPin& pin = symbols[i].units[hidden.unit].pins[hidden.at];
        pin.name = name;
        pin.type = "power_in";
      }
    }
  }
}

// Gives a symbol of one unit with pin numbers taken from the designators. fromComponent stays
// unset, and the caller supplies the unique name.
LibSymbol FromDefinition(const design::SymbolDefinition& def, Transcoder& strings) {
  LibSymbol symbol;
  symbol.reference = "U";
  symbol.value = strings(def.originalName);
  symbol.units.resize(1);
  symbol.units[0].drawing = &def;
  symbol.referencePlacement = FindAttribute(&def, {"RefDes"});
  symbol.valuePlacement = FindAttribute(&def, {"Type", "Value"});
  std::vector<const design::SymbolPin*> shown;
  for (const auto& pin : def.pins) {
    LibPin lib;
    lib.number = strings(pin.designator);
    lib.name = PinName(strings, pin.name);
    SetPinGeometry(lib, pin);
    symbol.units[0].pins.push_back(std::move(lib));
    shown.push_back(&pin);
  }
  SetPinDisplay(symbol, shown);
  return symbol;
}

// placeOf[ci]: where component ci's symbol goes in the table, its aliases'
// copies after it; placeOf[count] the table's size.
std::vector<std::size_t> PlacesOfComponents(const design::Design& design) {
  const std::size_t count = design.components.size();
  std::vector<std::size_t> placeOf(count + 1, 0);
  for (std::size_t ci = 0; ci < count; ++ci) {
    placeOf[ci + 1] = placeOf[ci] + 1 + design.components[ci].aliases.size();
  }
  return placeOf;
}

// work(ci, part) for each of count components, in runs on the pool's threads,
// each run with a transcoder of its own whose loss strings takes on; the first
// exception of a run is thrown once all runs have ended.
template <typename Work>
void ForEachComponent(WorkerPool& pool, std::size_t count, Transcoder& strings, const Work& work) {
  const std::size_t runs = (count + kComponentsPerRun - 1) / kComponentsPerRun;
  std::vector<std::exception_ptr> failures(runs);
  pool.Run(runs, [&](std::size_t run) {
    try {
      Transcoder part(strings.Encoding());
      for (std::size_t ci = run * kComponentsPerRun;
           ci < std::min(count, (run + 1) * kComponentsPerRun); ++ci) {
        work(ci, part);
      }
      strings.Absorb(part);
    } catch (...) {
      failures[run] = std::current_exception();
    }
  });
  for (const auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace

// Exact names and the "passive" prefix are tested before the loose tri-state search, so "Passive3"
// is passive although it contains a 3, while "3-State" becomes tri_state. An unknown or empty type
// gives "unspecified". The results are string literals and stay valid for the whole run.
const char* PinTypeOf(std::string_view pcadType) {
  char buffer[32];
  std::string spill;
  const std::string_view type = LowerIn(pcadType, buffer, spill);
  if (type == "input") return "input";
  if (type == "output") return "output";
  if (type == "bidirectional") return "bidirectional";
  if (type == "power") return "power_in";
  if (type == "passive" || type == "pasive" || type.rfind("passive", 0) == 0) return "passive";
  if (type.find('3') != std::string_view::npos || type.find("tri") != std::string_view::npos ||
      type.find("three") != std::string_view::npos) {
    return "tri_state";
  }
  if (type == "openl" || type == "open-l" || type == "open_l" || type == "opencollector") {
    return "open_collector";
  }
  if (type == "openh" || type == "open-h" || type == "open_h" || type == "openemitter") {
    return "open_emitter";
  }
  return "unspecified";
}

const char* PinStyleOf(std::string_view outsideEdge, std::string_view insideEdge) {
  const bool dot = EqualsIgnoringCase(outsideEdge, "dot");
  const bool clock = EqualsIgnoringCase(insideEdge, "clock");
  // The combination has to be tested first, or a pin with both marks would lose its clock.
  if (dot && clock) return "inverted_clock";
  if (dot) return "inverted";
  if (clock) return "clock";
  return "line";
}

// Replacing byte by byte keeps UTF-8 intact, since the bytes of multi-byte characters are all 0x80
// or above. "74/LS:00" becomes "74_LS_00". Different names can become equal this way, so
// BuildSymbolTable passes the results through UniqueNames.
std::string SymbolNameOf(std::string_view utf8) {
  std::string name(utf8);
  for (char& ch : name) {
    if (ch == ':' || ch == '/' || static_cast<unsigned char>(ch) < 0x20) ch = '_';
  }
  return name.empty() ? std::string("_") : name;
}

SymbolTable BuildSymbolTable(const design::Design& design, Transcoder& strings,
                             pcad::Diagnostics& diagnostics, unsigned threads) {
  // Threads only for components enough to share out.
  WorkerPool pool(design.components.size() > kComponentsPerRun ? threads : 1);
  return BuildSymbolTable(design, strings, diagnostics, pool);
}

SymbolTable BuildSymbolTable(const design::Design& design, Transcoder& strings,
                             pcad::Diagnostics& diagnostics, WorkerPool& pool) {
  SymbolTable table;
  const DefinitionIndex definitions(design);
  UniqueNames names;
  ViewMap<std::size_t> byComponent;
  // The component of each symbol made from one (aliases included).
  std::vector<std::size_t> componentOf;
  std::map<std::tuple<std::size_t, int, const design::SymbolDefinition*>, std::size_t> variants;
  // The components' symbols, made on the threads in runs at their places in
  // the table (each followed by the copies standing for its aliases, their
  // values set), then named in order.
  const std::size_t count = design.components.size();
  const std::vector<std::size_t> placeOf = PlacesOfComponents(design);
  table.symbols.resize(placeOf[count]);
  std::vector<std::vector<std::string>> warnings(count);
  std::vector<HiddenPins> hidden(count);
  std::vector<std::unordered_set<std::string>> hiddenNets(count);
  ForEachComponent(pool, count, strings, [&](std::size_t ci, Transcoder& part) {
    hidden[ci].component = ci;
    hidden[ci].first = placeOf[ci];
    hidden[ci].last = placeOf[ci + 1] - 1;
    MakeComponentSymbols(design.components[ci], definitions, part, &table.symbols[placeOf[ci]],
                         warnings[ci], hidden[ci].pins);
    // Nets found for hidden pins change them: theirs are added once found.
    if (hidden[ci].pins.empty() || design.nets.empty()) {
      AddHiddenPowerNets(table.symbols[placeOf[ci]], hiddenNets[ci]);
    }
    for (std::size_t i = placeOf[ci]; i < placeOf[ci + 1]; ++i) {
      table.symbols[i].name = SymbolNameOf(table.symbols[i].value);
    }
  });
  const std::size_t made = table.symbols.size();
  // Components are looked up by name only for placed symbols (none in a library).
  const bool placed =
      std::any_of(design.sheets.begin(), design.sheets.end(),
                  [](const design::Sheet& sheet) { return !sheet.symbols.empty(); });
  if (placed) {
    byComponent = ViewMap<std::size_t>(2 * count);
    componentOf.reserve(made);
  }
  for (std::size_t ci = 0; ci < count; ++ci) {
    const design::Component& component = design.components[ci];
    for (const std::string& warning : warnings[ci]) diagnostics.Warning(warning);
    if (placed) {
      byComponent.TryEmplace(component.name, placeOf[ci]);
      byComponent.TryEmplace(component.originalName, placeOf[ci]);
      componentOf.insert(componentOf.end(), placeOf[ci + 1] - placeOf[ci], ci);
    }
    // The names made on the threads, told apart in order.
    for (std::size_t i = placeOf[ci]; i < placeOf[ci + 1]; ++i) {
      table.symbols[i].name = names.Take(std::move(table.symbols[i].name));
    }
  }

  ViewMap<const design::ComponentInstance*>& instances = table.instances;
  if (placed) {
    instances = ViewMap<const design::ComponentInstance*>(design.instances.size());
    for (const auto& instance : design.instances) {
      *instances.TryEmplace(instance.refDes, &instance).first = &instance;
    }
  }
  std::unordered_map<const design::SymbolDefinition*, std::size_t> byDefinition;
  // The definitions warned about as placed without a component.
  std::unordered_set<const design::SymbolDefinition*> withoutComponent;
  std::unordered_map<std::string_view, std::size_t> emptyBoxes;
  // Placed symbols come in runs of one component and one definition: the
  // last lookups are kept.
  const design::ComponentInstance* lastInstance = nullptr;
  const std::size_t* lastComponent = nullptr;
  std::string_view lastRef;
  const design::SymbolDefinition* lastShown = nullptr;
  const auto definitionOf = [&](const std::string& symbolRef) {
    if (symbolRef != lastRef || lastRef.data() == nullptr) {
      lastRef = symbolRef;
      lastShown = definitions.Find(symbolRef);
    }
    return lastShown;
  };
  for (const auto& sheet : design.sheets) {
    auto& links = table.placed.emplace_back();
    links.reserve(sheet.symbols.size());
    for (const auto& placed : sheet.symbols) {
      PlacedLink link;
      link.unit = std::max(placed.part, 1);
      const design::ComponentInstance* const* instance = instances.Find(placed.refDes);
      const design::ComponentInstance* inst = instance ? *instance : nullptr;
      const std::size_t* component = nullptr;
      if (inst && lastInstance && inst->compRef == lastInstance->compRef &&
          inst->originalName == lastInstance->originalName) {
        component = lastComponent;
      } else if (inst) {
        component = byComponent.Find(inst->compRef);
        if (!component) component = byComponent.Find(inst->originalName);
        lastInstance = inst;
        lastComponent = component;
      }
      // A part the component lacks is shown as a symbol without a component.
      const bool partOutside =
          component && static_cast<std::size_t>(link.unit) > table.symbols[*component].units.size();
      if (component && !partOutside) {
        link.symbol = *component;
        // A placed symbol may show its part with another symbol definition
        // than the component attaches (a mirrored variant, say): that
        // drawing goes into a variant of the component's symbol.
        const design::SymbolDefinition* shown = definitionOf(placed.symbolRef);
        const LibUnit& unit =
            table.symbols[link.symbol].units[static_cast<std::size_t>(link.unit - 1)];
        if (shown && unit.drawing && shown != unit.drawing) {
          const std::size_t componentIndex = componentOf[*component];
          const auto key = std::tuple{componentIndex, link.unit, shown};
          auto [it, added] = variants.emplace(key, table.symbols.size());
          if (added) {
            design::Component copy = design.components[componentIndex];
            copy.symbolNames[static_cast<std::size_t>(link.unit - 1)] = shown->name;
            std::vector<std::string> variantWarnings;
            HiddenPins& variantHidden = hidden.emplace_back();
            variantHidden.component = componentIndex;
            variantHidden.first = variantHidden.last = table.symbols.size();
            LibSymbol variant =
                FromComponent(copy, definitions, strings, variantWarnings, variantHidden.pins,
                              static_cast<std::size_t>(link.unit - 1));
            for (const std::string& warning : variantWarnings) diagnostics.Warning(warning);
            variant.fromComponent = false;
            variant.name =
                names.Take(SymbolNameOf(strings(copy.originalName + "_" + shown->originalName)));
            table.symbols.push_back(std::move(variant));
          }
          link.symbol = it->second;
        }
        links.push_back(link);
        continue;
      }
      link.unit = 1;
      const design::SymbolDefinition* def = definitionOf(placed.symbolRef);
      if (partOutside) {
        diagnostics.Warning(
            "schematicDesign/sheet \"" + sheet.name + "\"/symbol \"" + placed.refDes + "\": part " +
            std::to_string(placed.part) + " is outside 1 to " +
            std::to_string(table.symbols[*component].units.size()) + ", the parts of component \"" +
            design.components[componentOf[*component]].name + "\"" +
            (def ? "; its symbol is built from the symbol definition" : ""));
      }
      if (def) {
        auto [it, added] = byDefinition.emplace(def, table.symbols.size());
        if (!partOutside && withoutComponent.insert(def).second) {
          diagnostics.Warning("library/symbolDef \"" + def->name +
                              "\": placed without a component definition; its symbol is built "
                              "from the symbol definition");
        }
        if (added) {
          LibSymbol symbol = FromDefinition(*def, strings);
          symbol.name = names.Take(SymbolNameOf(strings(def->originalName)));
          table.symbols.push_back(std::move(symbol));
        }
        link.symbol = it->second;
        links.push_back(link);
        continue;
      }
      auto [it, added] = emptyBoxes.emplace(placed.symbolRef, table.symbols.size());
      if (added) {
        diagnostics.Warning("schematicDesign/sheet \"" + sheet.name + "\"/symbol \"" +
                            placed.refDes + "\": symbol definition \"" + placed.symbolRef +
                            "\" not found; drawn as an empty box");
        LibSymbol box;
        box.reference = "U";
        box.value = strings(placed.symbolRef);
        box.units.resize(1);
        box.emptyBox = true;
        box.name = names.Take(SymbolNameOf(box.value));
        table.symbols.push_back(std::move(box));
      }
      link.symbol = it->second;
      links.push_back(link);
    }
  }
  JoinHiddenPins(design, hidden, table.symbols, strings);
  // The components' own nets were found on the threads (their aliases have
  // the same pins), but for those with hidden pins joined just now.
  for (const auto& nets : hiddenNets) table.hiddenPinNets.insert(nets.begin(), nets.end());
  if (!design.nets.empty()) {
    for (std::size_t ci = 0; ci < count; ++ci) {
      if (!hidden[ci].pins.empty()) {
        AddHiddenPowerNets(table.symbols[placeOf[ci]], table.hiddenPinNets);
      }
    }
  }
  for (std::size_t i = made; i < table.symbols.size(); ++i) {
    AddHiddenPowerNets(table.symbols[i], table.hiddenPinNets);
  }
  return table;
}

ComponentSymbols::ComponentSymbols(const design::Design& design, Transcoder& strings,
                                   WorkerPool& pool)
    : mDesign(design), mDefinitions(std::make_unique<const DefinitionIndex>(design)) {
  const std::size_t count = design.components.size();
  mPlaceOf = PlacesOfComponents(design);
  // The values' names made on the threads, as the symbols' values would
  // give them, then told apart in order.
  mNames.resize(mPlaceOf[count]);
  ForEachComponent(pool, count, strings, [&](std::size_t ci, Transcoder& part) {
    const design::Component& component = design.components[ci];
    std::size_t at = mPlaceOf[ci];
    mNames[at] = SymbolNameOf(part(component.originalName));
    for (const auto& alias : component.aliases) mNames[++at] = SymbolNameOf(part(alias));
  });
  MakeUnique(mNames);
}

ComponentSymbols::~ComponentSymbols() = default;

bool ComponentSymbols::Fits(const design::Design& design) {
  return design.nets.empty() &&
         std::all_of(design.sheets.begin(), design.sheets.end(),
                     [](const design::Sheet& sheet) { return sheet.symbols.empty(); });
}

void ComponentSymbols::Make(std::size_t ci, Transcoder& strings, std::vector<LibSymbol>& symbols,
                            std::vector<std::string>& warnings) const {
  const std::size_t first = symbols.size();
  symbols.resize(first + mPlaceOf[ci + 1] - mPlaceOf[ci]);
  // Without a netlist, hidden pins stay as FromComponent leaves them.
  std::vector<HiddenPin> hidden;
  MakeComponentSymbols(mDesign.components[ci], *mDefinitions, strings, &symbols[first], warnings,
                       hidden);
  for (std::size_t i = first; i < symbols.size(); ++i) {
    symbols[i].name = mNames[mPlaceOf[ci] + (i - first)];
  }
}

void ReleaseSymbols(SymbolTable& table, WorkerPool& pool) {
  const std::size_t count = table.symbols.size();
  const std::size_t runs = (count + kComponentsPerRun - 1) / kComponentsPerRun;
  pool.Run(runs, [&](std::size_t run) {
    for (std::size_t i = run * kComponentsPerRun;
         i < std::min(count, (run + 1) * kComponentsPerRun); ++i) {
      // Moved out whole, its memory is freed here, on this thread.
      const LibSymbol gone = std::move(table.symbols[i]);
    }
  });
  table.symbols.clear();
}

}  // namespace velmora::kicad::schematic
