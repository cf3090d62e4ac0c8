#pragma once

#include <cstdlib>
#include <type_traits>

#include "pcad/Overloaded.h"
#include "schematic/THSCHArc.h"
#include "schematic/THSCHComponent.h"
#include "schematic/THSCHJunction.h"
#include "schematic/THSCHLine.h"
#include "schematic/THSCHModule.h"
#include "schematic/THSCHPin.h"
#include "schematic/THSCHSymbol.h"

namespace velmora::schematic {

namespace detail {

// T, const when Object is.
template <class Object, class T>
using LikeObject = std::conditional_t<std::is_const_v<Object>, const T, T>;

template <class Object, class F>
decltype(auto) VisitAs(Object& object, F&& f) {
  switch (object.ObjectKind) {
    case Kind::Module:
      return f(static_cast<LikeObject<Object, THSCHModule>&>(object));
    case Kind::Symbol:
      return f(static_cast<LikeObject<Object, THSCHSymbol>&>(object));
    case Kind::Pin:
      return f(static_cast<LikeObject<Object, THSCHPin>&>(object));
    case Kind::Arc:
      return f(static_cast<LikeObject<Object, THSCHArc>&>(object));
    case Kind::Line:
      return f(static_cast<LikeObject<Object, THSCHLine>&>(object));
    case Kind::Junction:
      return f(static_cast<LikeObject<Object, THSCHJunction>&>(object));
  }
  // Each class sets its own kind, so the switch returns for every object.
  std::abort();
}

}  // namespace detail

// Calls f with the object as its own class (THSCHLine, THSCHPin, ...), picked
// by ObjectKind, and returns what f returns (the same type for every class);
// pcad::Overloaded joins lambdas into one f.
template <class F>
decltype(auto) Visit(const THSCHComponent& object, F&& f) {
  return detail::VisitAs(object, f);
}

template <class F>
decltype(auto) Visit(THSCHComponent& object, F&& f) {
  return detail::VisitAs(object, f);
}

}  // namespace velmora::schematic
