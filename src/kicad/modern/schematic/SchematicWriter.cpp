/*
 * Turns a schematic design into the text of KiCad schematic files. IndexSchematic comes first: it
 * ties symbol pins to nets, decides which nets need global labels and fixes the page size, and the
 * writers below only read its result. For each file a WriteSchematicFile overload picks the sheets
 * and threads, then WriteFile emits the header, library symbols, sheet items and, in the root file
 * of a design with several sheets, the sheet boxes. Items are described as sections, cut into runs
 * when there is a pool. An item's uuid follows from its sheet's path, its kind and its number, so
 * runs need nothing from each other.
 */
#include "kicad/modern/schematic/SchematicWriter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <optional>
#include <unordered_set>

#include "kicad/modern/PieceWriter.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/schematic/Connectivity.h"
#include "kicad/modern/schematic/Drawing.h"
#include "kicad/modern/schematic/SymbolWriter.h"

namespace velmora::kicad::schematic {

namespace {

struct Paper {
  const char* name;
  double width;
  double height;
};

// KiCad's page sizes in mm, landscape.
constexpr Paper kPapers[] = {{"A4", 297, 210},    {"A3", 420, 297},    {"A2", 594, 420},
                             {"A1", 841, 594},    {"A0", 1189, 841},   {"A", 279.4, 215.9},
                             {"B", 431.8, 279.4}, {"C", 558.8, 431.8}, {"D", 863.6, 558.8},
                             {"E", 1117.6, 863.6}};

// The page: the workspace's size, under its KiCad name when it has one.
void WritePaper(SExprWriter& w, double widthMils, double heightMils) {
  const double width = Mm(widthMils);
  const double height = Mm(heightMils);
  for (const Paper& paper : kPapers) {
    if (std::fabs(paper.width - width) < 0.5 && std::fabs(paper.height - height) < 0.5) {
      w.ListString("paper", paper.name);
      return;
    }
  }
  w.Open("paper").String("User").Number(width, 2).Number(height, 2).Close();
}

// Four known fields go to KiCad tokens of their own, and the others become numbered comments of
// the form "name: value" in the design's order. A design without title fields gets no block at
// all.
void WriteTitleBlock(SExprWriter& w, const design::Design& design, Transcoder& strings) {
  if (design.titleFields.empty()) return;
  w.Open("title_block");
  int comment = 0;
  // The first field of a name wins. The pointer leads into the design, and null means the field is
  // absent, in which case its token is left out.
  const auto field = [&](std::string_view name) -> const std::string* {
    for (const auto& [n, v] : design.titleFields) {
      if (n == name) return &v;
    }
    return nullptr;
  };
  for (const auto& [token, name] :
       {std::pair{"title", "Title"}, std::pair{"date", "Date"}, std::pair{"rev", "Revision"},
        std::pair{"company", "Company Name"}}) {
    if (const std::string* value = field(name)) w.ListString(token, strings(*value));
  }
  for (const auto& [n, v] : design.titleFields) {
    if (n == "Title" || n == "Date" || n == "Revision" || n == "Company Name") continue;
    // Comments are numbered 1 to 9 and the fields beyond that are dropped: with twelve extra
    // fields, the first nine are written and the loop ends at the tenth.
    if (++comment > 9) break;
    w.Open("comment").Int(comment).String(strings(n + ": " + v)).Close();
  }
  w.Close();
}

// raw as UTF-8: raw itself when it is ASCII, else its transcoded form kept in store.
std::string_view Utf8View(Transcoder& strings, std::string_view raw,
                          std::deque<std::string>& store) {
  for (const char ch : raw) {
    if (static_cast<unsigned char>(ch) >= 0x80) return store.emplace_back(strings(raw));
  }
  return raw;
}

// The connection points of placed symbols [begin, end) of a sheet, with their
// nets, appended to pins; the UTF-8 forms of references kept in texts.
void AppendPins(const design::Sheet& sheet, const std::vector<PlacedLink>& links,
                const SymbolTable& table, const SchematicIndex& index, std::size_t begin,
                std::size_t end, Transcoder& strings, std::deque<std::string>& texts,
                std::vector<SheetPin>& pins) {
  // links runs parallel to the sheet's symbols, so links[i] describes symbols[i].
  for (std::size_t i = begin; i < end; ++i) {
    const design::PlacedSymbol& placed = sheet.symbols[i];
    const LibSymbol& symbol = table.symbols[links[i].symbol];
    // Units are numbered from 1, while the vector counts from 0: unit 1 is units[0].
    const LibUnit& unit = symbol.units[static_cast<std::size_t>(links[i].unit - 1)];
    const Orientation o = OrientationOf(placed);
    const std::string_view ref = Utf8View(strings, placed.refDes, texts);
    for (const LibPin& pin : unit.pins) {
      if (!pin.placed) continue;
      // The definition's pin position is rounded to whole design units before it is turned and
      // moved, so that the result is an integer point that can be compared exactly with other
      // points of the sheet.
      const design::Point local{static_cast<std::int32_t>(std::lround(pin.x)),
                                static_cast<std::int32_t>(std::lround(pin.y))};
      SheetPin sp;
      sp.at = PlaceOnSheet(placed, o, local);
      // The lookup needs the reference in UTF-8, since IndexSchematic builds its keys in that
      // form. A pin that no net lists is still appended, without a net, so its position remains
      // known.
      if (const std::uint32_t* net = index.netOfPin.Find({ref, pin.number})) {
        sp.net = index.netNames[*net];
        sp.netIndex = *net;
      }
      sp.power = symbol.power;
      pins.push_back(sp);
    }
  }
}

// Placed symbols per run when their pins are placed on several threads.
constexpr std::size_t kPinSymbolsPerRun = 256;

// The connection points of a sheet's placed symbols, with their nets; in
// runs on the threads of pool when there is one, the same for any count.
std::vector<SheetPin> SheetPins(const design::Sheet& sheet, const std::vector<PlacedLink>& links,
                                const SymbolTable& table, SchematicIndex& index,
                                Transcoder& strings, WorkerPool* pool) {
  std::vector<SheetPin> pins;
  const std::size_t count = sheet.symbols.size();
  // Rounded up: 600 symbols make (600 + 255) / 256 = 3 runs, of 256, 256 and 88 symbols. An empty
  // sheet makes 0 runs and takes the single-threaded path, which returns no pins.
  const std::size_t runs = (count + kPinSymbolsPerRun - 1) / kPinSymbolsPerRun;
  if (!pool || runs < 2) {
    AppendPins(sheet, links, table, index, 0, count, strings, index.texts.emplace_back(), pins);
    return pins;
  }
  // Everything a run writes lives in its own Run, so the threads share only data they read. The
  // transcoder is made inside the run, hence the optional.
  struct Run {
    std::vector<SheetPin> pins;
    std::deque<std::string> texts;
    std::exception_ptr failure;
    std::optional<Transcoder> strings;
  };
  std::vector<Run> parts(runs);
  pool->Run(runs, [&](std::size_t r) {
    Run& part = parts[r];
    // A failure is kept with its run and rethrown on the calling thread once the pool is done,
    // rather than leaving the run's function. If several runs fail, the one with the lowest number
    // is reported.
    try {
      AppendPins(sheet, links, table, index, r * kPinSymbolsPerRun,
                 std::min(count, (r + 1) * kPinSymbolsPerRun),
                 part.strings.emplace(strings.Encoding()), part.texts, part.pins);
    } catch (...) {
      part.failure = std::current_exception();
    }
  });
  std::size_t total = 0;
  // All failures are checked before anything is merged, so neither the index nor the shared
  // transcoder receives part of a failed sheet.
  for (const Run& part : parts) {
    if (part.failure) std::rethrow_exception(part.failure);
    total += part.pins.size();
  }
  pins.reserve(total);
  // Merging in run order gives the pins the order of the sheet's symbols, as the single-threaded
  // path does, whichever thread finished first.
  for (Run& part : parts) {
    pins.insert(pins.end(), part.pins.begin(), part.pins.end());
    // Moved whole, the texts stay where the pins' views point.
    index.texts.push_back(std::move(part.texts));
    if (part.strings) strings.Absorb(*part.strings);
  }
  return pins;
}

}  // namespace

// The steps depend on each other: net names and the pin map must be complete before SheetPins
// looks pins up, and firstOfName before the sheets are scanned. Views made by Utf8View may point
// into the design's own strings, so the design has to stay alive and unchanged while the index is
// in use. The table must outlive it too, since the index keeps a pointer to its instances.
SchematicIndex IndexSchematic(const design::Design& design, const SymbolTable& table,
                              Transcoder& strings, WorkerPool* pool) {
  SchematicIndex index;
  std::deque<std::string>& texts = index.texts.emplace_back();
  std::size_t nodes = 0;
  for (const auto& net : design.nets) nodes += net.nodes.size();
  index.netNames.reserve(design.nets.size());
  for (const auto& net : design.nets) index.netNames.push_back(strings(net.name));
  index.netOfPin = PinMap<std::uint32_t>(nodes);
  for (std::size_t n = 0; n < design.nets.size(); ++n) {
    for (const auto& [ref, pin] : design.nets[n].nodes) {
      const RefPin key{Utf8View(strings, ref, texts), Utf8View(strings, pin, texts)};
      const auto [net, added] = index.netOfPin.TryEmplace(key, static_cast<std::uint32_t>(n));
      // A pin listed by two nets belongs to the later one, as the new index overwrites the old.
      if (!added) *net = static_cast<std::uint32_t>(n);
    }
  }
  index.instances = &table.instances;
  // Nets of hidden pins are global from the start, however many sheets they appear on.
  index.globalNets.insert(table.hiddenPinNets.begin(), table.hiddenPinNets.end());
  // A net on two sheets is labelled globally. The design's nets are tracked
  // by the first net of their name (pins know their net's index, and the
  // names compared are the compact net names, not the wires' own); names of
  // no net of the design, by name.
  constexpr std::uint32_t kNoSheet = UINT32_MAX;
  // Nets may share a name, and KiCad labels join by name, so such nets are counted as one. For
  // names GND, VCC, GND the array firstOfName becomes 0, 1, 0, and a sighting of net 2 is booked
  // under net 0.
  ViewMap<std::uint32_t> netOfName(design.nets.size());
  std::vector<std::uint32_t> firstOfName(design.nets.size());
  for (std::size_t n = 0; n < design.nets.size(); ++n) {
    firstOfName[n] = *netOfName.TryEmplace(index.netNames[n], static_cast<std::uint32_t>(n)).first;
  }
  std::vector<std::uint32_t> sheetOfNet(design.nets.size(), kNoSheet);
  std::vector<bool> globalNet(design.nets.size(), false);
  // Takes the index from firstOfName, not the net's own. The first sighting stores the sheet, a
  // further one on that sheet changes nothing, and one on another sheet makes the net global:
  // sightings on sheets 0, 0, 2 add the name at the third. The flag in globalNet spares later
  // sightings the insertion.
  const auto seenNet = [&](std::uint32_t first, std::size_t sheet) {
    std::uint32_t& at = sheetOfNet[first];
    if (at == kNoSheet) {
      at = static_cast<std::uint32_t>(sheet);
    } else if (at != sheet && !globalNet[first]) {
      globalNet[first] = true;
      index.globalNets.emplace(index.netNames[first]);
    }
  };
  ViewMap<std::size_t> sheetOfOther;
  // The path for nets known by name only, such as those of wires. Wires without a net are ignored,
  // as an empty name must not join unrelated wires across sheets.
  const auto seen = [&](std::string_view net, std::size_t sheet) {
    if (net.empty()) return;
    if (const std::uint32_t* first = netOfName.Find(net)) {
      seenNet(*first, sheet);
      return;
    }
    const auto [first, added] = sheetOfOther.TryEmplace(net, sheet);
    if (!added && *first != sheet && !index.globalNets.contains(net)) {
      index.globalNets.emplace(net);
    }
  };
  // Both maxima start at 0, so a sheet that lies wholly at negative coordinates does not shrink
  // the page below the margin added at the end.
  std::int32_t maxY = 0;
  std::int32_t maxX = 0;
  for (std::size_t s = 0; s < design.sheets.size(); ++s) {
    const design::Sheet& sheet = design.sheets[s];
    for (std::size_t i = 0; i < sheet.wires.size(); ++i) {
      const design::Wire& wire = sheet.wires[i];
      // Wires of one net often come in a row: the net is seen on this sheet already.
      if (i == 0 || wire.net != sheet.wires[i - 1].net) {
        seen(Utf8View(strings, wire.net, texts), s);
      }
      maxY = std::max({maxY, wire.segment.start.y, wire.segment.end.y});
      maxX = std::max({maxX, wire.segment.start.x, wire.segment.end.x});
    }
    for (const auto& port : sheet.ports) {
      const std::string_view net = Utf8View(strings, port.net, texts);
      // A port is written as a global label, so its net becomes global even when it is used on a
      // single sheet. Otherwise the net's other labels there would be local.
      if (!index.globalNets.contains(net)) index.globalNets.emplace(net);
    }
    // One entry is pushed per sheet, in sheet order, because WriteSheetItems later reads pins[s].
    // Wires were scanned before this, but the order does not matter to the outcome: sightings are
    // only compared by sheet.
    index.pins.push_back(SheetPins(sheet, table.placed[s], table, index, strings, pool));
    // Each net once per sheet (a pin without a net index has no net); bit 1:
    // seen, bit 2: joined across sheets by a power symbol.
    std::vector<std::uint8_t> done(index.netNames.size(), 0);
    for (const auto& pin : index.pins.back()) {
      if (pin.netIndex == SheetPin::kNoIndex) continue;
      std::uint8_t& state = done[pin.netIndex];
      if (!(state & 1)) {
        state |= 1;
        // The sighting goes to the first net of the name, while the done array stays indexed by
        // the pin's own net.
        if (!pin.net.empty()) seenNet(firstOfName[pin.netIndex], s);
      }
      // Power symbols join their net across sheets, as global labels do.
      if (pin.power && !(state & 2)) {
        state |= 2;
        if (!pin.net.empty() && !index.globalNets.contains(pin.net)) {
          index.globalNets.emplace(pin.net);
        }
      }
    }
    for (const auto& symbol : sheet.symbols) {
      maxY = std::max(maxY, symbol.at.y);
      maxX = std::max(maxX, symbol.at.x);
    }
  }
  // The workspace size counts when it is set. Otherwise the page reaches 1000 units past the
  // furthest wire end or symbol origin: a highest y of 7400 gives a top of 8400. Ports and
  // graphics do not count towards this. The top also serves as the origin of the frame that places
  // items on the page, so it must be the same for all parts of a file.
  index.top = design.workspaceHeight > 0 ? design.workspaceHeight : maxY + 1000.0;
  index.width = design.workspaceWidth > 0 ? design.workspaceWidth : maxX + 1000.0;
  return index;
}

namespace {

// The buffer holds exactly the 36 characters of a uuid with no terminating zero, so its length has
// to be passed along with it.
void WriteUuid(SExprWriter& w, const UuidSource::Series& series, std::uint64_t n) {
  char uuid[36];
  series.Write(uuid, n);
  w.ListString("uuid", std::string_view(uuid, sizeof uuid));
}

void WriteStroke(SExprWriter& w) {
  w.Open("stroke").ListNumber("width", 0).List("type", "default").Close();
}

void WritePoint(SExprWriter& w, const char* token, const Frame& f, design::Point p) {
  f.WritePoint(w, token, p);
}

// Only the start of the type is compared, so whatever follows the prefix has no effect on the
// shape. A type with none of the three prefixes is passive.
const char* PortShape(std::string_view type) {
  if (type.rfind("LeftAngle", 0) == 0) return "input";
  if (type.rfind("RightAngle", 0) == 0) return "output";
  if (type.rfind("BothAngle", 0) == 0) return "bidirectional";
  return "passive";
}

// A placed symbol's text runs to a kilobyte: runs of fewer than the other
// items', so that each wave of them stays small.
constexpr std::size_t kSymbolsPerRun = 64;

// What the item writers need for one file. It mostly holds references, so it must not outlive the
// call that made it. WriteSections makes a copy for its worker threads with another transcoder and
// no pool; an item writer must therefore use the context it is handed, not one captured outside,
// when it converts text.
struct SheetContext {
  const design::Design& design;
  const SymbolTable& table;
  const SchematicIndex& index;
  std::string_view name;
  const UuidSource& uuids;
  Transcoder& strings;
  Frame frame;
  std::string path;            // the instance path of the sheet's symbols
  WorkerPool* pool = nullptr;  // for the sheet's items; none: one thread
};

// The uuids of a sheet's items: kind n of the sheet at path is Of(path + "/kind", n).
struct SheetUuids {
  explicit SheetUuids(const SheetContext& c)
      : label(Of(c, "label")),
        port(Of(c, "port")),
        symbol(Of(c, "symbol")),
        wire(Of(c, "wire")),
        bus(Of(c, "bus")),
        junction(Of(c, "junction")),
        noConnect(Of(c, "no_connect")),
        busEntry(Of(c, "bus_entry")),
        graphic(Of(c, "graphic")) {}
  static UuidSource::Series Of(const SheetContext& c, std::string_view kind) {
    std::string key = c.path;
    key += '/';
    key += kind;
    return c.uuids.SeriesOf(key);
  }
  UuidSource::Series label, port, symbol, wire, bus, junction, noConnect, busEntry, graphic;
};

// Global labels carry a shape and a hidden Intersheetrefs property, local ones neither. A label
// taken from no drawn text has a null shown and passes a height of 0.
void WriteLabel(SExprWriter& w, const SheetContext& c, const NetLabel& label,
                const UuidSource::Series& uuids, std::uint64_t n) {
  const std::string text = c.strings(label.net);
  const double angle = label.vertical ? 90 : 0;
  if (label.global) {
    w.Open("global_label").String(text).List("shape", "passive");
  } else {
    w.Open("label").String(text);
  }
  w.Open("at").Number(c.frame.X(label.at.x), kDecimals).Number(c.frame.Y(label.at.y), kDecimals);
  w.Number(angle, 1).Close();
  const std::int32_t height = label.shown ? label.shown->height : 0;
  WriteEffects(w, height, {0, "left", label.global ? "" : "bottom"}, false);
  WriteUuid(w, uuids, n);
  if (label.global) {
    WriteProperty(w, "Intersheetrefs", "${INTERSHEET_REFS}", c.frame.X(label.at.x),
                  c.frame.Y(label.at.y), nullptr, true);
  }
  w.Close();
}

void WritePort(SExprWriter& w, const SheetContext& c, const design::Port& port,
               const UuidSource::Series& uuids, std::uint64_t n) {
  w.Open("global_label").String(c.strings(port.net)).List("shape", PortShape(port.type));
  // A port's flag runs from its connection point in the direction of its
  // rotation; flipped, the other way.
  double angle = Degrees(port.rotation);
  if (port.flipped) angle = std::fmod(angle + 180.0, 360.0);
  angle = std::fmod(std::round(angle / 90.0) * 90.0, 360.0);
  // KiCad's angle names the side the flag points away from.
  const double kicadAngle = std::fmod(angle + 180.0, 360.0);
  w.Open("at").Number(c.frame.X(port.at.x), kDecimals).Number(c.frame.Y(port.at.y), kDecimals);
  w.Number(kicadAngle, 1).Close();
  const bool towardsLeft = kicadAngle == 180;
  WriteEffects(w, 0, {0, towardsLeft ? "right" : "left", ""}, false);
  WriteUuid(w, uuids, n);
  WriteProperty(w, "Intersheetrefs", "${INTERSHEET_REFS}", c.frame.X(port.at.x),
                c.frame.Y(port.at.y), nullptr, true);
  w.Close();
}

// A field of a placed symbol: where the symbol's own attribute puts it
// (relative to the symbol), else where the symbol definition's does (turned
// with the symbol), else at the symbol's point.
struct FieldPlace {
  double x;
  double y;
  const design::Text* text;
  bool visible;
};

FieldPlace PlaceField(const SheetContext& c, const design::PlacedSymbol& placed,
                      const Orientation& o, const design::Attribute* own,
                      const design::Attribute* fromDefinition) {
  if (own && own->hasPlacement) {
    // The symbol's own placement is an offset on the sheet and is added as it is, without turning:
    // a symbol at (1000, 2000) with an offset of (50, 100) puts the field at (1050, 2100). The
    // definition's placement below is in the symbol's coordinates and needs PlaceOnSheet.
    return {c.frame.X(placed.at.x + own->placement.at.x),
            c.frame.Y(placed.at.y + own->placement.at.y), &own->placement, own->placement.visible};
  }
  if (fromDefinition) {
    const design::Point p = PlaceOnSheet(placed, o, fromDefinition->placement.at);
    return {c.frame.X(p.x), c.frame.Y(p.y), &fromDefinition->placement,
            !own || own->placement.visible || !own->hasPlacement};
  }
  return {c.frame.X(placed.at.x), c.frame.Y(placed.at.y), nullptr, true};
}

// Rotations are in tenths of a degree. A text at 900 on a symbol turned by 900 is written at 0,
// and KiCad's turning of the field brings it back to 900. The text is copied because the original
// belongs to the design or the symbol table.
void WriteField(SExprWriter& w, std::string_view name, std::string_view value,
                const FieldPlace& place, std::int32_t symbolRotation, bool hidden) {
  design::Text text = place.text ? *place.text : design::Text{};
  // KiCad turns a field with its symbol; P-CAD's angle is the text's own.
  text.rotation -= symbolRotation;
  WriteProperty(w, name, value, place.x, place.y, &text, hidden);
}

// Compares the design's untranscoded names and returns the first match, or null.
const design::Attribute* FindOwn(const design::PlacedSymbol& placed, std::string_view name) {
  for (const auto& attr : placed.attributes) {
    if (attr.name == name) return &attr;
  }
  return nullptr;
}

// Writes the symbol with its fields and its instance entry. The lib_id must be composed exactly as
// in WriteLibSymbols, or KiCad would not find the definition in the file.
void WritePlacedSymbol(SExprWriter& w, const SheetContext& c, const design::PlacedSymbol& placed,
                       const PlacedLink& link, const UuidSource::Series& uuids, std::uint64_t n) {
  const LibSymbol& symbol = c.table.symbols[link.symbol];
  const Orientation o = OrientationOf(placed);
  w.Open("symbol").ListString("lib_id", std::string(c.name) + ":" + symbol.name);
  w.Open("at").Number(c.frame.X(placed.at.x), kDecimals).Number(c.frame.Y(placed.at.y), kDecimals);
  w.Number(o.quarterTurns * 90.0, 1).Close();
  if (o.mirror) w.List("mirror", "y");
  w.ListInt("unit", link.unit);
  w.List("exclude_from_sim", "no").List("in_bom", "yes").List("on_board", "yes");
  w.List("dnp", "no");
  WriteUuid(w, uuids, n);
  const design::ComponentInstance* inst = c.index.Instance(placed.refDes);
  // A symbol without a reference is shown as "?". The instance is looked up by the raw reference,
  // while the pin lookup further down needs the UTF-8 form.
  std::string reference = c.strings(placed.refDes.empty() ? std::string("?") : placed.refDes);
  // The value comes from the definition, is replaced by the instance's when that is not empty, and
  // for a power symbol by the net of its unit's first pin. KiCad names a power net after the
  // symbol's value, so this last step keeps the symbol on its net.
  std::string value = symbol.value;
  if (inst && !inst->value.empty()) value = c.strings(inst->value);
  if (symbol.power) {
    // KiCad's virtual reference, and the net as the value.
    reference = "#" + reference;
    const LibUnit& unit = symbol.units[static_cast<std::size_t>(link.unit - 1)];
    if (!unit.pins.empty()) {
      const std::string ref = c.strings(placed.refDes);
      if (const std::string* net = c.index.NetOfPin(ref, unit.pins.front().number)) value = *net;
    }
  }
  std::string footprint = symbol.footprint;
  if (inst && !inst->patternName.empty()) footprint = c.strings(inst->patternName);
  if (!footprint.empty()) footprint = std::string(c.name) + ":" + footprint;
  // Quarter turns as tenths of a degree: 3 turns are 2700.
  const std::int32_t rotation = o.quarterTurns * 900;
  WriteField(w, "Reference", reference,
             PlaceField(c, placed, o, FindOwn(placed, "RefDes"), symbol.referencePlacement),
             rotation, symbol.power);
  const FieldPlace valuePlace =
      PlaceField(c, placed, o, FindOwn(placed, "Value"), symbol.valuePlacement);
  WriteField(w, "Value", value, valuePlace, rotation, !valuePlace.visible);
  const FieldPlace origin{c.frame.X(placed.at.x), c.frame.Y(placed.at.y), nullptr, false};
  WriteField(w, "Footprint", footprint, origin, rotation, true);
  WriteField(w, "Datasheet", "", origin, rotation, true);
  WriteField(w, "Description", symbol.description, origin, rotation, true);
  // KiCad's five standard fields are entered beforehand, so an attribute of the same name cannot
  // write one of them again. Among further attributes with one name, compared after transcoding,
  // the first is kept.
  std::unordered_set<std::string> written{"Reference", "Value", "Footprint", "Datasheet",
                                          "Description"};
  for (const auto& attr : placed.attributes) {
    if (attr.name == "RefDes" || attr.name == "Value" || attr.name.empty()) continue;
    std::string name = c.strings(attr.name);
    if (!written.insert(name).second) continue;
    const FieldPlace place = PlaceField(c, placed, o, &attr, nullptr);
    // Further attributes show only when the placed symbol itself positions them and marks them
    // visible; without a position they sit hidden at the symbol's origin.
    WriteField(w, name, c.strings(attr.value), place, rotation,
               !(attr.hasPlacement && attr.placement.visible));
  }
  // The path must match the chain of uuids that leads to this sheet, since KiCad uses it to assign
  // the reference and unit.
  w.Open("instances").Open("project").String(c.name).Open("path").String(c.path);
  w.ListString("reference", reference).ListInt("unit", link.unit).Close().Close().Close();
  w.Close();
}

// (wire ...) or (bus ...) of one segment.
void WriteSegment(SExprWriter& w, const SheetContext& c, const char* token,
                  const design::Segment& segment, const UuidSource::Series& uuids,
                  std::uint64_t n) {
  w.Open(token).Open("pts");
  WritePoint(w, "xy", c.frame, segment.start);
  WritePoint(w, "xy", c.frame, segment.end);
  w.Close();
  WriteStroke(w);
  WriteUuid(w, uuids, n);
  w.Close();
}

// One kind of a sheet's items, in file order: write(out, context, begin, end)
// writes items [begin, end) of count, in runs of runItems.
struct ItemSection {
  std::size_t count;
  std::size_t runItems;
  std::function<void(SExprWriter&, const SheetContext&, std::size_t, std::size_t)> write;
};

// The sections of a sheet in order, on the context's threads as one stream of
// runs: the first runs of a section are written while the last ones of the
// section before are handed on, as if all were one kind. Each run has a
// transcoder of its own.
void WriteSections(SExprWriter& w, const SheetContext& c,
                   const std::vector<ItemSection>& sections) {
  if (!c.pool) {
    for (const ItemSection& section : sections) section.write(w, c, 0, section.count);
    return;
  }
  struct Run {
    const ItemSection* section;
    std::size_t begin;
    std::size_t end;
  };
  // Each run points at its section, so the sections vector must stay unchanged until writing is
  // done. With 150 symbols in runs of 64 the ranges are [0, 64), [64, 128) and [128, 150); an
  // empty section adds no run.
  std::vector<Run> runs;
  for (const ItemSection& section : sections) {
    for (std::size_t begin = 0; begin < section.count; begin += section.runItems) {
      runs.push_back({&section, begin, std::min(section.count, begin + section.runItems)});
    }
  }
  WriteInPieces(
      w, runs.size(), *c.pool,
      [&](SExprWriter& out, std::size_t begin, std::size_t end) {
        Transcoder part(c.strings.Encoding());
        const SheetContext local{c.design, c.table, c.index, c.name,
                                 c.uuids,  part,    c.frame, c.path};
        for (std::size_t r = begin; r < end; ++r) {
          runs[r].section->write(out, local, runs[r].begin, runs[r].end);
        }
        c.strings.Absorb(part);
      },
      1);
}

// A section of items written one by one, write(out, context, i) writing item i.
template <typename WriteItem>
ItemSection EachItem(std::size_t count, const WriteItem& write, std::size_t runItems = kRunItems) {
  return {count, runItems,
          [write](SExprWriter& out, const SheetContext& local, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) write(out, local, i);
          }};
}

// A section written whole by one run (items numbered across the section).
template <typename WriteAll>
ItemSection Whole(const WriteAll& write) {
  return {1, 1, [write](SExprWriter& out, const SheetContext& local, std::size_t, std::size_t) {
            write(out, local);
          }};
}

// Finds the sheet's connectivity first, then lists the sections in the order they appear in the
// file. The lambdas refer to the locals of this function, which is fine because WriteSections
// finishes before it returns. They read shared data through c and convert text through local.
void WriteSheetItems(SExprWriter& w, const SheetContext& c, std::size_t s) {
  const design::Sheet& sheet = c.design.sheets[s];
  const SheetUuids uuids(c);
  // The connectivity takes all the threads: with the placed symbols written
  // beside it, both would share the cores and the file would wait longer.
  const SheetConnections connections =
      ConnectSheet(sheet, c.index.pins[s], c.index.globalNets, c.pool);
  std::vector<ItemSection> sections;
  sections.push_back(
      EachItem(connections.junctions.size(),
               [&](SExprWriter& out, const SheetContext& local, std::size_t i) {
                 out.Open("junction");
                 WritePoint(out, "at", local.frame, connections.junctions[i]);
                 out.ListNumber("diameter", 0).Open("color").Int(0).Int(0).Int(0).Int(0).Close();
                 WriteUuid(out, uuids.junction, i);
                 out.Close();
               }));
  sections.push_back(EachItem(sheet.noConnects.size(),
                              [&](SExprWriter& out, const SheetContext& local, std::size_t i) {
                                out.Open("no_connect");
                                WritePoint(out, "at", local.frame, sheet.noConnects[i]);
                                WriteUuid(out, uuids.noConnect, i);
                                out.Close();
                              }));
  sections.push_back(Whole([&](SExprWriter& out, const SheetContext& local) {
    // One counter runs through both loops, so entries found by the connectivity and leftover
    // entries never share a uuid. This is why bus entries form one whole section.
    std::uint64_t n = 0;
    for (const auto& entry : connections.busEntries) {
      out.Open("bus_entry");
      WritePoint(out, "at", local.frame, entry.wireEnd);
      // The size leads from the wire's end to the bus. Its y is negated because the design's y
      // axis points up and KiCad's points down: an offset of (100, 100) mils becomes 2.54 -2.54.
      out.ListXY("size", Mm(entry.busEnd.x - entry.wireEnd.x),
                 -Mm(entry.busEnd.y - entry.wireEnd.y), kDecimals);
      WriteStroke(out);
      WriteUuid(out, uuids.busEntry, n++);
      out.Close();
    }
    for (const auto& entry : sheet.busEntries) {
      // An entry whose bus point already ends a line from the connectivity is skipped, or it would
      // be drawn twice.
      const bool drawn = std::any_of(connections.busEntries.begin(), connections.busEntries.end(),
                                     [&](const BusEntryLine& e) { return e.busEnd == entry.at; });
      if (drawn) continue;
      // An entry without a wire: 100 mils from the bus the way it points.
      double dx = 0;
      double dy = 0;
      if (entry.orient == "Up") dy = 2.54;
      if (entry.orient == "Down") dy = -2.54;
      if (entry.orient == "Left") dx = 2.54;
      if (entry.orient == "Right") dx = -2.54;
      out.Open("bus_entry");
      // The line starts away from the bus and its size leads back to it, so at plus size is the
      // entry's bus point. For "Up" it starts 2.54 mm above that point on the page.
      out.ListXY("at", local.frame.X(entry.at.x) - dx, local.frame.Y(entry.at.y) - dy, kDecimals);
      out.ListXY("size", dx, dy, kDecimals);
      WriteStroke(out);
      WriteUuid(out, uuids.busEntry, n++);
      out.Close();
    }
  }));
  sections.push_back(EachItem(
      connections.wires.size(), [&](SExprWriter& out, const SheetContext& local, std::size_t i) {
        WriteSegment(out, local, "wire", connections.wires[i].segment, uuids.wire, i);
      }));
  sections.push_back(Whole([&](SExprWriter& out, const SheetContext& local) {
    std::uint64_t n = 0;
    for (const auto& bus : sheet.buses) {
      // Buses of no length are left out and use up no number, so the uuids of the remaining ones
      // stay consecutive.
      if (bus.segment.start != bus.segment.end) {
        WriteSegment(out, local, "bus", bus.segment, uuids.bus, n++);
      }
    }
    std::uint64_t graphic = 0;
    // The callback runs while the graphics are being written and numbers them across the whole
    // sheet, which again calls for a single run.
    WriteGraphics(out, sheet.graphics, local.frame, local.strings, false,
                  [&](SExprWriter& piece) { WriteUuid(piece, uuids.graphic, graphic++); });
  }));
  sections.push_back(EachItem(connections.labels.size(),
                              [&](SExprWriter& out, const SheetContext& local, std::size_t i) {
                                WriteLabel(out, local, connections.labels[i], uuids.label, i);
                              }));
  sections.push_back(
      EachItem(sheet.ports.size(), [&](SExprWriter& out, const SheetContext& local, std::size_t i) {
        WritePort(out, local, sheet.ports[i], uuids.port, i);
      }));
  sections.push_back(EachItem(
      sheet.symbols.size(),
      [&](SExprWriter& out, const SheetContext& local, std::size_t i) {
        // The link at the same position as the symbol tells which definition and unit it uses.
        WritePlacedSymbol(out, local, sheet.symbols[i], c.table.placed[s][i], uuids.symbol, i);
      },
      kSymbolsPerRun));
  WriteSections(w, c, sections);
}

// The symbols placed on the sheets a file shows, in table order, each once.
void WriteLibSymbols(SExprWriter& w, const SheetContext& c,
                     const std::vector<std::size_t>& sheets) {
  std::vector<bool> used(c.table.symbols.size(), false);
  for (const std::size_t s : sheets) {
    for (const PlacedLink& link : c.table.placed[s]) used[link.symbol] = true;
  }
  w.Open("lib_symbols");
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (!used[i]) continue;
    const LibSymbol& symbol = c.table.symbols[i];
    WriteLibSymbol(w, symbol, std::string(c.name) + ":" + symbol.name, c.name, c.strings);
  }
  w.Close();
}

