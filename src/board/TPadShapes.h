#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "board/THPCBPadShape.h"

namespace velmora::board {

// The shapes of a pad or via, one per layer. Every pad of one style and side
// shares one list (a board holds hundreds of thousands of pads and a few dozen
// distinct lists), so a copy costs no allocation; adding a shape to a shared
// list gives the pad a list of its own first.
class TPadShapes {
 public:
  using Shape = std::shared_ptr<const THPCBPadShape>;
  using List = std::vector<Shape>;

  TPadShapes() = default;
  explicit TPadShapes(List shapes)
      : mList(shapes.empty() ? nullptr : std::make_shared<const List>(std::move(shapes))) {}

  List::const_iterator begin() const { return mList ? mList->begin() : Empty().begin(); }
  List::const_iterator end() const { return mList ? mList->end() : Empty().end(); }
  std::size_t size() const { return mList ? mList->size() : 0; }
  bool empty() const { return !mList; }
  const Shape& operator[](std::size_t i) const { return (*mList)[i]; }
  const Shape& at(std::size_t i) const { return mList ? mList->at(i) : Empty().at(i); }

  void push_back(Shape shape) {
    List list = mList ? *mList : List();
    list.push_back(std::move(shape));
    mList = std::make_shared<const List>(std::move(list));
  }

  // The same for every copy of one list; null for no shapes.
  const void* Identity() const { return mList.get(); }

 private:
  static const List& Empty() {
    static const List empty;
    return empty;
  }

  std::shared_ptr<const List> mList;
};

}  // namespace velmora::board
