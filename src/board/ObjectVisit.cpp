/*
 * Copies an object through Visit, so the copy is built from its own class, not the base.
 */
#include "board/ObjectVisit.h"

#include <type_traits>

namespace velmora::board {

std::unique_ptr<THPCBComponent> Clone(const THPCBComponent& object) {
  return Visit(object, [](const auto& concrete) -> std::unique_ptr<THPCBComponent> {
    return std::make_unique<std::remove_cvref_t<decltype(concrete)>>(concrete);
  });
}

}  // namespace velmora::board
