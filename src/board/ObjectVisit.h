#pragma once

#include <cstdlib>
#include <type_traits>

#include "board/THPCBArc.h"
#include "board/THPCBComponent.h"
#include "board/THPCBCopperPour.h"
#include "board/THPCBCutout.h"
#include "board/THPCBKeepOut.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBPadShape.h"
#include "board/THPCBPolygon.h"
#include "board/THPCBText.h"
#include "board/THPCBVia.h"
#include "pcad/Overloaded.h"

namespace velmora::board {

namespace detail {

// T, const when Object is.
template <class Object, class T>
using LikeObject = std::conditional_t<std::is_const_v<Object>, const T, T>;

template <class Object, class F>
decltype(auto) VisitAs(Object& object, F&& f) {
  switch (object.ObjectKind) {
    case Kind::Line:
      return f(static_cast<LikeObject<Object, THPCBLine>&>(object));
    case Kind::Arc:
      return f(static_cast<LikeObject<Object, THPCBArc>&>(object));
    case Kind::Text:
      return f(static_cast<LikeObject<Object, THPCBText>&>(object));
    case Kind::Polygon:
      return f(static_cast<LikeObject<Object, THPCBPolygon>&>(object));
    case Kind::CopperPour:
      return f(static_cast<LikeObject<Object, THPCBCopperPour>&>(object));
    case Kind::KeepOut:
      return f(static_cast<LikeObject<Object, THPCBKeepOut>&>(object));
    case Kind::Cutout:
      return f(static_cast<LikeObject<Object, THPCBCutout>&>(object));
    case Kind::Pad:
      return f(static_cast<LikeObject<Object, THPCBPad>&>(object));
    case Kind::Via:
      return f(static_cast<LikeObject<Object, THPCBVia>&>(object));
    case Kind::Module:
      return f(static_cast<LikeObject<Object, THPCBModule>&>(object));
    case Kind::PadShape:
      return f(static_cast<LikeObject<Object, THPCBPadShape>&>(object));
  }
  // Each class sets its own kind, so the switch returns for every object.
  std::abort();
}

}  // namespace detail

// Calls f with the object as its own class (THPCBLine, THPCBVia, ...), picked
// by ObjectKind, and returns what f returns (the same type for every class).
// A pour, keep-out or via also serves an overload for THPCBPolygon or THPCBPad
// when f has none of its own; pcad::Overloaded joins lambdas into one f.
template <class F>
decltype(auto) Visit(const THPCBComponent& object, F&& f) {
  return detail::VisitAs(object, f);
}

template <class F>
decltype(auto) Visit(THPCBComponent& object, F&& f) {
  return detail::VisitAs(object, f);
}

}  // namespace velmora::board
