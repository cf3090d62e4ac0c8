/*
 * Parses schematic files into SNode trees, then works out which pins share a net with a union-find
 * over numbered items. The constructor reads the root file and the sheets it names; ReadSheet
 * gives each wire, junction, label and symbol pin an item and joins items by position within that
 * sheet. Items that belong together by name are just collected in mNamed, because a name can span
 * sheets, and Nets joins them at the end. Pins of power symbols take part in the joining but are
 * not listed in the result.
 */
#pragma once

// The netlist of written .kicad_sch files worked out by KiCad's connection
// rules, independently of the writer: items join only where their connection
// points coincide (wire ends, pins, junctions, label anchors); a junction or a
// label also joins a wire passing through its point; labels of one name join
// on one sheet, global labels and power symbols across sheets.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/CliRunner.h"

namespace velmora::testsupport {

// An item is either a list, with its children in items, or an atom, with its text in atom; quoted
// and bare atoms are not told apart.
struct SNode {
  std::string atom;  // a bare token or the text of a string
  bool list = false;
  std::vector<SNode> items;

  // Throws std::out_of_range on an empty list, which is why Child and Children test items.empty()
  // first.
  const std::string& Head() const { return items.at(0).atom; }
  // The first child list whose head is token, or nullptr.
  const SNode* Child(const std::string& token) const {
    for (const SNode& item : items) {
      if (item.list && !item.items.empty() && item.Head() == token) return &item;
    }
    return nullptr;
  }
  // The pointers lead into items, so the node must outlive them and stay unchanged.
  std::vector<const SNode*> Children(const std::string& token) const {
    std::vector<const SNode*> found;
    for (const SNode& item : items) {
      if (item.list && !item.items.empty() && item.Head() == token) found.push_back(&item);
    }
    return found;
  }
  double Number(std::size_t i) const { return std::stod(items.at(i).atom); }
  bool HasAtom(const std::string& atom) const {
    for (const SNode& item : items) {
      if (!item.list && item.atom == atom) return true;
    }
    return false;
  }
};

// Keeps the open lists on a stack. stack[0] is an artificial list around the whole text, so the
// file's own list ends up as its single item.
inline SNode ParseSExpr(const std::string& text) {
  std::vector<SNode> stack(1);
  stack[0].list = true;
  for (std::size_t i = 0; i < text.size();) {
    const char ch = text[i];
    if (ch == '(') {
      stack.emplace_back().list = true;
      ++i;
    } else if (ch == ')') {
      SNode done = std::move(stack.back());
      stack.pop_back();
      // An empty stack means this parenthesis closed the artificial outer list, so it had no
      // opening partner.
      if (stack.empty()) throw std::runtime_error("unbalanced )");
      stack.back().items.push_back(std::move(done));
      ++i;
    } else if (ch == '"') {
      std::string s;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
          ++i;
          // A backslash followed by n gives a line feed; before another character it is dropped
          // and that character is kept, so an escaped quote does not end the string.
          s += text[i] == 'n' ? '\n' : text[i];
        } else {
          s += text[i];
        }
      }
      ++i;
      stack.back().items.push_back({s, false, {}});
    } else if (std::isspace(static_cast<unsigned char>(ch))) {
      ++i;
    } else {
      std::size_t end = i;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
             text[end] != '(' && text[end] != ')') {
        ++end;
      }
      stack.back().items.push_back({text.substr(i, end - i), false, {}});
      i = end;
    }
  }
  // Also throws for empty text, which is what ReadFile returns for a file it cannot read, and for
  // text with more than one item at the top level.
  if (stack.size() != 1 || stack[0].items.size() != 1) throw std::runtime_error("unbalanced (");
  return std::move(stack[0].items[0]);
}

// KiCad's connectivity of a root schematic and its sub-sheets, as nets of
// "REF:PIN" names.
class KiCadSchematicNets {
 public:
  explicit KiCadSchematicNets(const std::filesystem::path& rootFile) {
    const SNode root = ParseSExpr(ReadFile(rootFile));
    ReadSheet(root, "root");
    int n = 0;
    for (const SNode* sheet : root.Children("sheet")) {
      // The file name is looked up by property name, relative to the root file's folder. Each
      // reading gets its own key, sheet1, sheet2 and so on, which keeps equal local labels of
      // different sheets apart.
      for (const SNode* property : sheet->Children("property")) {
        if (property->items.at(1).atom != "Sheetfile") continue;
        const SNode sub = ParseSExpr(ReadFile(rootFile.parent_path() / property->items.at(2).atom));
        ReadSheet(sub, "sheet" + std::to_string(++n));
      }
    }
  }

