// Pads and vias: each names a style of the library, which gives the hole and
// one shape per layer; every pad or via of a style shares its shapes.
#include <algorithm>

#include "board/BoardLoader.h"
#include "board/ReadSupport.h"
#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/Numbers.h"

namespace velmora::board {

// Fills pad from a library style, parsing that style only on its first use. Later pads of the
// style take the cached result, so warnings about its sizes are not repeated for each pad. Pads
// and vias keep separate caches because isVia decides which shape reader built the entry.
void BoardLoader::ReadPadStyle(pugi::xml_node style, THPCBPad& pad, const char* shapeName,
                               bool isVia) {
  auto& cache = isVia ? mViaStyleShapes : mPadStyleShapes;
  // The key is the XML node itself, not the style's name, so two styles that share a name never
  // share an entry.
  auto it = cache.find(style.internal_object());
  if (it == cache.end()) {
    StyleShapes read;
    TPadShapes::List shapes;
    if (pugi::xml_node hole = style.child("holeDiam")) {
      read.hasHole = true;
      read.holeDiameter = Width(hole);
    }
    if (pugi::xml_node plated = style.child("isHolePlated")) {
      // Anything but an exact "False" counts as plated, an empty element included; without the
      // element the default of StyleShapes stands.
      read.plated = pcad::Trim(pcad::ElementText(plated)) != "False";
    }
    // Both spellings occur: P-CAD writes StartRange, other exporters startRange.
    for (const char* name : {"StartRange", "startRange"}) {
      // When a style holds both spellings, the lower-case one is read last and wins.
      if (pugi::xml_node e = style.child(name)) read.startRange = pcad::ElementInt(e);
    }
    for (const char* name : {"EndRange", "endRange"}) {
      if (pugi::xml_node e = style.child(name)) read.endRange = pcad::ElementInt(e);
    }
    // NextElement steps through siblings of whatever name, hence the name test inside the loop.
    for (pugi::xml_node e = style.child(shapeName); e; e = NextElement(e)) {
      // Shapes that name their layer by type instead of number are left out.
      if (!IsNamed(e, shapeName) || !e.child("layerNumRef")) continue;
      shapes.push_back(isVia ? ReadViaShape(e) : ReadPadShape(e));
    }
    read.shapes = TPadShapes(std::move(shapes));
    // Stored only once the whole style has been read: an error thrown above leaves no half-read
    // entry behind.
    it = cache.emplace(style.internal_object(), std::move(read)).first;
  }
  ApplyStyleShapes(it->second, pad);
}

// A style without a hole leaves the pad's diameter alone, whereas plating and layer range are
// overwritten even when they are only defaults.
void BoardLoader::ApplyStyleShapes(const StyleShapes& cached, THPCBPad& pad) {
  if (cached.hasHole) pad.HoleDiameter = cached.holeDiameter;
  pad.HolePlated = cached.plated;
  pad.StartRange = cached.startRange;
  pad.EndRange = cached.endRange;
  if (pad.Shapes.empty()) {
    pad.Shapes = cached.shapes;
  } else {
    // A pad that already has shapes keeps them in front: 2 of its own and 3 from the style make 5.
    for (const auto& shape : cached.shapes) pad.Shapes.push_back(shape);
  }
}

std::unique_ptr<THPCBPad> BoardLoader::ReadPad(pugi::xml_node pad) {
  auto result = std::make_unique<THPCBPad>(std::string());
  const auto [padNum, ref, net, pt, rotation] =
      pcad::FirstChildren(pad, {"padNum", "padStyleRef", "netNameRef", "pt", "rotation"});
  if (padNum) result->PadNumber = pcad::ElementInt(padNum);
  if (ref) {
    // Only leading blanks go, so a trailing blank stays part of the name looked up below; ReadVia
    // trims both ends.
    result->Name.Text = std::string(pcad::TrimLeftBlanks(pcad::NameAttribute(ref)));
  }
  result->StyleName = result->Name.Text;
  // Only a pad placed on the board outside a footprint names its net itself.
  if (net) result->NetName = std::string(pcad::Trim(pcad::NameAttribute(net)));
  if (pt) Position(pt, result->PositionX, result->PositionY);
  if (rotation) result->Rotation = pcad::ElementTenths(rotation);
  // Without a matching style the pad is still returned, with its position and names but no shapes.
  if (pugi::xml_node style = FindStyle("padStyleDef", result->Name.Text)) {
    ReadPadStyle(style, *result, "padShape", false);
  }
  return result;
}

std::unique_ptr<THPCBVia> BoardLoader::ReadVia(pugi::xml_node via) {
  auto result = std::make_unique<THPCBVia>();
  const auto [ref, pt, net] = pcad::FirstChildren(via, {"viaStyleRef", "pt", "netNameRef"});
  if (ref) result->Name.Text = std::string(pcad::Trim(pcad::NameAttribute(ref)));
  result->StyleName = result->Name.Text;
  if (pt) Position(pt, result->PositionX, result->PositionY);
  if (net) result->NetName = std::string(pcad::Trim(pcad::NameAttribute(net)));
  if (pugi::xml_node style = FindStyle("viaStyleDef", result->Name.Text)) {
    // A via passes as a pad here; the flag selects the via cache and ReadViaShape.
    ReadPadStyle(style, *result, "viaShape", true);
  }
  return result;
}

namespace {

void SetShapeLayer(THPCB& board, pugi::xml_node shape, THPCBPadShape& result) {
  if (pugi::xml_node layer = shape.child("layerNumRef")) {
    result.PCadLayer = pcad::ElementInt(layer);
  }
  result.KiCadLayer = board.KiCadLayerFor(result.PCadLayer);
}

}  // namespace

void BoardLoader::ReadDeclaredSize(pugi::xml_node shape, THPCBPadShape& result) {
  // Read for the native files only: a size the legacy reading never looks at
  // must not fail a conversion, so a bad one is a warning.
  try {
    if (pugi::xml_node width = shape.child("shapeWidth")) result.DeclaredWidth = Width(width);
    if (pugi::xml_node height = shape.child("shapeHeight")) result.DeclaredHeight = Width(height);
    if (pugi::xml_node outside = shape.child("outsideDiam")) {
      // Read last, so a diameter overrides both sides: width 60, height 40 and diameter 50 give 50
      // by 50.
      result.DeclaredWidth = result.DeclaredHeight = Width(outside);
    }
  } catch (const pcad::Error& error) {
    mDiagnostics.Warning(error.Detail() + "; the shape has no size in the KiCad 8 files");
  }
}

std::unique_ptr<THPCBPadShape> BoardLoader::ReadPadShape(pugi::xml_node padShape) {
  auto result = std::make_unique<THPCBPadShape>();
  if (pugi::xml_node type = padShape.child("padShapeType")) {
    result->ShapeType = std::string(pcad::TrimLeftBlanks(pcad::ElementText(type)));
  }
  SetShapeLayer(mBoard, padShape, *result);
  ReadDeclaredSize(padShape, *result);
  const std::string& type = result->ShapeType;
  if (type == "Oval" || type == "Rect" || type == "Ellipse" || type == "RndRect") {
    // Outside the try of ReadDeclaredSize: for these four types a bad size, already warned about
    // there, now throws.
    if (pugi::xml_node width = padShape.child("shapeWidth")) result->Width = Width(width);
    if (pugi::xml_node height = padShape.child("shapeHeight")) result->Height = Width(height);
  } else if (type == "Polygon") {
    // The extent of the outline, measured from the pad origin: the extremes
    // start at 0.
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    // A missing shapeOutline gives a null node, so the loop does not run and the size stays 0.
    for (pugi::xml_node pt = padShape.child("shapeOutline").child("pt"); pt; pt = NextElement(pt)) {
      std::int32_t x = 0, y = 0;
      Position(pt, x, y);
      result->Outline.push_back({x, y});
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
    // Since 0 is always included, x from 10 to 30 gives width 30, not 20, and x from -20 to 30
    // gives 50. The difference of two 32-bit extremes may not fit in 32 bits, hence no plain
    // minus.
    result->Width = pcad::Sub32(maxX, minX);
    result->Height = pcad::Sub32(maxY, minY);
  }
  return result;
}

std::unique_ptr<THPCBPadShape> BoardLoader::ReadViaShape(pugi::xml_node viaShape) {
  auto result = std::make_unique<THPCBPadShape>();
  if (pugi::xml_node type = viaShape.child("viaShapeType")) {
    result->ShapeType = std::string(pcad::TrimLeftBlanks(pcad::ElementText(type)));
  }
  SetShapeLayer(mBoard, viaShape, *result);
  ReadDeclaredSize(viaShape, *result);
  // Unlike pads, vias take these sizes whatever their type; outsideDiam reaches only the declared
  // size.
  if (pugi::xml_node width = viaShape.child("shapeWidth")) result->Width = Width(width);
  if (pugi::xml_node height = viaShape.child("shapeHeight")) result->Height = Width(height);
  return result;
}

}  // namespace velmora::board
