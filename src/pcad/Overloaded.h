#pragma once

namespace velmora::pcad {

// One callable made of several lambdas, each serving the arguments it takes
// best: the form of function a Visit over the model's objects is given.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace velmora::pcad
