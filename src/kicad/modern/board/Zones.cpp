/*
 * Writes copper pours, keep-outs and plane layers as KiCad zones. Each writer turns its outline
 * into a ring of corners and tests it before opening any list, so a shape left out puts nothing in
 * the text and uses up no uuid. Pours carry P-CAD's poured islands as their fill, planes use the
 * board outline as both border and fill, and keep-outs carry rules instead of a fill.
 */
#include "kicad/modern/board/Zones.h"

#include <algorithm>
#include <cctype>

#include "kicad/modern/board/Fills.h"
#include "kicad/modern/board/Graphics.h"

namespace velmora::kicad::pcb {

namespace {

// The board offset is added here and nowhere earlier, so callers pass rings in plain board
// coordinates; a ring shifted beforehand would be moved twice.
void WriteRing(SExprWriter& w, const WriteContext& context,
               const std::vector<board::TVertex>& ring) {
  const double dx = static_cast<double>(context.OffsetX());
  const double dy = static_cast<double>(context.OffsetY());
  w.OpenFlat("pts");
  for (const board::TVertex& v : ring) WriteXY(w, "xy", v.X + dx, v.Y + dy);
  w.Close();
}

// Leaves the zone list open: the caller adds the settings and polygons and closes it last. The
// name is looked up from the net code, so that the two agree.
void WriteHeader(SExprWriter& w, WriteContext& context, int net, const std::string& layer) {
  w.Open("zone");
  w.ListInt("net", net);
  w.ListString("net_name", context.Nets().NameOf(net));
  w.ListString("layer", layer);
  context.WriteUuid(w);
  w.Open("hatch").Symbol("edge").Number(0.5).Close();
}

// Only the start of each line is taken, as its end is expected to be the start of the next and the
// last line to lead back to the first: four lines give four corners. The lines must therefore
// follow one another round the outline; a gap between them would go unnoticed.
std::vector<board::TVertex> RingOf(const std::vector<std::unique_ptr<board::THPCBLine>>& outline) {
  std::vector<board::TVertex> ring;
  ring.reserve(outline.size());
  for (const auto& line : outline) {
    ring.push_back({static_cast<double>(line->PositionX), static_cast<double>(line->PositionY)});
  }
  return ring;
}

}  // namespace

// A pour whose islands all drop out is still written, with its outline and settings but no fill.
// Only the layer and corner tests leave it out altogether.
void WritePourZone(SExprWriter& w, WriteContext& context, const board::THPCBCopperPour& pour) {
  const std::string layer = context.Layers().NameOf(pour.PCadLayer);
  const std::vector<board::TVertex> outline = RingOf(pour.Outline);
  if (!IsCopperLayer(layer) || outline.size() < 3) {
    context.WarnOnce("pour layer",
                     "a copper pour off the copper layers or with fewer than three "
                     "corners is left out of the KiCad 8 file");
    return;
  }
  // The filled areas first, so that a warning about an island comes before
  // anything is written.
  std::vector<JoinedOutline> fills;
  // Each island is joined with its cutouts into a single outline, because a filled polygon is
  // written as one ring of points.
  for (const auto& island : pour.Islands) {
    std::optional<JoinedOutline> joined = JoinHoles(island.Outline, island.Cutouts);
    if (!joined) {
      // Warn rather than WarnOnce, so that every island left out is reported, even several of the
      // same net and layer.
      context.Warn("a poured island of the copper pour of net \"" + context.Text(pour.NetName) +
                   "\" on " + layer + " encloses no area; it is left out of the zone's fill");
      continue;
    }
    if (joined->skippedHoles > 0) {
      context.Warn(
          "the copper pour of net \"" + context.Text(pour.NetName) + "\" on " + layer + ": " +
          std::to_string(joined->skippedHoles) +
          " cutouts of an island are not inside it or enclose no area; they are left out of the "
          "zone's fill");
    }
    fills.push_back(std::move(*joined));
  }
  // The type is compared without regard to case, and an empty one counts as solid. The cast to
  // unsigned char is needed because toupper is undefined for negative values other than EOF.
  const std::string upperType = [&] {
    std::string t = pour.PourType;
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
  }();
  if (!fills.empty() && upperType != "SOLIDPOUR" && !upperType.empty()) {
    context.WarnOnce("hatched pour",
                     "hatched copper pours are filled solid over P-CAD's poured "
                     "islands in the KiCad 8 file");
  }

  // Zero or negative settings fall back to 100 units, which is 0.254 mm. The bridge falls back to
  // the minimum width instead: a PourWidth of 80 without a ThermalWidth makes both 80 units, or
  // 0.2032 mm.
  const std::int32_t minWidth = pour.PourWidth > 0 ? pour.PourWidth : 100;
  const std::int32_t clearance = pour.Backoff > 0 ? pour.Backoff : 100;
  const std::int32_t bridge = pour.ThermalWidth > 0 ? pour.ThermalWidth : minWidth;
  WriteHeader(w, context, context.NetCode(pour.NetName), layer);
  w.Open("connect_pads");
  // NoTherm: pads join the pour directly, without thermal spokes.
  if (pour.ThermalType == "NoTherm") w.Symbol("yes");
  WriteLength(w, "clearance", clearance);
  w.Close();
  WriteLength(w, "min_thickness", minWidth);
  w.List("filled_areas_thickness", "no");
  w.Open("fill");
  // This marks the zone as already filled, so it goes only with the filled polygons written below.
  if (!fills.empty()) w.Symbol("yes");
  WriteLength(w, "thermal_gap", clearance);
  WriteLength(w, "thermal_bridge_width", bridge);
  w.Close();
  w.Open("polygon");
  WriteRing(w, context, outline);
  w.Close();
  for (const JoinedOutline& fill : fills) {
    w.Open("filled_polygon").ListString("layer", layer);
    WriteRing(w, context, fill.points);
    w.Close();
  }
  w.Close();
}

void WriteKeepOutZone(SExprWriter& w, WriteContext& context, const board::THPCBPolygon& keepOut) {
  const std::vector<board::TVertex> outline = RingOf(keepOut.Outline);
  if (outline.size() < 3) {
    context.WarnOnce("short keepout",
                     "a keep-out of fewer than three corners is left out of the "
                     "KiCad 8 file");
    return;
  }
  const std::string& layer = context.Layers().NameOf(keepOut.PCadLayer);
  // The header is spelled out here because WriteHeader takes exactly one layer, while a keep-out
  // that is not on a copper layer must list all the copper layers. Net 0 with an empty name ties
  // the zone to no net.
  w.Open("zone");
  w.ListInt("net", 0).ListString("net_name", "");
  if (IsCopperLayer(layer)) {
    w.ListString("layer", layer);
  } else {
    w.Open("layers");
    for (const std::string& copper : context.Layers().Copper()) w.String(copper);
    w.Close();
  }
  context.WriteUuid(w);
  w.Open("hatch").Symbol("edge").Number(0.5).Close();
  w.Open("connect_pads").ListNumber("clearance", 0).Close();
  // Numbers given to ListNumber are already millimetres, unlike the board units that WriteLength
  // converts.
  w.ListNumber("min_thickness", 0.254);
  w.List("filled_areas_thickness", "no");
  w.Open("keepout")
      .List("tracks", "not_allowed")
      .List("vias", "not_allowed")
      .List("pads", "allowed")
      .List("copperpour", "not_allowed")
      .List("footprints", "allowed")
      .Close();
  w.Open("fill").ListNumber("thermal_gap", 0.508).ListNumber("thermal_bridge_width", 0.508).Close();
  w.Open("polygon");
  WriteRing(w, context, outline);
  w.Close();
  w.Close();
}

void WritePlaneZone(SExprWriter& w, WriteContext& context, const std::string& layer,
                    const std::string& pcadNet, const std::vector<board::TPoint>& outline) {
  std::vector<board::TVertex> ring;
  for (const board::TPoint& p : outline) {
    ring.push_back({static_cast<double>(p.X), static_cast<double>(p.Y)});
  }
  if (ring.size() < 3) {
    // The key holds the layer's name, so two plane layers without an outline give a warning each.
    context.WarnOnce("plane " + layer, "plane layer " + layer + " of net \"" +
                                           context.Text(pcadNet) +
                                           "\": the board has no closed outline, so the plane "
                                           "is left out of the KiCad 8 file");
    return;
  }
  context.WarnOnce("plane fill " + layer,
                   "plane layer " + layer + " of net \"" + context.Text(pcadNet) +
                       "\" is written as a zone filled over the whole board outline, without "
                       "the clearances P-CAD keeps around other nets (refill it in KiCad)");
  WriteHeader(w, context, context.NetCode(pcadNet), layer);
  w.Open("connect_pads").ListNumber("clearance", 0.254).Close();
  w.ListNumber("min_thickness", 0.254);
  w.List("filled_areas_thickness", "no");
  w.Open("fill")
      .Symbol("yes")
      .ListNumber("thermal_gap", 0.508)
      .ListNumber("thermal_bridge_width", 0.508)
      .Close();
  w.Open("polygon");
  WriteRing(w, context, ring);
  w.Close();
  // The fill repeats the border ring point for point, matching the yes in the fill list above.
  w.Open("filled_polygon").ListString("layer", layer);
  WriteRing(w, context, ring);
  w.Close();
  w.Close();
}

}  // namespace velmora::kicad::pcb
