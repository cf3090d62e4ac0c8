#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Building blocks of the preview SVG documents: numbers, escaped texts, the
// box a drawing covers and the document frame around a body.
namespace velmora::preview {

// Turns the 8-bit texts of a P-CAD file into UTF-8. Empty: each byte is the
// Latin-1 character of its code.
using TextConverter = std::function<std::string(std::string_view bytes)>;

// The area a drawing covers, in model units; empty until a point is added.
struct Box {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();

  bool Empty() const { return minX > maxX; }
  double Width() const { return Empty() ? 0 : maxX - minX; }
  double Height() const { return Empty() ? 0 : maxY - minY; }
  // Adds the square of half-size reach around (x, y).
  void Add(double x, double y, double reach = 0) {
    if (x - reach < minX) minX = x - reach;
    if (y - reach < minY) minY = y - reach;
    if (x + reach > maxX) maxX = x + reach;
    if (y + reach > maxY) maxY = y + reach;
  }
  void Add(const Box& other) {
    if (other.Empty()) return;
    Add(other.minX, other.minY);
    Add(other.maxX, other.maxY);
  }
  // The box moved by (dx, dy).
  Box Moved(double dx, double dy) const;
};

struct Point {
  double x, y;
};

// Appends value rounded to the nearest integer (model units are integers).
void AppendNumber(std::string& out, double value);
void AppendInt(std::string& out, std::int64_t value);
// Appends ` name="value"` with value rounded as AppendNumber does.
void AppendAttribute(std::string& out, std::string_view name, double value);

// Appends bytes as XML character data (valid in content and in quoted
// attributes): converted to UTF-8, with & < > " escaped and the control
// characters XML cannot carry written as U+FFFD.
void AppendXmlText(std::string& out, std::string_view bytes, const TextConverter& toUtf8);

// Appends "x y", each rounded.
void AppendPoint(std::string& out, const Point& p);
// Appends ` x1=.. y1=.. x2=.. y2=..`: the ends of a <line>.
void AppendLineEnds(std::string& out, const Point& a, const Point& b);
// Appends path data: an arc of radius r to end ("A r r 0 large sweep x y").
void AppendArcTo(std::string& out, double r, bool large, bool sweep, const Point& end);
// Appends path data of a whole circle of radius r from a through its opposite
// point b back to a.
void AppendCirclePath(std::string& out, const Point& a, const Point& b, double r);

// Appends tenths (of a degree) as a decimal number: 900 as "90", -905 as "-90.5".
void AppendTenths(std::string& out, std::int64_t tenths);

// Where and how a text element is drawn: its reference point, font size,
// rotation (tenths of a degree, counter-clockwise as seen), mirrored
// (turned over left to right) and its anchor ("start", "middle", "end").
struct TextPlacement {
  double x = 0, y = 0, size = 0;
  std::int64_t rotation = 0;
  bool mirror = false;
  const char* anchor = "start";
  const char* fill = nullptr;  // the enclosing group's when null
  // What the point is of the block of lines, top to bottom.
  enum class Vertical { kFirstBaseline, kBottom, kCentre, kTop };
  Vertical vertical = Vertical::kFirstBaseline;
};
// The lines of a P-CAD text, which writes a line break as the four characters
// "\r\n".
std::vector<std::string_view> TextLines(std::string_view text);
// Appends <text class="cls"> at placement, one <tspan> per line when the text
// has several; nothing for an empty text.
void AppendTextElement(std::string& out, const char* cls, const TextPlacement& placement,
                       std::string_view text, const TextConverter& toUtf8);
// Adds the area a text covers at placement, with glyphs taken as 0.6 of the
// font size wide and lines 1.2 font sizes apart.
void AddTextExtent(Box& box, const TextPlacement& placement, std::string_view text);

// A document in pieces, in order: a big board's layers are kept as they were
// collected and joined, or written piece by piece, only at the end.
using SvgPieces = std::vector<std::string>;
std::string Joined(const SvgPieces& pieces);

// How a document's model units relate to its printed size.
struct Units {
  const char* name;  // "0.1mil" or "mil"
  double perMillimetre;
};
inline constexpr Units kBoardUnits{"0.1mil", 1.0 / 0.00254};
inline constexpr Units kSheetUnits{"mil", 1.0 / 0.0254};

// The start of an SVG document, up to and including its background: a viewBox
// around box with a margin of a few percent, the printed size from units, a
// title and a background rectangle of the given colour. An empty box gives a
// small empty view. kind names the drawing ("board", "sheet", ...).
std::string SvgStart(const Box& box, const Units& units, std::string_view kind,
                     std::string_view title, std::string_view background,
                     const TextConverter& toUtf8);
inline void SvgEnd(std::string& out) { out += "</svg>\n"; }

}  // namespace velmora::preview
