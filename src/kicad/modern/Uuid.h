#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::kicad {

// Deterministic uuids: the same seed (for example the input file's name) and
// the same key (an element's path, or a running number) give the same uuid, so
// converting a file twice writes identical bytes. Well-formed version-4 style
// text ("xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx").
class UuidSource {
 public:
  explicit UuidSource(std::string_view seed);

  // The uuid of key under this seed.
  std::string Of(std::string_view key) const;
  // The uuid of a running number under this seed and a key.
  std::string Of(std::string_view key, std::uint64_t number) const;
  // Of(key, number) written into out[0..35], for writers that make millions.
  void Write(char* out, std::string_view key, std::uint64_t number) const;

 private:
  std::uint64_t mSeedHigh;
  std::uint64_t mSeedLow;
};

}  // namespace velmora::kicad