void WriteSheetSymbol(SExprWriter& w, const SheetContext& c, std::size_t s,
                      const std::string& fileName) {
  // One box per P-CAD sheet, in a row along the top of the root page.
  const double x = 25.4 + static_cast<double>(s % 6) * 45.72;
  const double y = 25.4 + static_cast<double>(s / 6) * 30.48;
  w.Open("sheet").ListXY("at", x, y, kDecimals).ListXY("size", 35.56, 20.32, kDecimals);
  w.Open("stroke").ListNumber("width", 0).List("type", "solid").Close();
  w.Open("fill").Open("color").Int(0).Int(0).Int(0).Number(0, 4).Close().Close();
  // WriteFile builds the instance path of the sheet's symbols from this same uuid. The two must
  // stay equal, or the symbols would lose their references in KiCad.
  w.ListString("uuid", c.uuids.Of("sheet", s));
  const std::string sheetName = c.strings(
      c.design.sheets[s].name.empty() ? "Sheet" + std::to_string(s + 1) : c.design.sheets[s].name);
  WriteProperty(w, "Sheetname", sheetName, x, y - 0.7116, nullptr, false);
  WriteProperty(w, "Sheetfile", fileName, x, y + 20.32 + 0.5846, nullptr, false);
  w.Open("instances").Open("project").String(c.name).Open("path").String(c.path);
  // The root is page 1, so sheet index 0 is page 2.
  w.ListString("page", std::to_string(s + 2)).Close().Close().Close();
  w.Close();
}

}  // namespace

