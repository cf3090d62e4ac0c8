/*
 * Converts text positions between the two anchoring conventions by estimating a text's extent from
 * its length and height. TextAnchorShift yields the rounded shifts, and both position functions
 * build on it: one turns the point together with its frame, the other turns only the shift. Sums
 * are formed in 64 bits and wrapped to 32 at the end.
 */
#include "kicad/legacy/TextAnchor.h"

#include <cmath>
#include <numbers>

#include "pcad/Numbers.h"

namespace velmora::kicad::legacy {

TTextShift TextAnchorShift(const pcad::HTextValue& text) {
  const long double length = static_cast<long double>(text.Text.size());
  const long double h = text.Height;
  // Ten characters of height 90 give A = 30, W = 357 and W2 = 147.
  return {static_cast<std::int64_t>(pcad::RoundHalfEven(h / 3.0L)),
          static_cast<std::int64_t>(pcad::RoundHalfEven((length / 1.4L) * (h / 1.8L))),
          static_cast<std::int64_t>(pcad::RoundHalfEven((length / 3.4L) * (h / 1.8L)))};
}

TTextAnchor CorrectedTextPosition(const pcad::HTextValue& text, std::int32_t rotation) {
  const auto [a, w, w2] = TextAnchorShift(text);
  const std::int64_t x = text.PositionX, y = text.PositionY;
  // With those shifts, a text at (100, 200) goes to (457, 170) unturned, (-170, 457) at 900 and
  // (290, -247) at 2700.
  switch (rotation) {
    case 900:
      return {pcad::Wrap32(a - y), pcad::Wrap32(x + w)};
    case 1800:
      return {pcad::Wrap32(-x - w), pcad::Wrap32(a - y)};
    case 2700:
      return {pcad::Wrap32(y + text.Height), pcad::Wrap32(-x - w2)};
    default:
      return {pcad::Wrap32(x + w), pcad::Wrap32(y - a)};
  }
}

TTextAnchor CorrectedFreeTextPosition(const pcad::HTextValue& text, std::int32_t rotation) {
  const TTextShift shift = TextAnchorShift(text);
  const std::int64_t a = shift.A, w = shift.W;
  std::int64_t dx = w, dy = -a;
  // Adding a turn before the second remainder brings negative angles into range: -900 becomes
  // 2700.
  switch (const std::int32_t r = (rotation % 3600 + 3600) % 3600) {
    case 0:
      break;
    case 900:
      dx = -a;
      dy = -w;
      break;
    case 1800:
      dx = -w;
      dy = a;
      break;
    case 2700:
      dx = a;
      dy = w;
      break;
    default: {
      // The right angles have cases of their own, so only oblique ones go through floating point
      // and rounding.
      const long double t = r / 1800.0L * std::numbers::pi_v<long double>;
      const long double c = std::cos(t), s = std::sin(t);
      const long double wl = static_cast<long double>(w), al = static_cast<long double>(a);
      dx = static_cast<std::int64_t>(pcad::RoundHalfEven(wl * c - al * s));
      dy = static_cast<std::int64_t>(pcad::RoundHalfEven(-wl * s - al * c));
      break;
    }
  }
  return {pcad::Wrap32(text.PositionX + dx), pcad::Wrap32(text.PositionY + dy)};
}

}  // namespace velmora::kicad::legacy
