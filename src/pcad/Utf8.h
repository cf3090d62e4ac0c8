#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::pcad {

// Length of the valid UTF-8 sequence at text[i] (1 for ASCII), or 0 for a byte
// that does not begin one (overlong forms, surrogates and values beyond
// Unicode are not valid).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

}  // namespace velmora::pcad