// The position in the list is the file index that WriteSchematicFile takes. Three sheets under the
// name "x" give x.kicad_sch as the root, then x-1, x-2 and x-3, so sheet s is in file s + 1. With
// one sheet or none there is just the root file, which holds the sheet itself.
std::vector<std::string> SchematicFileNames(std::size_t sheetCount, std::string_view name) {
  std::vector<std::string> names{std::string(name) + ".kicad_sch"};
  if (sheetCount > 1) {
    for (std::size_t s = 0; s < sheetCount; ++s) {
      names.push_back(std::string(name) + "-" + std::to_string(s + 1) + ".kicad_sch");
    }
  }
  return names;
}

// Appends to out and leaves what it already holds.
void WriteSchematicFile(const design::Design& design, const SymbolTable& table,
                        const SchematicIndex& designIndex, std::size_t index, std::string_view name,
                        const UuidSource& uuids, Transcoder& strings, std::string& out) {
  WriteSchematicFile(design, table, designIndex, index, name, uuids, strings,
                     [&out](std::string_view text) { out.append(text); });
}

namespace {

// The sheets that file number index shows.
std::vector<std::size_t> SheetsOfFile(const design::Design& design, std::size_t index) {
  if (design.sheets.size() > 1) {
    if (index == 0) return {};
    return {index - 1};
  }
  if (design.sheets.empty()) return {};
  return {0};
}

// Threads only for sheets with items enough to share out.
bool WorthThreads(const design::Design& design, const std::vector<std::size_t>& sheets) {
  std::size_t items = 0;
  for (const std::size_t s : sheets) {
    const design::Sheet& sheet = design.sheets[s];
    items += sheet.wires.size() + sheet.symbols.size() + sheet.junctions.size() +
             sheet.ports.size() + sheet.noConnects.size();
  }
  return items > 1000;
}

void WriteFile(const design::Design& design, const SymbolTable& table,
               const SchematicIndex& designIndex, std::size_t index, std::string_view name,
               const UuidSource& uuids, Transcoder& strings,
               const std::function<void(std::string_view)>& put,
               const std::vector<std::size_t>& sheets, WorkerPool* pool) {
  // The root uuid is asked for again in each file, and each must get the same one, because all
  // instance paths begin with it. Files of one design therefore need the same uuid source.
  const std::string root = uuids.Of("root");
  const bool several = design.sheets.size() > 1;
  SheetContext c{design,    table, designIndex, name, uuids, strings, Frame{designIndex.top, true},
                 "/" + root};
  c.pool = pool;
  SExprWriter w(put, std::size_t{1} << 20);
  w.Open("kicad_sch").ListInt("version", 20231120).ListString("generator", "velmora");
  w.ListString("generator_version", "8.0");
  if (!several || index == 0) {
    w.ListString("uuid", root);
  } else {
    // The file's own uuid and that of its box in the root are drawn from different kinds, as they
    // name different things. The path takes the box's uuid, and it has to be extended before any
    // item is written: both the symbols' instance paths and the keys of the item uuids are built
    // from it.
    w.ListString("uuid", uuids.Of("sheetfile", index - 1));
    c.path += "/" + uuids.Of("sheet", index - 1);
  }
  WritePaper(w, designIndex.width, designIndex.top);
  WriteTitleBlock(w, design, strings);
  WriteLibSymbols(w, c, sheets);
  for (const std::size_t s : sheets) WriteSheetItems(w, c, s);
  if (several && index == 0) {
    const std::vector<std::string> files = SchematicFileNames(design.sheets.size(), name);
    for (std::size_t s = 0; s < design.sheets.size(); ++s) WriteSheetSymbol(w, c, s, files[s + 1]);
  }
  if (!several || index == 0) {
    // Only the root file lists the page of the top sheet; the pages of the other sheets are
    // written with their boxes.
    w.Open("sheet_instances").Open("path").String("/").ListString("page", "1").Close().Close();
  }
  w.Close();
  w.Finish();
}

}  // namespace