  // Each net's pins, for every net with at least one pin.
  std::vector<std::set<std::string>> Nets() {
    // Done after all sheets are read. Joining the first item of a name to each of the others is
    // enough to put them in one group, and repeating it on a second call changes nothing.
    for (const auto& [name, items] : mNamed) {
      for (std::size_t i = 1; i < items.size(); ++i) Join(items[0], items[i]);
    }
    std::map<std::size_t, std::set<std::string>> byGroup;
    // Pins are grouped by the root of their item. The set merges equal REF:PIN names within a net,
    // so the nets may hold fewer names than PinCount reports.
    for (const auto& [item, pin] : mPins) byGroup[Find(item)].insert(pin);
    std::vector<std::set<std::string>> nets;
    for (auto& [group, pins] : byGroup) nets.push_back(std::move(pins));
    return nets;
  }
  std::size_t PinCount() const { return mPins.size(); }
  // The references of the power symbols ("#" and the P-CAD reference).
  const std::set<std::string>& PowerReferences() const { return mPowerReferences; }

 private:
  using Point = std::pair<std::int64_t, std::int64_t>;
  struct Segment {
    Point a;
    Point b;
    std::size_t item;
  };

  // Counts in steps of 1/10000 mm, so 2.54 mm becomes 25400. Rounding to integers lets points be
  // compared exactly and used as map keys.
  static std::int64_t Units(double mm) { return std::llround(mm * 10000.0); }
  static Point At(const SNode& at) { return {Units(at.Number(1)), Units(at.Number(2))}; }

