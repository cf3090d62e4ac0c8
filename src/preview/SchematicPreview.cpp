/*
 * Builds two kinds of SVG document as strings: a design's sheets stacked down one drawing, and a
 * symbol library laid out as a grid. For a design, PagesOf pairs each sheet with its placement,
 * DrawPage turns one page into grouped markup, and SchematicPreviewSvg shifts the pages and joins
 * them. For a library, the parts of a component are drawn one by one and set side by side in a
 * grid entry. Drawing steps append markup and grow a Box together, and the body is collected
 * before SvgStart is called because the view depends on the finished box.
 */
#include "preview/SchematicPreview.h"

#include <algorithm>
#include <string>

#include "preview/GridLayout.h"
#include "preview/PlacedSymbolDrawing.h"
#include "preview/SymbolDrawing.h"
#include "schematic/ObjectVisit.h"

namespace velmora::preview {

namespace {

namespace design = schematic::design;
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
// Sizes in mils: the junction dot and label glyphs (the writer's 60).
constexpr double kJunctionRadius = 20;
constexpr double kLabelSize = 84;

// A shown net or bus name, or a port's net name.
void DrawLabel(std::string& out, Box& box, const design::Text& label,
               const SheetPlacement& placement, const TextConverter& toUtf8,
               const char* cls = "label") {
  // Any rotation other than 0 becomes 900, so a label is drawn either level or reading upwards.
  TextPlacement where;
  const Point at = placement.At(label.at);
  where.x = at.x;
  where.y = at.y;
  where.size = kLabelSize;
  where.rotation = label.rotation == 0 ? 0 : 900;
  AppendTextElement(out, cls, where, label.text, toUtf8);
  AddTextExtent(box, where, label.text);
}

void AppendSegment(std::string& out, const char* cls, const design::Segment& segment,
                   const SheetPlacement& placement, Box& box) {
  const Point a = placement.At(segment.start), b = placement.At(segment.end);
  out += "<line class=\"";
  out += cls;
  out += '"';
  AppendLineEnds(out, a, b);
  out += "/>\n";
  // Only the two ends count; the stroke's own width is not part of the box.
  box.Add(a.x, a.y);
  box.Add(b.x, b.y);
}

// One page's drawing: wires and buses, junctions, symbols, then labels (shown
// net names and ports) on top.
std::string DrawPage(const SheetPage& page, const DesignIndex& index, Box& box,
                     const TextConverter& toUtf8) {
  // The sheet pointer must be set, as PagesOf does; it is not tested here.
  const design::Sheet& sheet = *page.sheet;
  const SheetPlacement& placement = page.placement;
  // One string per kind, because a single pass over the wires or buses also yields labels that
  // must end up in a later group.
  std::string wires, buses, junctions, symbols, labels;
  for (const design::Wire& wire : sheet.wires) {
    AppendSegment(wires, "wire", wire.segment, placement, box);
    if (wire.showName) DrawLabel(labels, box, wire.label, placement, toUtf8);
  }
  for (const design::Bus& bus : sheet.buses) {
    AppendSegment(buses, "bus", bus.segment, placement, box);
    if (bus.showName) DrawLabel(labels, box, bus.label, placement, toUtf8);
  }
  for (const design::Junction& junction : sheet.junctions) {
    const Point at = placement.At(junction.at);
    junctions += "<circle class=\"junction\"";
    AppendAttribute(junctions, "cx", at.x);
    AppendAttribute(junctions, "cy", at.y);
    AppendAttribute(junctions, "r", kJunctionRadius);
    junctions += "/>\n";
    box.Add(at.x, at.y, kJunctionRadius);
  }
  for (const design::PlacedSymbol& symbol : sheet.symbols) {
    DrawPlacedSymbol(symbols, box, symbol, index, placement, toUtf8);
  }
  // A port has no text of its own to show, so its net name is wrapped in a temporary Text at the
  // port's place and rotation.
  for (const design::Port& port : sheet.ports) {
    design::Text label;
    label.at = port.at;
    label.rotation = port.rotation;
    label.text = port.net;
    DrawLabel(labels, box, label, placement, toUtf8, "port");
  }
  std::string out;
  // The extra 600 covers the tags and attributes of all five groups, so the appends below need no
  // further allocation.
  out.reserve(wires.size() + buses.size() + junctions.size() + symbols.size() + labels.size() +
              600);
  // Colours and widths sit on the group and are inherited by its elements. An empty body writes no
  // group at all.
  const auto group = [&out](const char* attributes, const std::string& body) {
    if (body.empty()) return;
    out += "<g ";
    out += attributes;
    out += ">\n";
    out += body;
    out += "</g>\n";
  };
  // SVG paints in document order, so the order of these calls decides what covers what.
  group(kWiresGroup, wires);
  group(kBusesGroup, buses);
  group(kJunctionsGroup, junctions);
  group(kSymbolsGroup, symbols);
  group(kLabelsGroup, labels);
  return out;
}

}  // namespace

// The pages point into design.sheets, so the design must outlive them and its sheets must not move
// meanwhile.
std::vector<SheetPage> PagesOf(const design::Design& design) {
  std::vector<SheetPage> pages;
  for (const design::Sheet& sheet : design.sheets) {
    // The number is the sheet's position, counting named sheets too: an unnamed sheet after two
    // named ones becomes "Sheet 3".
    pages.push_back({sheet.name.empty() ? "Sheet " + std::to_string(pages.size() + 1) : sheet.name,
                     &sheet, SheetPlacement::Of(sheet)});
  }
  return pages;
}

std::string SchematicPreviewSvg(const design::Design& design, std::string_view title,
                                const TextConverter& toUtf8) {
  const DesignIndex index(design);
  const std::vector<SheetPage> pages = PagesOf(design);
  Box whole;
  std::string body;
  // Where the next page's drawing starts, in document coordinates. If the first page ends at 7000,
  // top is 8000; a second page whose own minY is 500 is then moved by 7500.
  double top = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Box box;
    std::string drawing = DrawPage(pages[i], index, box, toUtf8);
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
    if (pages.size() > 1) {
      // Above its drawing; an empty sheet's name alone where its drawing would go.
      TextPlacement name;
      // Read before the name is added below, since that makes the box non-empty.
      const bool empty = box.Empty();
      name.x = empty ? (whole.Empty() ? 0 : whole.minX) : box.minX;
      // An empty page is not translated, so its name is placed in document coordinates: with top
      // at 8000 the baseline is at 8350. Otherwise the name is in the page's own coordinates and
      // moves with the drawing, reaching 350 above it, which fits in the 1000 left between pages.
      name.y = empty ? top + 350 : box.minY - 150;
      name.size = 200;
      AppendTextElement(body, "page-name", name, pages[i].name + (empty ? " (empty)" : ""), toUtf8);
      box.Add(name.x, name.y - name.size);
      // Estimates the width at 0.6 of the font size per byte; the 8 is the length of " (empty)"
      // and is added for every page. A name of 5 bytes gives 0.6 * 200 * 13 = 1560.
      box.Add(name.x + 0.6 * name.size * (pages[i].name.size() + 8), name.y);
    }
    body += drawing;
    body += "</g>\n";
    // The box is still in page coordinates here and must be moved as the markup is before it joins
    // the others.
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
  // Borrowed pointers into the library, in its order; entries below uses the same indexes.
  std::vector<const THSCHModule*> modules;
  for (const auto& object : library.Objects) {
    schematic::Visit(*object, pcad::Overloaded{
                                  [&](const THSCHModule& module) { modules.push_back(&module); },
                                  [](const schematic::THSCHComponent&) {},
                              });
  }
  // Each component's parts side by side from its own origin, the first at 0.
  std::vector<GridEntry> entries(modules.size());
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const THSCHModule& module = *modules[i];
    GridEntry& entry = entries[i];
    entry.name = module.TypeText.Text;
    double left = 0;
    // Parts count from 1 and at most ten are drawn. With NumParts at 0 the entry keeps its name
    // and an empty box.
    for (std::int32_t part = 1; part <= std::min(module.NumParts, 10); ++part) {
      Box partBox;
      std::string partDrawing;
      DrawSymbolPart(partDrawing, partBox, module, part, SymbolFrame::Of(0, 0, 0, 0), toUtf8);
      // A part that draws nothing takes no room in the row.
      if (partBox.Empty()) continue;
      // Puts the part's left edge at left. If the first part spans -100 to 300, left becomes 500,
      // and a second part starting at -100 is moved by 600.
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
