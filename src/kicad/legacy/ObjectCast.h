#pragma once

#include <cassert>

namespace velmora::kicad::legacy {

// The object as the class its ObjectKind names; the writers pick objects by
// kind, so a mismatch is a programming error.
template <class T, class Base>
const T& As(const Base& object) {
  assert(dynamic_cast<const T*>(&object) != nullptr);
  return static_cast<const T&>(object);
}

}  // namespace velmora::kicad::legacy
