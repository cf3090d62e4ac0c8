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
  // The uuids of the running numbers under one key, the key hashed once.
  class Series {
   public:
    // Of(key, number) of its source, written into out[0..35].
    void Write(char* out, std::uint64_t number) const;

   private:
    friend class UuidSource;
    Series(std::uint64_t keyHigh, std::uint64_t keyLow) : mKeyHigh(keyHigh), mKeyLow(keyLow) {}
    std::uint64_t mKeyHigh;
    std::uint64_t mKeyLow;
  };

  explicit UuidSource(std::string_view seed);

  // The uuid of key under this seed.
  std::string Of(std::string_view key) const;
  // The uuid of a running number under this seed and a key.
  std::string Of(std::string_view key, std::uint64_t number) const;
  // Of(key, number) written into out[0..35], for writers that make millions.
  void Write(char* out, std::string_view key, std::uint64_t number) const;
  // The series of Of(key, number) for every number.
  Series SeriesOf(std::string_view key) const;

 private:
  std::uint64_t mSeedHigh;
  std::uint64_t mSeedLow;
};

}  // namespace velmora::kicad
