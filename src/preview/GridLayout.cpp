/*
 * Arranges finished drawings on a sheet with a name below each. AppendGrid derives one name size
 * from all boxes, has LayOutGrid turn the boxes into cells, then writes each drawing inside a
 * translated group. Boxes, cells and entries share the same index throughout.
 */
#include "preview/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace velmora::preview {

std::vector<GridCell> LayOutGrid(const std::vector<Box>& entries, double nameSize) {
  const std::size_t count = entries.size();
  std::vector<GridCell> cells(count);
  // Without entries there would be 0 columns, and the next lines divide by that number.
  if (count == 0) return cells;
  // The root is rounded up, then the rows: 7 entries give 3 columns and 3 rows.
  const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
  const std::size_t rows = (count + columns - 1) / columns;
  const double gap = nameSize * 2;
  std::vector<double> widths(columns, nameSize), heights(rows, nameSize);
  for (std::size_t i = 0; i < count; ++i) {
    widths[i % columns] = std::max(widths[i % columns], entries[i].Width());
    heights[i / columns] = std::max(heights[i / columns], entries[i].Height());
  }
  std::vector<double> lefts(columns), tops(rows);
  for (std::size_t c = 1; c < columns; ++c) lefts[c] = lefts[c - 1] + widths[c - 1] + gap;
  // Each row also leaves a band for its names: with a height of 500 and a nameSize of 100 the next
  // row starts 500 + 100 + 200 = 800 lower.
  for (std::size_t r = 1; r < rows; ++r) tops[r] = tops[r - 1] + heights[r - 1] + nameSize + gap;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t c = i % columns, r = i / columns;
    const Box& box = entries[i];
    const double minX = box.Empty() ? 0 : box.minX, minY = box.Empty() ? 0 : box.minY;
    GridCell& cell = cells[i];
    // Centres the box in its column: with the left edge at 1000, a width of 400 and a box from -50
    // to 150, dx is 1000 + 100 + 50 = 1150, and the drawing covers 1100 to 1300.
    cell.dx = lefts[c] + (widths[c] - box.Width()) / 2 - minX;
    cell.dy = tops[r] + (heights[r] - box.Height()) / 2 - minY;
    cell.nameX = lefts[c] + widths[c] / 2;
    cell.nameY = tops[r] + heights[r] + nameSize * 1.2;
  }
  return cells;
}

double NameSizeFor(const std::vector<Box>& entries, double floor) {
  std::vector<double> sizes;
  sizes.reserve(entries.size());
  for (const Box& box : entries) {
    if (!box.Empty()) sizes.push_back(std::max(box.Width(), box.Height()));
  }
  if (sizes.empty()) return floor;
  // Finds the median without a full sort, so one huge entry does not inflate all names: sizes 100,
  // 200 and 9000 give 200, thus 20 before the floor applies. An even count takes the upper of the
  // two middle sizes.
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2),
                   sizes.end());
  return std::max(floor, sizes[sizes.size() / 2] * 0.1);
}

Box AppendGrid(std::string& out, const std::vector<GridEntry>& entries, const char* cls,
               std::string_view groupAttributes, const char* nameFill, double nameFloor,
               const TextConverter& toUtf8) {
  std::vector<Box> boxes;
  boxes.reserve(entries.size());
  for (const GridEntry& entry : entries) boxes.push_back(entry.box);
  const double nameSize = NameSizeFor(boxes, nameFloor);
  const std::vector<GridCell> cells = LayOutGrid(boxes, nameSize);
  Box whole;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const GridCell& cell = cells[i];
    whole.Add(boxes[i].Moved(cell.dx, cell.dy));
    out += "<g class=\"";
    out += cls;
    out += "\" data-name=\"";
    AppendXmlText(out, entries[i].name, toUtf8);
    out += "\" transform=\"translate(";
    AppendPoint(out, {cell.dx, cell.dy});
    out += ")\"";
    out += groupAttributes;
    out += ">\n";
    out += entries[i].drawing;
    out += "</g>\n";
    TextPlacement name;
    name.x = cell.nameX;
    name.y = cell.nameY;
    name.size = nameSize;
    name.anchor = "middle";
    name.fill = nameFill;
    AppendTextElement(out, "name", name, entries[i].name, toUtf8);
    // A name can be wider than its drawing, so it widens the sheet as well.
    AddTextExtent(whole, name, entries[i].name);
  }
  return whole;
}

}  // namespace velmora::preview