void WriteSchematicFile(const design::Design& design, const SymbolTable& table,
                        const SchematicIndex& designIndex, std::size_t index, std::string_view name,
                        const UuidSource& uuids, Transcoder& strings,
                        const std::function<void(std::string_view)>& put, unsigned threads) {
  const std::vector<std::size_t> sheets = SheetsOfFile(design, index);
  std::optional<WorkerPool> pool;
  // Any count other than 1 is handed to the pool as it is, 0 included. The pool is made only when
  // the file has enough items to share out, so small files start no threads, and it lives until
  // WriteFile has returned.
  if (threads != 1 && WorthThreads(design, sheets)) pool.emplace(threads);
  WriteFile(design, table, designIndex, index, name, uuids, strings, put, sheets,
            pool ? &*pool : nullptr);
}

void WriteSchematicFile(const design::Design& design, const SymbolTable& table,
                        const SchematicIndex& designIndex, std::size_t index, std::string_view name,
                        const UuidSource& uuids, Transcoder& strings,
                        const std::function<void(std::string_view)>& put, WorkerPool& pool) {
  const std::vector<std::size_t> sheets = SheetsOfFile(design, index);
  WriteFile(design, table, designIndex, index, name, uuids, strings, put, sheets,
            pool.Threads() > 1 && WorthThreads(design, sheets) ? &pool : nullptr);
}

}  // namespace velmora::kicad::schematic
