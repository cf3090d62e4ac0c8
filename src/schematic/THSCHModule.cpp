#include "schematic/THSCHModule.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "output/QuotedText.h"
#include "pcad/Numbers.h"
#include "pcad/XMLToObjectCommonProcedures.h"
#include "schematic/SCHComponents.h"

namespace velmora::schematic {

namespace {

void AppendField(std::string& out, std::string_view prefix, const pcad::HTextValue& text) {
  out += prefix;
  output::AppendQuoted(out, text.Text);
  out += ' ';
  pcad::AppendInt(out, text.CorrectedX);
  out += ' ';
  pcad::AppendInt(out, text.CorrectedY);
  out += " 50 H V C C";
  EndLine(out);
}

}  // namespace

const std::string& THSCHModule::SymbolNameOf(std::int32_t part) const {
  static const std::string empty;
  return part >= 1 && part <= 10 ? SymbolNames[static_cast<std::size_t>(part)] : empty;
}

void THSCHModule::WriteToFile(std::string& out, char kind) {
  if (kind != 'L') return;
  pcad::CorrectTextPosition(TypeText, Rotation);
  pcad::CorrectTextPosition(RefDesPrefix, Rotation);

  EndLine(out);
  out += '#';
  EndLine(out);
  out += "# ";
  AppendText(out, TypeText.Text);
  EndLine(out);
  out += '#';
  EndLine(out);

  out += "DEF ";
  AppendName(out, TypeText.Text);
  out += " U 0 40 Y Y ";
  pcad::AppendInt(out, NumParts);
  out += " F N";
  EndLine(out);

  AppendField(out, "F0 ", RefDesPrefix);
  AppendField(out, "F1 ", TypeText);
  out += "F2 ";
  output::AppendQuoted(out, PatternName);
  out += " 0 0 50 H I C C";
  EndLine(out);

  if (!PatternName.empty()) {
    out += "$FPLIST";
    EndLine(out);
    out += ' ';
    AppendText(out, PatternName);
    out += '*';
    EndLine(out);
    out += "$ENDFPLIST";
    EndLine(out);
  }
  if (!Aliases.empty()) {
    out += "ALIAS";
    AppendText(out, Aliases);
    EndLine(out);
  }

  out += "DRAW";
  EndLine(out);
  // Part by part, lines, then arcs, then pins, each group in list order. Sorted
  // rather than looped over every part number, so a huge NumParts costs nothing.
  std::vector<std::pair<std::int64_t, THSCHComponent*>> drawn;
  for (const auto& item : Items) {
    const int rank = item->ObjectKind == 'L'   ? 0
                     : item->ObjectKind == 'A' ? 1
                     : item->ObjectKind == 'P' ? 2
                                               : -1;
    if (rank < 0 || item->PartNum < 1 || item->PartNum > NumParts) continue;
    drawn.emplace_back(static_cast<std::int64_t>(item->PartNum) * 3 + rank, item.get());
  }
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, item] : drawn) item->WriteToFile(out, kind);
  out += "ENDDRAW";
  EndLine(out);
  out += "ENDDEF";
  EndLine(out);
}

}  // namespace velmora::schematic
