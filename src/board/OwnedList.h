#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora::board {

class THPCBComponent;

// A copy of the object as its own class (THPCBVia, THPCBCopperPour, ...),
// through Visit: a footprint copied for a later placement keeps every field.
std::unique_ptr<THPCBComponent> Clone(const THPCBComponent& object);

// The objects a footprint or a polygon owns. A copy of the list holds a copy
// of each object as its own class, so an object class with such a list is
// copied by its implicit copy constructor and no field is listed by hand.
template <class T>
class OwnedList : public std::vector<std::unique_ptr<T>> {
  using Base = std::vector<std::unique_ptr<T>>;

 public:
  OwnedList() = default;
  OwnedList(const OwnedList& other) : Base() {
    this->reserve(other.size());
    for (const auto& object : other) this->push_back(CopyOf(*object));
  }
  OwnedList(OwnedList&&) noexcept = default;
  OwnedList& operator=(OwnedList&&) noexcept = default;
  OwnedList& operator=(const OwnedList&) = delete;
  OwnedList& operator=(Base&& objects) noexcept {
    Base::operator=(std::move(objects));
    return *this;
  }

 private:
  static std::unique_ptr<T> CopyOf(const T& object) {
    if constexpr (std::is_same_v<T, THPCBComponent>) {
      return Clone(object);
    } else {
      // Of a class with no subclass, a copy of the static type is a whole copy.
      static_assert(std::is_final_v<T>, "a list of a base class copies through Clone");
      return std::make_unique<T>(object);
    }
  }
};

}  // namespace velmora::board
