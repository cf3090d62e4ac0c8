#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "kicad/modern/TextEncoding.h"

namespace velmora::kicad::schematic {

// Turns the model's 8-bit texts into UTF-8 with one chosen encoding and
// remembers whether any text lost characters, so the caller warns once per file.
class Transcoder {
 public:
  explicit Transcoder(const TextEncoding& encoding) : mEncoding(encoding) {}

  std::string operator()(std::string_view bytes) {
    bool ascii = true;
    for (const char ch : bytes) {
      if (static_cast<unsigned char>(ch) >= 0x80) {
        ascii = false;
        break;
      }
    }
    if (ascii) return std::string(bytes);
    bool lossy = false;
    std::string text = mEncoding.ToUtf8(bytes, &lossy);
    if (lossy) mLossy.store(true, std::memory_order_relaxed);
    return text;
  }
  bool Lossy() const { return mLossy.load(std::memory_order_relaxed); }
  const TextEncoding& Encoding() const { return mEncoding; }
  // Takes on the loss of a transcoder of the same encoding that wrote part of
  // the same file; the parts of runs on several threads may call it at once.
  void Absorb(const Transcoder& part) {
    if (part.Lossy()) mLossy.store(true, std::memory_order_relaxed);
  }

 private:
  const TextEncoding& mEncoding;
  std::atomic<bool> mLossy{false};
};

// A symbol or library name KiCad can store in a lib_id: ':' separates the
// library, '/' is a path separator in KiCad's tables; both become '_', and so
// do control characters. An empty name becomes "_".
std::string SymbolNameOf(std::string_view utf8);

}  // namespace velmora::kicad::schematic
