/*
 * Writes the SVG text that the preview drawings are made of, appending to a string the caller
 * owns. Numbers go through AppendNumber and come out as whole units, while file texts are first
 * converted to UTF-8 and then escaped. AppendTextElement and AddTextExtent split lines and find
 * the first baseline with the same helpers, one to draw a text and the other to estimate its area.
 * SvgStart needs the finished box and leaves the document open for the body and SvgEnd.
 */
#include "preview/SvgText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace velmora::preview {

namespace {

// Handles codes up to 0xFFFF, enough for the single bytes and the U+FFFD passed here. 0xE9 becomes
// the two bytes C3 A9.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Escapes UTF-8 text; bytes below 32 other than tab, LF and CR are not XML.
void AppendEscaped(std::string& out, std::string_view utf8) {
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // The cast matters where char is signed: the bytes of a multi-byte character would be
        // negative and pass for control characters.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          AppendUtf8(out, 0xFFFD);
        } else {
          out += c;
        }
    }
  }
}

}  // namespace

Box Box::Moved(double dx, double dy) const {
  if (Empty()) return *this;
  return {minX + dx, minY + dy, maxX + dx, maxY + dy};
}

void AppendInt(std::string& out, std::int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion can't run out of
  // room and its error code isn't read.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendNumber(std::string& out, double value) {
  // Model coordinates are 32-bit; anything beyond is clamped rather than wrapped.
  constexpr double kLimit = 9.0e15;
  // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
  // limits come before the cast because converting an out-of-range double to an integer is
  // undefined; NaN fails both comparisons and ends up as 0.
  const double rounded = std::nearbyint(value);
  AppendInt(out, static_cast<std::int64_t>(rounded > kLimit      ? kLimit
                                           : rounded < -kLimit   ? -kLimit
                                           : std::isnan(rounded) ? 0
                                                                 : rounded));
}

// The value loses its fraction, so 0.35 would be written as 0; name is written unescaped.
void AppendAttribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, value);
  out += '"';
}

void AppendPoint(std::string& out, const Point& p) {
  AppendNumber(out, p.x);
  out += ' ';
  AppendNumber(out, p.y);
}

void AppendLineEnds(std::string& out, const Point& a, const Point& b) {
  AppendAttribute(out, "x1", a.x);
  AppendAttribute(out, "y1", a.y);
  AppendAttribute(out, "x2", b.x);
  AppendAttribute(out, "y2", b.y);
}

void AppendArcTo(std::string& out, double r, bool large, bool sweep, const Point& end) {
  out += 'A';
  AppendPoint(out, {r, r});
  out += large ? " 0 1 " : " 0 0 ";
  out += sweep ? "1 " : "0 ";
  AppendPoint(out, end);
}

// Two half circles, because SVG leaves out an arc whose ends coincide. The points must be 2r
// apart, and the equal sweep flags make the second half go on round instead of retracing the
// first.
void AppendCirclePath(std::string& out, const Point& a, const Point& b, double r) {
  out += 'M';
  AppendPoint(out, a);
  AppendArcTo(out, r, false, false, b);
  AppendArcTo(out, r, false, false, a);
}

void AppendXmlText(std::string& out, std::string_view bytes, const TextConverter& toUtf8) {
  // Conversion comes before escaping: in UTF-8 no byte of a multi-byte character can look like &
  // or <, which other encodings don't promise.
  if (toUtf8) {
    AppendEscaped(out, toUtf8(bytes));
    return;
  }
  std::string utf8;
  utf8.reserve(bytes.size());
  for (const char c : bytes) AppendUtf8(utf8, static_cast<unsigned char>(c));
  AppendEscaped(out, utf8);
}

void AppendTenths(std::string& out, std::int64_t tenths) {
  // The sign is written on its own because -5 / 10 is 0 and would lose it; -5 gives "-0.5".
  if (tenths < 0) {
    out += '-';
    tenths = -tenths;
  }
  AppendInt(out, tenths / 10);
  if (tenths % 10 != 0) {
    out += '.';
    out += static_cast<char>('0' + tenths % 10);
  }
}

std::vector<std::string_view> TextLines(std::string_view text) {
  // The backslashes are literal characters, not control codes. The result has at least one line,
  // even for an empty text, and its views point into text, which must outlive them.
  constexpr std::string_view kBreak = "\\r\\n";
  std::vector<std::string_view> lines;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(kBreak, from);
    if (at == std::string_view::npos) {
      lines.push_back(text.substr(from));
      return lines;
    }
    lines.push_back(text.substr(from, at - from));
    from = at + kBreak.size();
  }
}

namespace {

constexpr double kLineSpacing = 1.2;
constexpr double kCapHeight = 0.72;

// Offset of the first line's baseline from the text's point, in font sizes.
double FirstLineOffset(const TextPlacement& placement, std::size_t lines) {
  // lines must be at least 1, or the unsigned subtraction wraps. For three lines between is 2.4:
  // kBottom starts at -2.4 so the last baseline meets the point, and kCentre starts at -0.84,
  // leaving the block 1.56 above and below it.
  const double between = kLineSpacing * static_cast<double>(lines - 1);
  switch (placement.vertical) {
    case TextPlacement::Vertical::kBottom:
      return -between;
    case TextPlacement::Vertical::kCentre:
      return (kCapHeight - between) / 2;
    case TextPlacement::Vertical::kTop:
      return kCapHeight;
    case TextPlacement::Vertical::kFirstBaseline:
      break;
  }
  return 0;
}

}  // namespace

