/*
 * Two text helpers the record writers share: one copies input text with its record-breaking
 * characters blanked, the other writes the label of a wire or bus.
 */
#include "schematic/SCHComponents.h"

#include "pcad/Numbers.h"

namespace velmora::schematic {

void AppendText(std::string& out, std::string_view text, char blank) {
  // Runs of plain characters are appended whole.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || c == '\0' || c == ' ') {
      out.append(text.data() + start, i - start);
      out += blank;
      start = i + 1;
    }
  }
  // Flushes the run after the last blanked character; for "A\nB" this adds the "B".
  out.append(text.data() + start, text.size() - start);
}

void WriteLabel(std::string& out, const THSCHLine& line) {
  if (line.Label.IsVisible != 1) return;
  out += "Text Label ";
  pcad::AppendInt(out, line.Label.PositionX);
  out += ' ';
  pcad::AppendInt(out, line.Label.PositionY);
  // Any rotation other than exactly 0 is written as orientation 1.
  out += line.Label.Rotation == 0 ? " 0  60 ~" : " 1  60 ~";
  EndLine(out);
  AppendText(out, line.Label.Text);
  EndLine(out);
}

}  // namespace velmora::schematic
