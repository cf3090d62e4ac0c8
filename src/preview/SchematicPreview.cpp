#include "preview/SchematicPreview.h"

#include <algorithm>
#include <unordered_map>

#include "pcad/Numbers.h"
#include "preview/GridLayout.h"
#include "preview/SymbolDrawing.h"
#include "schematic/THSCHLine.h"
#include "schematic/THSCHModule.h"
#include "schematic/THSCHSymbol.h"

namespace velmora::preview {

namespace {

using schematic::THSCHComponent;
using schematic::THSCHModule;

// The groups of a page with KiCad's colours and widths (mils) of wires and buses.
constexpr const char* kWiresGroup =
    "class=\"wires\" stroke=\"#009600\" stroke-width=\"6\" stroke-linecap=\"round\"";
constexpr const char* kBusesGroup =
    "class=\"buses\" stroke=\"#0000C8\" stroke-width=\"12\" stroke-linecap=\"round\"";
constexpr const char* kJunctionsGroup = "class=\"junctions\" fill=\"#009600\"";
constexpr const char* kSymbolsGroup =
    "class=\"symbols\" stroke=\"#840000\" fill=\"#840000\" stroke-linecap=\"round\"";
constexpr const char* kComponentGroup =
    " stroke=\"#840000\" fill=\"#840000\" stroke-linecap=\"round\"";
constexpr const char* kLabelsGroup = "class=\"labels\" fill=\"#000000\"";
// Sizes in mils: the junction dot, label glyphs (the writer's 60) and the
// default field size where a text has no height.
constexpr double kJunctionRadius = 20;
constexpr double kLabelSize = 84, kDefaultTextHeight = 60;
// As on the board: glyphs about half the P-CAD font height.
constexpr double kFontScale = 0.7;
// Placed symbols that show nothing (their component or part is missing) get a
// marker of this size so that they can still be found.
constexpr double kMissingMarker = 100;

// Components by the names a placed symbol's component name may give: the
// component's own name and its aliases.
class ComponentIndex {
 public:
  explicit ComponentIndex(const schematic::THSCH& schematic) {
    for (const auto& object : schematic.Objects) {
      if (object->ObjectKind != 'M') continue;
      const auto& module = static_cast<const THSCHModule&>(*object);
      mByName.try_emplace(module.TypeText.Text, &module);
      std::string_view aliases = module.Aliases;
      while (!aliases.empty()) {
        const std::size_t blank = aliases.find(' ', 1);
        const std::string_view alias = pcad::Trim(aliases.substr(0, blank));
        if (!alias.empty()) mByName.try_emplace(std::string(alias), &module);
        aliases = blank == std::string_view::npos ? std::string_view() : aliases.substr(blank);
      }
    }
  }
  const THSCHModule* Find(const std::string& name) const {
    const auto it = mByName.find(name);
    return it == mByName.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string, const THSCHModule*> mByName;
};

void AppendLine(std::string& out, const char* cls, const schematic::THSCHLine& line, Box& box) {
  out += "<line class=\"";
  out += cls;
  out += '"';
  AppendLineEnds(out, {static_cast<double>(line.PositionX), static_cast<double>(line.PositionY)},
                 {static_cast<double>(line.EndX), static_cast<double>(line.EndY)});
  out += "/>\n";
  box.Add(line.PositionX, line.PositionY);
  box.Add(line.EndX, line.EndY);
}

// A field of a placed symbol: its point is relative to the symbol and not
// turned with it, as the schematic writer hands it to KiCad.
void DrawField(std::string& out, Box& box, const pcad::HTextValue& text, bool vertical,
               const schematic::THSCHSymbol& symbol, const char* which,
               const TextConverter& toUtf8) {
  if (text.IsVisible != 1 || text.Text.empty()) return;
  TextPlacement where;
  where.x = static_cast<double>(symbol.PositionX) + text.PositionX;
  where.y = static_cast<double>(symbol.PositionY) + text.PositionY;
  where.size = (text.Height > 0 ? text.Height : kDefaultTextHeight) * kFontScale;
  where.rotation = vertical ? 900 : 0;
  where.fill = kFieldColour;
  AppendTextElement(out, which, where, text.Text, toUtf8);
  AddTextExtent(box, where, text.Text.size());
}

void DrawSymbol(std::string& out, Box& box, const schematic::THSCHSymbol& symbol,
                const ComponentIndex& components, const TextConverter& toUtf8) {
  out += "<g class=\"symbol\" data-ref=\"";
  AppendXmlText(out, symbol.RefDes.Text, toUtf8);
  out += "\" data-part=\"";
  AppendInt(out, symbol.PartNum);
  out += "\">\n";
  const THSCHModule* module = components.Find(symbol.CompName);
  const SymbolFrame frame =
      SymbolFrame::Of(symbol.PositionX, symbol.PositionY, symbol.Rotation, symbol.Mirror);
  std::size_t drawn = 0;
  if (module != nullptr && symbol.PartNum >= 1 && symbol.PartNum <= module->NumParts) {
    drawn = DrawSymbolPart(out, box, *module, symbol.PartNum, frame, toUtf8);
  }
  if (drawn == 0) {
    out += "<rect class=\"missing\"";
    AppendAttribute(out, "x", symbol.PositionX - kMissingMarker / 2);
    AppendAttribute(out, "y", symbol.PositionY - kMissingMarker / 2);
    AppendAttribute(out, "width", kMissingMarker);
    AppendAttribute(out, "height", kMissingMarker);
    out += " fill=\"none\" stroke-dasharray=\"20 10\" stroke-width=\"6\"/>\n";
    box.Add(symbol.PositionX, symbol.PositionY, kMissingMarker / 2);
  }
  DrawField(out, box, symbol.RefDes, symbol.RefDes.Rotation == 900, symbol, "reference", toUtf8);
  DrawField(out, box, symbol.Value, symbol.Value.Rotation == 900 || symbol.Value.Rotation == 2700,
            symbol, "value", toUtf8);
  out += "</g>\n";
}

void DrawLabel(std::string& out, Box& box, const schematic::THSCHLine& line,
               const TextConverter& toUtf8) {
  if (line.Label.IsVisible != 1) return;
  TextPlacement where;
  where.x = line.Label.PositionX;
  where.y = line.Label.PositionY;
  where.size = kLabelSize;
  where.rotation = line.Label.Rotation == 0 ? 0 : 900;
  AppendTextElement(out, "label", where, line.Label.Text, toUtf8);
  AddTextExtent(box, where, line.Label.Text.size());
}

// One page's drawing: wires and buses, junctions, symbols, then labels on top.
std::string DrawPage(const SheetPage& page, const ComponentIndex& components, Box& box,
                     const TextConverter& toUtf8) {
  std::string wires, buses, junctions, symbols, labels;
  for (const THSCHComponent* object : page.objects) {
    switch (object->ObjectKind) {
      case 'L': {
        const auto& line = static_cast<const schematic::THSCHLine&>(*object);
        AppendLine(line.LineType == 'B' ? buses : wires, line.LineType == 'B' ? "bus" : "wire",
                   line, box);
        DrawLabel(labels, box, line, toUtf8);
        break;
      }
      case 'J':
        junctions += "<circle class=\"junction\"";
        AppendAttribute(junctions, "cx", object->PositionX);
        AppendAttribute(junctions, "cy", object->PositionY);
        AppendAttribute(junctions, "r", kJunctionRadius);
        junctions += "/>\n";
        box.Add(object->PositionX, object->PositionY, kJunctionRadius);
        break;
      case 'S':
        DrawSymbol(symbols, box, static_cast<const schematic::THSCHSymbol&>(*object), components,
                   toUtf8);
        break;
      default:
        break;
    }
  }
  std::string out;
  out.reserve(wires.size() + buses.size() + junctions.size() + symbols.size() + labels.size() +
              600);
  const auto group = [&out](const char* attributes, const std::string& body) {
    if (body.empty()) return;
    out += "<g ";
    out += attributes;
    out += ">\n";
    out += body;
    out += "</g>\n";
  };
  group(kWiresGroup, wires);
  group(kBusesGroup, buses);
  group(kJunctionsGroup, junctions);
  group(kSymbolsGroup, symbols);
  group(kLabelsGroup, labels);
  return out;
}

}  // namespace

std::vector<SheetPage> PagesOf(const schematic::THSCH& schematic) {
  // The model holds one sheet: every object that is not a library component.
  SheetPage page;
  page.name = "Sheet 1";
  for (const auto& object : schematic.Objects) {
    if (object->ObjectKind != 'M') page.objects.push_back(object.get());
  }
  return {std::move(page)};
}

std::string SchematicPreviewSvg(const schematic::THSCH& schematic, std::string_view title,
                                const TextConverter& toUtf8) {
  const ComponentIndex components(schematic);
  const std::vector<SheetPage> pages = PagesOf(schematic);
  Box whole;
  std::string body;
  double top = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Box box;
    std::string drawing = DrawPage(pages[i], components, box, toUtf8);
    // The first page keeps its own coordinates; each further one goes below.
    const double dy = i == 0 || box.Empty() ? 0 : top - box.minY;
    body += "<g class=\"page\" data-page=\"";
    AppendInt(body, static_cast<std::int64_t>(i + 1));
    body += "\" data-name=\"";
    AppendXmlText(body, pages[i].name, toUtf8);
    body += '"';
    if (dy != 0) {
      body += " transform=\"translate(0 ";
      AppendNumber(body, dy);
      body += ")\"";
    }
    body += ">\n";
    if (pages.size() > 1 && !box.Empty()) {
      TextPlacement name;
      name.x = box.minX;
      name.y = box.minY - 150;
      name.size = 200;
      AppendTextElement(body, "page-name", name, pages[i].name, toUtf8);
      box.Add(name.x, name.y - name.size);
    }
    body += drawing;
    body += "</g>\n";
    const Box moved = box.Moved(0, dy);
    whole.Add(moved);
    if (!moved.Empty()) top = moved.maxY + 1000;
  }
  std::string out = SvgStart(whole, kSheetUnits, "schematic", title, kSheetBackground, toUtf8);
  out += body;
  SvgEnd(out);
  return out;
}

std::string SymbolLibraryPreviewSvg(const schematic::THSCH& library, std::string_view title,
                                    const TextConverter& toUtf8) {
  std::vector<const THSCHModule*> modules;
  for (const auto& object : library.Objects) {
    if (object->ObjectKind == 'M') modules.push_back(static_cast<const THSCHModule*>(object.get()));
  }
  // Each component's parts side by side from its own origin, the first at 0.
  std::vector<GridEntry> entries(modules.size());
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const THSCHModule& module = *modules[i];
    GridEntry& entry = entries[i];
    entry.name = module.TypeText.Text;
    double left = 0;
    for (std::int32_t part = 1; part <= std::min(module.NumParts, 10); ++part) {
      Box partBox;
      std::string partDrawing;
      DrawSymbolPart(partDrawing, partBox, module, part, SymbolFrame::Of(0, 0, 0, 0), toUtf8);
      if (partBox.Empty()) continue;
      const double dx = entry.box.Empty() ? 0 : left - partBox.minX;
      entry.drawing += "<g class=\"symbol\" data-part=\"";
      AppendInt(entry.drawing, part);
      entry.drawing += "\" transform=\"translate(";
      AppendNumber(entry.drawing, dx);
      entry.drawing += " 0)\">\n";
      entry.drawing += partDrawing;
      entry.drawing += "</g>\n";
      entry.box.Add(partBox.Moved(dx, 0));
      left = entry.box.maxX + 200;
    }
  }
  std::string body;
  const Box whole = AppendGrid(body, entries, "component", kComponentGroup, "#000000", 50, toUtf8);
  std::string out = SvgStart(whole, kSheetUnits, "symbol-library", title, kSheetBackground, toUtf8);
  out += body;
  SvgEnd(out);
  return out;
}

}  // namespace velmora::preview
