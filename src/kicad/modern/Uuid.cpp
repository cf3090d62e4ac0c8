/*
 * Derives uuids from a seed, a key and optionally a number by hashing alone, without clock or
 * random source. The constructor hashes the seed into two 64-bit states; a key is hashed on from
 * both, a number is mixed in last, and FormatInto writes the two halves as text. The numbered Of,
 * both Write methods and SeriesOf must keep the same formula, or one element would get different
 * uuids by different routes.
 */
#include "kicad/modern/Uuid.h"

namespace velmora::kicad {

namespace {

// FNV-1a over the bytes, then a SplitMix64 finaliser so that close keys differ
// in every bit.
std::uint64_t Mix(std::uint64_t h) {
  h += 0x9e3779b97f4a7c15ull;
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}

std::uint64_t Hash(std::uint64_t h, std::string_view bytes) {
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return Mix(h);
}

// Writes exactly 36 characters and no terminating null.
void FormatInto(char* s, std::uint64_t high, std::uint64_t low) {
  // Six bits of the hash are overwritten: a third group abcd becomes 4bcd, and a fourth group ffff
  // becomes bfff.
  high = (high & ~0xf000ull) | 0x4000ull;                // version 4
  low = (low & ~(0xc000ull << 48)) | (0x8000ull << 48);  // variant 10xx
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i : {8, 13, 18, 23}) s[i] = '-';
  std::size_t at = 0;
  const auto put = [&](std::uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) s[at++] = kHex[(v >> (4 * i)) & 0xf];
  };
  put(high >> 32, 8);
  ++at;
  put((high >> 16) & 0xffff, 4);
  ++at;
  put(high & 0xffff, 4);
  ++at;
  put(low >> 48, 4);
  ++at;
  put(low & 0xffffffffffffull, 12);
}

std::string Format(std::uint64_t high, std::uint64_t low) {
  std::string s(36, '-');
  FormatInto(s.data(), high, low);
  return s;
}

}  // namespace

UuidSource::UuidSource(std::string_view seed)
    : mSeedHigh(Hash(0xcbf29ce484222325ull, seed)), mSeedLow(Hash(0x84222325cbf29ce4ull, seed)) {}

std::string UuidSource::Of(std::string_view key) const {
  return Format(Hash(mSeedHigh, key), Hash(mSeedLow ^ 0x5bd1e995ull, key));
}

std::string UuidSource::Of(std::string_view key, std::uint64_t number) const {
  // The number enters one half by xor and the other complemented and by addition, so the halves do
  // not change in step.
  const std::uint64_t high = Mix(Hash(mSeedHigh, key) ^ Mix(number));
  const std::uint64_t low = Mix(Hash(mSeedLow ^ 0x5bd1e995ull, key) + Mix(~number));
  return Format(high, low);
}

void UuidSource::Write(char* out, std::string_view key, std::uint64_t number) const {
  const std::uint64_t high = Mix(Hash(mSeedHigh, key) ^ Mix(number));
  const std::uint64_t low = Mix(Hash(mSeedLow ^ 0x5bd1e995ull, key) + Mix(~number));
  FormatInto(out, high, low);
}

UuidSource::Series UuidSource::SeriesOf(std::string_view key) const {
  return Series(Hash(mSeedHigh, key), Hash(mSeedLow ^ 0x5bd1e995ull, key));
}

void UuidSource::Series::Write(char* out, std::uint64_t number) const {
  FormatInto(out, Mix(mKeyHigh ^ Mix(number)), Mix(mKeyLow + Mix(~number)));
}

}  // namespace velmora::kicad