void AppendTextElement(std::string& out, const char* cls, const TextPlacement& placement,
                       std::string_view text, const TextConverter& toUtf8) {
  if (text.empty()) return;
  out += "<text class=\"";
  out += cls;
  out += "\" transform=\"translate(";
  AppendPoint(out, {placement.x, placement.y});
  out += ')';
  // Whole turns are dropped. The sign flips because SVG's rotate runs clockwise on the page: 900
  // becomes rotate(-90).
  if (placement.rotation % 3600 != 0) {
    out += " rotate(";
    AppendTenths(out, -(placement.rotation % 3600));
    out += ')';
  }
  // SVG applies the rightmost transform first, so the text is mirrored in its own frame, then
  // turned, then moved. Scaling before the turn would reverse its direction.
  if (placement.mirror) out += " scale(-1 1)";
  out += '"';
  const double size = std::max(1.0, placement.size);
  AppendAttribute(out, "font-size", size);
  if (std::string_view(placement.anchor) != "start") {
    out += " text-anchor=\"";
    out += placement.anchor;
    out += '"';
  }
  if (placement.fill != nullptr) {
    out += " fill=\"";
    out += placement.fill;
    out += '"';
  }
  // Keeps the text from inheriting the stroke of its group, which would outline the glyphs.
  out += " stroke=\"none\">";
  const std::vector<std::string_view> lines = TextLines(text);
  const double first = FirstLineOffset(placement, lines.size());
  // Holds for one line on its baseline or with kBottom; kCentre and kTop need a tspan to carry
  // their y offset.
  if (lines.size() == 1 && first == 0) {
    AppendXmlText(out, text, toUtf8);
  } else {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      out += "<tspan x=\"0\"";
      // Measured from the text's point, which translate made the origin. Two lines of size 100
      // with kTop get y 72 and 192.
      AppendAttribute(out, "y", (first + kLineSpacing * static_cast<double>(i)) * size);
      out += '>';
      AppendXmlText(out, lines[i], toUtf8);
      out += "</tspan>";
    }
  }
  out += "</text>\n";
}

void AddTextExtent(Box& box, const TextPlacement& placement, std::string_view text) {
  const std::vector<std::string_view> lines = TextLines(text);
  std::size_t longest = 0;
  for (const std::string_view line : lines) longest = std::max(longest, line.size());
  const double width = placement.size * 0.6 * static_cast<double>(longest);
  const std::string_view anchor = placement.anchor;
  const double from = anchor == "end" ? -width : anchor == "middle" ? -width / 2 : 0;
  const double t = static_cast<double>(placement.rotation) / 1800.0 * std::numbers::pi;
  const double ux = std::cos(t) * (placement.mirror ? -1 : 1), uy = -std::sin(t);
  // Down the page in the text's own frame.
  const double vx = -uy * (placement.mirror ? -1 : 1), vy = std::cos(t);
  // first and last are the cap tops of the first and last line. The reach of one font size in Add
  // then takes in the glyphs to 0.28 of a size below the baseline.
  const double first = (FirstLineOffset(placement, lines.size()) - kCapHeight) * placement.size;
  const double last = first + kLineSpacing * placement.size * static_cast<double>(lines.size() - 1);
  for (const double along : {from, from + width}) {
    for (const double down : {first, last}) {
      box.Add(placement.x + ux * along + vx * down, placement.y + uy * along + vy * down,
              placement.size);
    }
  }
}

std::string Joined(const SvgPieces& pieces) {
  std::size_t size = 0;
  for (const std::string& piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (const std::string& piece : pieces) out += piece;
  return out;
}

std::string SvgStart(const Box& box, const Units& units, std::string_view kind,
                     std::string_view title, std::string_view background,
                     const TextConverter& toUtf8) {
  Box view = box;
  if (view.Empty()) view = {0, 0, 1000, 1000};
  // 3% of the longer side but at least 3 units, so even a single point gets a view with an area. A
  // box of 2000 by 1000 gets 60 on each side.
  const double margin = std::max({view.Width(), view.Height(), 100.0}) * 0.03;
  const double x = view.minX - margin, y = view.minY - margin;
  const double w = view.Width() + 2 * margin, h = view.Height() + 2 * margin;

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" class=\"";
  out += kind;
  out += "\" data-units=\"";
  out += units.name;
  out += "\" viewBox=\"";
  AppendPoint(out, {x, y});
  out += ' ';
  AppendPoint(out, {w, h});
  // With kSheetUnits a width of 2120 mils prints as 54 mm. The minimum of 1 keeps a tiny drawing
  // from rounding to a size of 0, which would not be shown.
  out += "\" width=\"";
  // Printed size in whole millimetres.
  AppendNumber(out, std::max(1.0, w / units.perMillimetre));
  out += "mm\" height=\"";
  AppendNumber(out, std::max(1.0, h / units.perMillimetre));
  out += "mm\" font-family=\"sans-serif\">\n<title>";
  AppendXmlText(out, title, toUtf8);
  out += "</title>\n<rect class=\"background\"";
  AppendAttribute(out, "x", x);
  AppendAttribute(out, "y", y);
  AppendAttribute(out, "width", w);
  AppendAttribute(out, "height", h);
  out += " fill=\"";
  out += background;
  out += "\"/>\n";
  return out;
}

}  // namespace velmora::preview
