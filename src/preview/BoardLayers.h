#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "preview/SvgText.h"

namespace velmora::preview {

// Name and colour of a KiCad layer (legacy numbers: 0 B.Cu, 1 to 14 the inner
// copper layers, 15 F.Cu, 16 to 28 the technical and user layers, 28
// Edge.Cuts), in KiCad's default colours. Any other number is "Other".
struct LayerStyle {
  const char* name;
  const char* colour;
};
LayerStyle StyleOfLayer(std::int32_t layer);

inline bool IsCopperLayer(std::int32_t layer) { return layer >= 0 && layer <= 15; }
// The back side's layers, drawn dimmed.
bool IsBottomLayer(std::int32_t layer);

inline constexpr const char* kBoardBackground = "#001023";

// A board drawing collected by layer, so the layers can be stacked in KiCad's
// order whatever order the objects come in, and the box it covers.
class LayerCanvas {
 public:
  // Bucket of a layer: 0 to 28 as numbered, any other layer one bucket.
  std::string& Layer(std::int32_t layer) {
    return mBuckets[layer >= 0 && layer <= 28 ? static_cast<std::size_t>(layer) : kOther];
  }
  std::string& Vias() { return mBuckets[kVias]; }
  std::string& Holes() { return mBuckets[kHoles]; }
  Box box;

  // Appends the layers bottom to top: back layers dimmed, inner copper, front
  // copper, vias, holes, front layers, user layers, board outline.
  void AppendTo(std::string& out) const;
  std::size_t Size() const;

 private:
  static constexpr std::size_t kOther = 29, kVias = 30, kHoles = 31;
  std::array<std::string, 32> mBuckets;
};

}  // namespace velmora::preview
