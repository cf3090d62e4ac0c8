// Layer contents: lines, texts, arcs, polygons, copper pours and cutouts of one
// P-CAD layer, for the board itself or for a footprint.
#include <string_view>

#include "board/BoardLoader.h"
#include "board/PCBPolygons.h"
#include "board/ReadSupport.h"
#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/Geometry.h"
#include "pcad/Numbers.h"

namespace velmora::board {

namespace {

// Puts the island's element path before the fill's warnings.
class IslandDiagnostics : public pcad::Diagnostics {
 public:
  // Keeps a reference to the loader, so the object must not outlive it; ReadCopperPour builds one
  // on the stack for each island it fills.
  IslandDiagnostics(BoardLoader& loader, pugi::xml_node island)
      : mLoader(loader), mIsland(island) {}

 protected:
  // Warnings raised during the fill go on to the loader's Warn together with the island node,
  // which is how a message about a bad outline can name the island it came from.
  void Receive(std::string message) override { mLoader.Warn(mIsland, message); }

 private:
  BoardLoader& mLoader;
  pugi::xml_node mIsland;
};

// Creates any layer object with both layer numbers set, so each reader below gets the same P-CAD
// to KiCad mapping and only has to fill in its own fields.
template <class Object>
std::unique_ptr<Object> OnLayer(const THPCB& board, std::int32_t layer) {
  auto object = std::make_unique<Object>();
  object->PCadLayer = layer;
  object->KiCadLayer = board.KiCadLayerFor(layer);
  return object;
}

// The position of a polygon or cutout: the start of its first outline line.
template <class Shape>
void TakeFirstCorner(Shape& shape) {
  // An outline without points leaves the position at its default; front() on an empty list would
  // be undefined behaviour.
  if (shape.Outline.empty()) return;
  shape.PositionX = shape.Outline.front()->PositionX;
  shape.PositionY = shape.Outline.front()->PositionY;
}

std::string TrimmedName(pugi::xml_node element) {
  return std::string(pcad::Trim(pcad::NameAttribute(element)));
}

}  // namespace

void BoardLoader::ReadLayerContents(pugi::xml_node layerContents, ObjectList& target) {
  SetStatus("Processing LAYER CONTENT OBJECTS ");
  const pugi::xml_node layerNumRef = layerContents.child("layerNumRef");
  if (!layerNumRef) {
    // Its objects have no layer to go on.
    if (FirstElement(layerContents))
      Warn(layerContents, "no layerNumRef; what it holds is left out");
    return;
  }
  const std::int32_t layer = pcad::ElementInt(layerNumRef);
  std::int64_t count = 0;
  // The readers below only append to the text, so cutting it back to the
  // prefix gives the same text as writing it anew.
  static constexpr std::string_view kProgress = "Processing LAYER CONTENT OBJECTS :";
  mStatusText.assign(kProgress);
  // The board's own lines may be read ahead on several threads.
  std::vector<LineAhead> ahead;
  if (&target == &mBoard.Objects) ahead = ReadLinesAhead(layerContents);
  std::size_t lines = 0;
  for (pugi::xml_node e = FirstElement(layerContents); e; e = NextElement(e)) {
    ++count;
    mStatusText.resize(kProgress.size());
    pcad::AppendInt(mStatusText, count);
    ShowProgress();
    if (IsNamed(e, "line")) {
      const std::size_t index = lines++;
      if (index < ahead.size() && ahead[index].clean) {
        const LineAhead& read = ahead[index];
        auto line = OnLayer<THPCBLine>(mBoard, layer);
        line->PositionX = read.x;
        line->PositionY = read.y;
        line->EndX = read.endX;
        line->EndY = read.endY;
        line->Width = read.width;
        if (!read.net.empty()) line->NetName = std::string(read.net);
        target.push_back(std::move(line));
      } else {
        target.push_back(ReadLine(e, layer));
      }
    } else if (IsNamed(e, "text")) {
      target.push_back(ReadText(e, layer));
    } else if (IsNamed(e, "attr")) {
      pugi::xml_node style = e.child("textStyleRef");
      if (CurrentModule && style && pcad::Trim(pcad::NameAttribute(e)) == "Type") {
        InElement(style, [&] {
          pcad::SetFontProperty(style, CurrentModule->Name, mBoard.Units, kMode, mTextStyles,
                                &mNumbers);
        });
      }
    } else if (IsNamed(e, "arc") || IsNamed(e, "triplePointArc")) {
      target.push_back(ReadArc(e, layer));
    } else if (IsNamed(e, "pcbPoly")) {
      target.push_back(ReadPolygon(e, layer));
    } else if (IsNamed(e, "copperPour95")) {
      if (auto pour = ReadCopperPour(e, layer)) target.push_back(std::move(pour));
    } else if (IsNamed(e, "polyCutOut")) {
      if (pugi::xml_node poly = e.child("pcbPoly")) target.push_back(ReadCutout(poly, layer));
    } else if (IsNamed(e, "boardOutlineObj") && &target == &mBoard.Objects) {
      ReadBoardOutline(e);
    } else if (IsNamed(e, "dimension")) {
      // Neither KiCad writer has a form for P-CAD's dimensions.
      if (!mDimensionWarned) {
        mDimensionWarned = true;
        Warn(e,
             "the dimension is left out of the KiCad files, which get no P-CAD dimensions "
             "(other dimensions are not reported)");
      }
    } else if (IsNamed(e, "polyKeepOut")) {
      // The board's own keep-outs stay out of its Objects (the legacy files
      // have no place for them, and the board's placement must not see them).
      if (pugi::xml_node poly = e.child("pcbPoly")) {
        auto keepOut = ReadKeepOut(poly, layer);
        if (&target == &mBoard.Objects) {
          mBoard.KeepOuts.push_back(std::move(keepOut));
        } else {
          target.push_back(std::move(keepOut));
        }
      }
    }
  }
}

// Parts that are missing leave their fields at the defaults; a line with a single point keeps its
// default end.
std::unique_ptr<THPCBLine> BoardLoader::ReadLine(pugi::xml_node line, std::int32_t layer) {
  auto result = OnLayer<THPCBLine>(mBoard, layer);
  // The first pt, width and netNameRef are read in that order, so an error
  // names the same element as separate look-ups would.
  const auto [pt, width, net] = FindLineParts(line);
  if (pt) {
    Position(pt, result->PositionX, result->PositionY);
    // The end is whatever element follows the first point.
    if (pugi::xml_node end = NextElement(pt)) Position(end, result->EndX, result->EndY);
  }
  if (width) result->Width = Width(width);
  if (net) result->NetName = TrimmedName(net);
  return result;
}

std::unique_ptr<THPCBText> BoardLoader::ReadText(pugi::xml_node text, std::int32_t layer) {
  auto result = OnLayer<THPCBText>(mBoard, layer);
  result->Name.IsVisible = 1;
  const auto [pt, rotation, value, flipped, style, justify] = pcad::FirstChildren(
      text, {"pt", "rotation", "value", "isFlipped", "textStyleRef", "justify"});
  if (pt) {
    Position(pt, result->PositionX, result->PositionY);
    result->Name.PositionX = result->PositionX;
    result->Name.PositionY = result->PositionY;
  }
  if (rotation) result->Rotation = pcad::ElementTenths(rotation);
  result->Name.Text = std::string(pcad::ElementText(value));
  if (flipped && pcad::Trim(pcad::ElementText(flipped)) == "True") result->Name.Mirror = 1;
  if (style) {
    // An init-capture: clang 14 lets no lambda name a structured binding.
    InElement(style, [&, style = style] {
      pcad::SetFontProperty(style, result->Name, mBoard.Units, kMode, mTextStyles, &mNumbers);
    });
  }
  if (justify) result->Justify = std::string(pcad::Trim(pcad::ElementText(justify)));
  return result;
}

std::unique_ptr<THPCBArc> BoardLoader::ReadArc(pugi::xml_node arc, std::int32_t layer) {
  auto result = OnLayer<THPCBArc>(mBoard, layer);
  const auto [width, net, pt] = pcad::FirstChildren(arc, {"width", "netNameRef", "pt"});
  if (width) result->Width = Width(width);
  if (net) result->NetName = TrimmedName(net);
  if (pt) Position(pt, result->PositionX, result->PositionY);
  if (IsNamed(arc, "triplePointArc")) {
    // For the legacy files a full circle about the first point through the
    // element after it; the native files also take the third point, the end.
    if (pt) {
      if (pugi::xml_node start = NextElement(pt)) {
        Position(start, result->StartX, result->StartY);
        pugi::xml_node end = NextElement(start);
        if (end && IsNamed(end, "pt")) {
          try {
            Position(end, result->EndX, result->EndY);
            result->HasEnd = true;
          } catch (const pcad::Error& error) {
            mDiagnostics.Warning(error.Detail() + "; the arc is taken as a full circle");
          }
        }
      }
    }
    result->Angle = 3600;
    return result;
  }
  std::int32_t radius = 0;
  std::int32_t startAngle = 0;
  if (pugi::xml_node r = arc.child("radius")) radius = Width(r);
  if (pugi::xml_node a = arc.child("startAngle")) startAngle = pcad::ElementTenths(a);
  // P-CAD measures the start angle counter-clockwise from +X with Y up; the
  // board's Y grows downwards.
  const pcad::CirclePoint<long double> start = pcad::PointAtTenths(
      result->PositionX, result->PositionY, radius, startAngle, pcad::YAxis::Down);
  const long double startX = pcad::RoundHalfEven(start.x);
  const long double startY = pcad::RoundHalfEven(start.y);
  if (!(pcad::InInt32Range(startX) && pcad::InInt32Range(startY))) {
    throw pcad::Error(pcad::ElementPath(arc) +
                      ": the start point lies outside the 32-bit coordinate range");
  }
  result->StartX = static_cast<std::int32_t>(startX);
  result->StartY = static_cast<std::int32_t>(startY);
  if (pugi::xml_node sweep = arc.child("sweepAngle")) result->Angle = pcad::ElementTenths(sweep);
  return result;
}

// Turns the points into a closed ring of lines. The first loop makes one line per point with only
// its start set; the second sets each end to the next line's start, and the last line returns to
// the first point. Points A, B, C give AB, BC and CA.
void BoardLoader::ReadOutline(pugi::xml_node element, LineList& target, std::int32_t layer,
                              std::int32_t width) {
  // Lines already in target are left alone: the ring is closed to this index, not to index 0.
  const std::size_t first = target.size();
  for (pugi::xml_node pt : element.children("pt")) {
    auto line = OnLayer<THPCBLine>(mBoard, layer);
    line->Width = width;
    Position(pt, line->PositionX, line->PositionY);
    target.push_back(std::move(line));
  }
  const std::size_t count = target.size() - first;
  // A lone point stays as one line with a default end, and with no points at all the accesses
  // below would be out of range.
  if (count < 2) return;
  for (std::size_t i = first; i + 1 < target.size(); ++i) {
    target[i]->EndX = target[i + 1]->PositionX;
    target[i]->EndY = target[i + 1]->PositionY;
  }
  target.back()->EndX = target[first]->PositionX;
  target.back()->EndY = target[first]->PositionY;
}

std::unique_ptr<THPCBPolygon> BoardLoader::ReadPolygon(pugi::xml_node pcbPoly, std::int32_t layer) {
  mStatusText.append(" Polygon...");
  ShowProgress();
  auto result = OnLayer<THPCBPolygon>(mBoard, layer);
  if (pugi::xml_node net = pcbPoly.child("netNameRef")) result->NetName = TrimmedName(net);
  // Polygon outlines get the fixed width 50, whereas keep-outs and cutouts use 0 and a copper pour
  // uses its own width.
  ReadOutline(pcbPoly, result->Outline, layer, 50);
  TakeFirstCorner(*result);
  return result;
}

void BoardLoader::ReadBoardOutline(pugi::xml_node outline) {
  // Only the native files draw it: a point that cannot be read is a warning.
  try {
    // Collected in a local list, so a point that fails halfway leaves the board's previous outline
    // untouched. A later outline that reads well replaces an earlier one.
    std::vector<TPoint> points;
    for (pugi::xml_node p : outline.child("enhancedPolygon").children("polyPoint")) {
      TPoint& point = points.emplace_back();
      Position(p, point.X, point.Y);
    }
    mBoard.BoardOutline = std::move(points);
  } catch (const pcad::Error& error) {
    mDiagnostics.Warning(error.Detail() + "; the board outline is left out of the KiCad 8 board");
  }
}

std::unique_ptr<THPCBPolygon> BoardLoader::ReadKeepOut(pugi::xml_node pcbPoly, std::int32_t layer) {
  auto result = OnLayer<THPCBKeepOut>(mBoard, layer);
  ReadOutline(pcbPoly, result->Outline, layer, 0);
  TakeFirstCorner(*result);
  return result;
}

std::unique_ptr<THPCBCutout> BoardLoader::ReadCutout(pugi::xml_node pcbPoly, std::int32_t layer) {
  auto result = OnLayer<THPCBCutout>(mBoard, layer);
  ReadOutline(pcbPoly, result->Outline, layer, 0);
  TakeFirstCorner(*result);
  return result;
}

// One thermal becomes one segment: the first point is its start and each later point overwrites
// the end, so with more than two points the last one counts.
void BoardLoader::ReadThermal(pugi::xml_node thermal, std::vector<TFillSegment>& target,
                              std::int32_t layer, std::int32_t timeStamp, std::int32_t width) {
  TFillSegment& line = target.emplace_back();
  line.KiCadLayer = mBoard.KiCadLayerFor(layer);
  line.Width = width;
  line.TimeStamp = timeStamp;
  bool first = true;
  for (pugi::xml_node pt : thermal.children("pt")) {
    if (first) {
      Position(pt, line.PositionX, line.PositionY);
      first = false;
    } else {
      Position(pt, line.EndX, line.EndY);
    }
  }
}

// Reads the points as floating-point values for the fill's triangulation, unlike ReadOutline,
// whose lines hold integer positions. A doubtful number is reported against its own pt, and the
// vertex is still added.
void BoardLoader::ReadVertices(pugi::xml_node element, std::vector<TVertex>& target) {
  for (pugi::xml_node pt : element.children("pt")) {
    TVertex vertex;
    pcad::NumberDoubt doubt;
    pcad::SetDoublePosition(pcad::ElementText(pt), mBoard.Units, kMode, vertex.X, vertex.Y, &doubt);
    mNumbers.Report(doubt, pcad::NumberWarnings::Value::Coordinate, pt);
    target.push_back(vertex);
  }
}

std::unique_ptr<THPCBCopperPour> BoardLoader::ReadCopperPour(pugi::xml_node copperPour,
                                                             std::int32_t layer) {
  mStatusText.append(" CooperPour...");
  ShowProgress();
  auto result = OnLayer<THPCBCopperPour>(mBoard, layer);
  // Drawn before anything is read: a pour that is left out still uses it up.
  result->TimeStamp = mBoard.NewTimeStamp();
  const pugi::xml_node pourTypeElement = copperPour.child("pourType");
  // The fill compares pour types in upper case, so this copy is converted; the pour itself keeps
  // the document's spelling, set further down.
  const std::string pourType =
      pcad::AsciiUpper(pcad::TrimLeftBlanks(pcad::ElementText(pourTypeElement)));
  if (pugi::xml_node net = copperPour.child("netNameRef")) result->NetName = TrimmedName(net);
  std::int32_t width = 0;
  if (pugi::xml_node w = copperPour.child("width")) width = Width(w);
  std::int32_t spacing = 0;
  if (pugi::xml_node s = copperPour.child("pourSpacing")) spacing = Width(s);
  std::int32_t thermalWidth = 0;
  if (pugi::xml_node t = copperPour.child("thermalWidth")) thermalWidth = Width(t);

  result->PourType = std::string(pcad::Trim(pcad::ElementText(pourTypeElement)));
  result->PourWidth = width;
  result->Spacing = spacing;
  result->ThermalWidth = thermalWidth;
  if (pugi::xml_node t = copperPour.child("thermalType")) {
    result->ThermalType = std::string(pcad::Trim(pcad::ElementText(t)));
  }
  // The backoff matters only to the native files: a bad one is a warning there.
  if (pugi::xml_node b = copperPour.child("pourBackoff")) {
    try {
      result->Backoff = Width(b);
    } catch (const pcad::Error& error) {
      mDiagnostics.Warning(error.Detail() + "; the zone gets no clearance");
    }
  }

  const pugi::xml_node pcbPoly = copperPour.child("pcbPoly");
  // ReadLayerContents drops the pour on null, although warnings already given for it remain.
  if (!pcbPoly) return nullptr;
  ReadOutline(pcbPoly, result->Outline, layer, width);
  TakeFirstCorner(*result);

  // The fill segments of each island, so that a pour that does not fit the
  // board's fill budget loses them all (its thermals stay).
  std::vector<std::pair<std::size_t, std::size_t>> filled;
  bool overBudget = false;
  // After the first island the walk goes on through all following sibling elements, whatever their
  // names; those without an islandOutline or thermal add nothing.
  for (pugi::xml_node island = copperPour.child("island"); island; island = NextElement(island)) {
    if (pugi::xml_node islandOutline = island.child("islandOutline")) {
      std::vector<TVertex> outline;
      ReadVertices(islandOutline, outline);
      std::vector<std::vector<TVertex>> cutouts;
      for (pugi::xml_node cutout = island.child("cutout"); cutout; cutout = NextElement(cutout)) {
        if (pugi::xml_node cutoutOutline = cutout.child("cutoutOutline")) {
          ReadVertices(cutoutOutline, cutouts.emplace_back());
        }
      }
      // A pour without a type has nothing to fill; its thermals still come.
      if (pourTypeElement && !overBudget) {
        IslandDiagnostics diagnostics(*this, island);
        // An index and not an iterator, since later fills and thermals append to the same vector
        // and may reallocate it.
        const std::size_t first = result->FillLines.size();
        InElement(island, [&] {
          overBudget = !FillIsland(island, outline, cutouts, result->FillLines, spacing, width,
                                   pourType, result->KiCadLayer, result->TimeStamp, diagnostics);
        });
        // Recorded even when the island did not fit, so that anything appended for it would be
        // removed as well. Thermals are added after this point and so lie outside the range.
        filled.emplace_back(first, result->FillLines.size());
      }
      // Must follow the fill, which still reads both lists; the move empties them. Islands are
      // kept even when the pour is over budget.
      result->Islands.push_back({std::move(outline), std::move(cutouts)});
    }
    for (pugi::xml_node thermal = island.child("thermal"); thermal;
         thermal = NextElement(thermal)) {
      ReadThermal(thermal, result->FillLines, layer, result->TimeStamp, thermalWidth);
    }
  }
  if (overBudget) {
    auto& lines = result->FillLines;
    // Goes from the last range to the first, because erasing shifts everything behind it. With
    // ranges 0 to 10 and 12 to 20 and two thermals after each, removing the second first leaves
    // the first range's indices valid, and the four thermals remain. In the other order the second
    // range would be off by 10.
    for (auto it = filled.rbegin(); it != filled.rend(); ++it) {
      // Gives the segments back for later pours; the scan lines stay spent, as that work has been
      // done.
      mFillBudget.segments += it->second - it->first;
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(it->first),
                  lines.begin() + static_cast<std::ptrdiff_t>(it->second));
    }
    // The limits come from a fresh TFillBudget, because the loader's own one changes as pours are
    // filled. The cast makes the scan line limit print as 10000000, without decimals.
    Warn(copperPour, "the board's copper pours need more than " +
                         std::to_string(static_cast<long long>(TFillBudget().scanLines)) +
                         " fill scan lines or " + std::to_string(TFillBudget().segments) +
                         " fill segments in all; this pour gets no fill");
  }
  return result;
}

}  // namespace velmora::board
