/*
 * Collects the drawing of a board by layer and hands it over as stacked SVG groups. Drawing code
 * fills a canvas's buckets in any order; both MoveTo overloads then go through Hand, which alone
 * fixes the painting order and passes text to a sink. The sink either appends to one string or
 * moves blocks into a list of pieces. Handing over empties the buckets, so Bytes has to be read
 * and other canvases appended before it.
 */
#include "preview/BoardLayers.h"

#include <utility>

#include "board/LegacyLayers.h"

namespace velmora::preview {

namespace {

// Indexed by legacy layer number, so the order of the entries is part of the data: moving one
// would give its name and colour to another layer.
constexpr LayerStyle kLayers[29] = {
    {"B.Cu", "#4D7FC4"},      {"In1.Cu", "#7FC87F"},    {"In2.Cu", "#CE7D2C"},
    {"In3.Cu", "#4FCBCB"},    {"In4.Cu", "#DB628B"},    {"In5.Cu", "#A7A5C6"},
    {"In6.Cu", "#28CCD9"},    {"In7.Cu", "#E8D3A7"},    {"In8.Cu", "#7FC87F"},
    {"In9.Cu", "#CE7D2C"},    {"In10.Cu", "#4FCBCB"},   {"In11.Cu", "#DB628B"},
    {"In12.Cu", "#A7A5C6"},   {"In13.Cu", "#28CCD9"},   {"In14.Cu", "#E8D3A7"},
    {"F.Cu", "#C83434"},      {"B.Adhes", "#000084"},   {"F.Adhes", "#840084"},
    {"B.Paste", "#00C2C2"},   {"F.Paste", "#B4A09A"},   {"B.SilkS", "#E8B2A7"},
    {"F.SilkS", "#F2EDA1"},   {"B.Mask", "#02FFEE"},    {"F.Mask", "#D864FF"},
    {"Dwgs.User", "#C2C2C2"}, {"Cmts.User", "#5994DC"}, {"Eco1.User", "#B4DBD2"},
    {"Eco2.User", "#D8C852"}, {"Edge.Cuts", "#D0D2CD"},
};

constexpr const char* kViaColour = "#ECECEC";

}  // namespace

// An empty bucket writes nothing at all, not even an empty group. The name, colour and extra go in
// unescaped, and extra has to bring its own leading space.
void LayerCanvas::HandGroup(Sink sink, void* target, const char* name, const char* colour,
                            const char* extra, std::size_t bucket) {
  Bucket& blocks = mBuckets[bucket];
  if (blocks.empty()) return;
  std::string open = "<g class=\"layer\" data-layer=\"";
  open += name;
  open += "\" fill=\"";
  open += colour;
  open += "\" stroke=\"";
  open += colour;
  open += "\" stroke-linecap=\"round\"";
  open += extra;
  open += ">\n";
  sink(target, std::move(open));
  for (std::string& block : blocks) sink(target, std::move(block));
  sink(target, "</g>\n");
  blocks.clear();
}

// Indexes the table unchecked, so layer must be 0 to 28; the other three buckets go through
// HandGroup.
void LayerCanvas::HandLayer(Sink sink, void* target, std::int32_t layer, const char* extra) {
  HandGroup(sink, target, kLayers[layer].name, kLayers[layer].colour, extra,
            static_cast<std::size_t>(layer));
}

// Negative numbers and those past the outline layer share the "Other" name, in the colour of the
// drawings layer.
LayerStyle StyleOfLayer(std::int32_t layer) {
  if (layer >= 0 && layer <= board::kLegacyEdge) return kLayers[layer];
  return {"Other", kLayers[board::kLegacyDrawings].colour};
}

bool IsBottomLayer(std::int32_t layer) {
  using namespace board;
  return layer == kLegacyCopperBottom || layer == kLegacyAdhesiveBottom ||
         layer == kLegacyPasteBottom || layer == kLegacySilkBottom || layer == kLegacyMaskBottom;
}

// SVG paints later elements over earlier ones, so this order is the stack. Each of the 32 buckets
// has to appear here once: one left out would be neither drawn nor emptied.
void LayerCanvas::Hand(Sink sink, void* target) {
  sink(target, "<g class=\"side\" data-side=\"bottom\" opacity=\"0.45\">\n");
  // Seen from the front, the back copper is nearest and so comes last. The opacity is set on the
  // enclosing group, so overlapping back layers are dimmed together, not one by one.
  for (std::int32_t n : {22, 18, 16, 20, 0}) {
    HandLayer(sink, target, n, n == 22 ? " fill-opacity=\"0.4\"" : "");
  }
  sink(target, "</g>\n");
  // Downwards, so that In1.Cu ends up directly under F.Cu.
  for (std::int32_t n = 14; n >= 1; --n) HandLayer(sink, target, n);
  HandLayer(sink, target, 15);
  HandGroup(sink, target, "Vias", kViaColour, "", kVias);
  // Holes are painted in the background colour, so they must follow copper and vias to look
  // drilled through them.
  HandGroup(sink, target, "Holes", kBoardBackground, "", kHoles);
  HandLayer(sink, target, 23, " fill-opacity=\"0.4\"");
  for (std::int32_t n : {19, 17, 21, 24, 25, 26, 27}) HandLayer(sink, target, n);
  HandGroup(sink, target, "Other", kLayers[24].colour, "", kOther);
  HandLayer(sink, target, 28);
}

// Counts the collected elements only, without the group tags that Hand adds.
std::size_t LayerCanvas::Bytes() const {
  std::size_t bytes = 0;
  for (const Bucket& blocks : mBuckets) {
    for (const std::string& block : blocks) bytes += block.size();
  }
  return bytes;
}

void LayerCanvas::Append(LayerCanvas&& other) {
  for (std::size_t bucket = 0; bucket < mBuckets.size(); ++bucket) {
    Bucket& blocks = mBuckets[bucket];
    // Moves whole blocks instead of joining their text, so a part-filled block may end up in the
    // middle of a bucket. Later drawing continues in the last block.
    for (std::string& block : other.mBuckets[bucket]) blocks.push_back(std::move(block));
    other.mBuckets[bucket].clear();
  }
  box.Add(other.box);
}

void LayerCanvas::MoveTo(std::string& out) {
  // Without captures the lambda converts to the plain function pointer Sink, so the destination
  // travels as target.
  Hand([](void* target, std::string&& text) { *static_cast<std::string*>(target) += text; }, &out);
}

void LayerCanvas::MoveTo(SvgPieces& pieces) {
  Hand([](void* target,
          std::string&& text) { static_cast<SvgPieces*>(target)->push_back(std::move(text)); },
       &pieces);
}

}  // namespace velmora::preview
