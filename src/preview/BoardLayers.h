#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
  // Where the next element of a layer goes: 0 to 28 as numbered, any other
  // layer one bucket. Each bucket is a list of blocks of about 1 MB, so a big
  // board's layers grow without copying what they hold.
  std::string& Layer(std::int32_t layer) {
    return Block(layer >= 0 && layer <= 28 ? static_cast<std::size_t>(layer) : kOther);
  }
  std::string& Vias() { return Block(kVias); }
  std::string& Holes() { return Block(kHoles); }
  Box box;

  // The bytes drawn so far.
  std::size_t Bytes() const;
  // Takes over the drawing of other, each layer's after this one's (as if
  // drawn here after what this canvas holds), and widens the box to cover it.
  void Append(LayerCanvas&& other);

  // Hands the drawing over, emptying the canvas: the layers bottom to top
  // (back layers dimmed, inner copper, front copper, vias, holes, front
  // layers, user layers, board outline), appended to out or moved into pieces.
  void MoveTo(std::string& out);
  void MoveTo(SvgPieces& pieces);

 private:
  static constexpr std::size_t kOther = 29, kVias = 30, kHoles = 31;
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  using Bucket = std::vector<std::string>;

  std::string& Block(std::size_t bucket) {
    Bucket& blocks = mBuckets[bucket];
    if (blocks.empty() || blocks.back().size() >= kBlockSize) {
      blocks.emplace_back().reserve(blocks.empty() ? 4096 : kBlockSize + 65536);
    }
    return blocks.back();
  }
  using Sink = void (*)(void* target, std::string&& text);
  void Hand(Sink sink, void* target);
  void HandGroup(Sink sink, void* target, const char* name, const char* colour, const char* extra,
                 std::size_t bucket);
  void HandLayer(Sink sink, void* target, std::int32_t layer, const char* extra = "");

  std::array<Bucket, 32> mBuckets;
};

}  // namespace velmora::preview
