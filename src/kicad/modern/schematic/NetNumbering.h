#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "kicad/modern/schematic/ViewMap.h"

namespace velmora::kicad::schematic {

// Net names numbered in the order they are first met.
class NetNumbering {
 public:
  static constexpr std::uint32_t kNoNet = UINT32_MAX;

  explicit NetNumbering(std::size_t expected) : mByName(expected) {}
  std::uint32_t Id(std::string_view net) {
    // Items of one net often come in a row: the name met last is tried first.
    if (mLastId != kNoNet && net == mLast) return mLastId;
    const auto [held, added] = mByName.TryEmplace(net, static_cast<std::uint32_t>(mNames.size()));
    if (added) mNames.push_back(net);
    mLast = net;
    mLastId = *held;
    return mLastId;
  }
  // The id of net, or kNoNet when not met yet.
  std::uint32_t Find(std::string_view net) const {
    const std::uint32_t* held = mByName.Find(net);
    return held ? *held : kNoNet;
  }
  const std::vector<std::string_view>& Names() const { return mNames; }
  std::vector<std::string_view> TakeNames() { return std::move(mNames); }

 private:
  ViewMap<std::uint32_t> mByName;
  std::vector<std::string_view> mNames;
  std::string_view mLast;
  std::uint32_t mLastId = kNoNet;
};

}  // namespace velmora::kicad::schematic