  std::size_t Add() {
    mParent.push_back(mParent.size());
    return mParent.size() - 1;
  }
  // Follows parents up to the root, which is its own parent, and halves the path on the way so
  // that later lookups are shorter.
  std::size_t Find(std::size_t i) {
    while (mParent[i] != i) i = mParent[i] = mParent[mParent[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) { mParent[Find(a)] = Find(b); }

  // A zero cross product means p lies on the line through a and b; the range test then keeps it
  // between the ends, which count as on the segment.
  static bool OnSegment(const Segment& s, Point p) {
    const std::int64_t cross = (s.b.first - s.a.first) * (p.second - s.a.second) -
                               (s.b.second - s.a.second) * (p.first - s.a.first);
    if (cross != 0) return false;
    return std::min(s.a.first, s.b.first) <= p.first && p.first <= std::max(s.a.first, s.b.first) &&
           std::min(s.a.second, s.b.second) <= p.second &&
           p.second <= std::max(s.a.second, s.b.second);
  }

  void ReadSheet(const SNode& file, const std::string& sheetKey) {
    // Local to one call, so equal coordinates on two sheets do not connect.
    std::map<Point, std::size_t> points;
    std::vector<Segment> wires;
    // The first item at a point is stored for it, and each later one is joined to that item.
    const auto at = [&](Point p, std::size_t item) {
      const auto [it, added] = points.emplace(p, item);
      if (!added) Join(item, it->second);
    };
    // Wires come first because throughPoint searches the finished list. Two wires that merely
    // cross are not joined here, as their ends are what is entered in points.
    for (const SNode* wire : file.Children("wire")) {
      const SNode& pts = *wire->Child("pts");
      const std::size_t item = Add();
      const Point a = At(pts.items.at(1));
      const Point b = At(pts.items.at(2));
      at(a, item);
      at(b, item);
      wires.push_back({a, b, item});
    }
    // A junction or a label also joins the wires passing through its point.
    const auto throughPoint = [&](Point p, std::size_t item) {
      at(p, item);
      for (const Segment& s : wires) {
        if (OnSegment(s, p)) Join(item, s.item);
      }
    };
    for (const SNode* junction : file.Children("junction"))
      throughPoint(At(*junction->Child("at")), Add());
    for (const char* kind : {"label", "global_label"}) {
      for (const SNode* label : file.Children(kind)) {
        const std::size_t item = Add();
        throughPoint(At(*label->Child("at")), item);
        const std::string& name = label->items.at(1).atom;
        // A local label N1 on the root sheet is kept as root/N1, a global one as N1, so the two do
        // not join by name.
        mNamed[std::string(kind) == "label" ? sheetKey + "/" + name : name].push_back(item);
      }
    }
    std::map<std::string, const SNode*> library;
    if (const SNode* libs = file.Child("lib_symbols")) {
      for (const SNode* symbol : libs->Children("symbol"))
        library[symbol->items.at(1).atom] = symbol;
    }
    for (const SNode* placed : file.Children("symbol")) {
      const std::string libId = placed->Child("lib_id")->items.at(1).atom;
      const auto lib = library.find(libId);
      if (lib == library.end()) throw std::runtime_error("lib_id " + libId + " not in lib_symbols");
      const SNode& atNode = *placed->Child("at");
      const Point origin = At(atNode);
      const int angle = static_cast<int>(std::lround(atNode.Number(3)));
      const SNode* mirror = placed->Child("mirror");
      const int unit = static_cast<int>(placed->Child("unit")->Number(1));
      std::string reference;
      std::string value;
      for (const SNode* property : placed->Children("property")) {
        if (property->items.at(1).atom == "Reference") reference = property->items.at(2).atom;
        if (property->items.at(1).atom == "Value") value = property->items.at(2).atom;
      }
      const bool power = lib->second->Child("power") != nullptr;
      // Without a colon, find gives npos and npos + 1 wraps to 0, so the whole lib_id is used.
      const std::string bare = libId.substr(libId.find(':') + 1);
      for (const SNode* sub : lib->second->Children("symbol")) {
        const std::string& subName = sub->items.at(1).atom;
        // The sub-symbol name is the bare name, the unit and a further number: R_2_1 with the bare
        // name R leaves 2_1, hence unit 2. Unit 0 belongs to all units of the symbol.
        const std::string rest = subName.substr(bare.size() + 1);
        const int subUnit = std::stoi(rest.substr(0, rest.find('_')));
        if (subUnit != 0 && subUnit != unit) continue;
        for (const SNode* pin : sub->Children("pin")) {
          const SNode& pinAt = *pin->Child("at");
          // Library Y grows upwards, the sheet's downwards; then the symbol's
          // rotation (counter-clockwise on screen) and mirror.
          std::int64_t x = Units(pinAt.Number(1));
          std::int64_t y = -Units(pinAt.Number(2));
          // The remainder is brought into 0 to 3, so -90 gives three turns like 270. One turn
          // takes a pin at (25400, 0) to (0, -25400), which is above the origin on the sheet.
          for (int turn = 0; turn < ((angle / 90) % 4 + 4) % 4; ++turn) {
            const std::int64_t t = x;
            x = y;
            y = -t;
          }
          if (mirror && mirror->items.at(1).atom == "y") x = -x;
          if (mirror && mirror->items.at(1).atom == "x") y = -y;
          const std::size_t item = Add();
          // Pins use at and not throughPoint, so a pin in the middle of a wire connects to it just
          // when a junction or label sits at the same point.
          at({origin.first + x, origin.second + y}, item);
          const std::string number = pin->Child("number")->items.at(1).atom;
          if (power) {
            // A power symbol names its net by its Value property, under the same plain key as a
            // global label, and its pin stays out of mPins.
            mNamed[value].push_back(item);
            mPowerReferences.insert(reference);
            continue;
          }
          // A hidden power input joins the net of its own pin name without a wire, and is still
          // listed as a pin below.
          if (pin->HasAtom("hide") && pin->items.at(1).atom == "power_in") {
            mNamed[pin->Child("name")->items.at(1).atom].push_back(item);
          }
          mPins.emplace_back(item, reference + ":" + number);
        }
      }
    }
  }

  std::vector<std::size_t> mParent;
  std::map<std::string, std::vector<std::size_t>> mNamed;
  std::vector<std::pair<std::size_t, std::string>> mPins;
  std::set<std::string> mPowerReferences;
};

}  // namespace velmora::testsupport
