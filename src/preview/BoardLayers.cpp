#include "preview/BoardLayers.h"

namespace velmora::preview {

namespace {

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

void AppendGroup(std::string& out, const char* name, const char* colour, const char* extra,
                 const std::string& body) {
  if (body.empty()) return;
  out += "<g class=\"layer\" data-layer=\"";
  out += name;
  out += "\" fill=\"";
  out += colour;
  out += "\" stroke=\"";
  out += colour;
  out += '"';
  out += extra;
  out += ">\n";
  out += body;
  out += "</g>\n";
}

}  // namespace

LayerStyle StyleOfLayer(std::int32_t layer) {
  if (layer >= 0 && layer <= 28) return kLayers[layer];
  return {"Other", kLayers[24].colour};
}

bool IsBottomLayer(std::int32_t layer) {
  return layer == 0 || layer == 16 || layer == 18 || layer == 20 || layer == 22;
}

std::size_t LayerCanvas::Size() const {
  std::size_t size = 0;
  for (const std::string& bucket : mBuckets) size += bucket.size() + 120;
  return size;
}

void LayerCanvas::AppendTo(std::string& out) const {
  const auto layer = [&](std::int32_t n, const char* extra = "") {
    AppendGroup(out, kLayers[n].name, kLayers[n].colour, extra,
                mBuckets[static_cast<std::size_t>(n)]);
  };
  out += "<g class=\"side\" data-side=\"bottom\" opacity=\"0.45\">\n";
  for (std::int32_t n : {22, 18, 16, 20, 0}) layer(n, n == 22 ? " fill-opacity=\"0.4\"" : "");
  out += "</g>\n";
  for (std::int32_t n = 14; n >= 1; --n) layer(n);
  layer(15);
  AppendGroup(out, "Vias", kViaColour, "", mBuckets[kVias]);
  AppendGroup(out, "Holes", kBoardBackground, "", mBuckets[kHoles]);
  layer(23, " fill-opacity=\"0.4\"");
  for (std::int32_t n : {19, 17, 21, 24, 25, 26, 27}) layer(n);
  AppendGroup(out, "Other", kLayers[24].colour, "", mBuckets[kOther]);
  layer(28);
}

}  // namespace velmora::preview
