// The lines of one of the board's layers, read on several threads before the
// load walks the layer. Only lines whose numbers read cleanly are taken from
// here; the load reads every other one itself, in order, so that its warnings
// and errors are the same for any number of threads.
#include <algorithm>

#include "board/BoardLoader.h"
#include "board/ReadSupport.h"
#include "pcad/Error.h"
#include "pcad/Numbers.h"
#include "pcad/ParallelFor.h"

namespace velmora::board {

namespace {

// Lines per piece of work, and the fewest worth the threads.
constexpr std::size_t kChunk = 2048;
constexpr std::size_t kFewest = 4 * kChunk;

// What ReadLine reads from line; false when a number is doubtful or wrong.
bool ReadCleanLine(pugi::xml_node line, const std::string& units, BoardLoader::LineAhead& out) {
  const auto [pt, width, net] = FindLineParts(line);
  pcad::NumberDoubt doubt;
  const auto clean = [&] { return doubt.kind == pcad::NumberDoubt::Kind::None; };
  try {
    if (pt) {
      pcad::SetPosition(pcad::ElementText(pt), units, BoardLoader::kMode, out.x, out.y, &doubt);
      if (!clean()) return false;
      if (pugi::xml_node end = NextElement(pt)) {
        pcad::SetPosition(pcad::ElementText(end), units, BoardLoader::kMode, out.endX, out.endY,
                          &doubt);
        if (!clean()) return false;
      }
    }
    if (width) {
      out.width = pcad::SetWidth(pcad::ElementText(width), units, BoardLoader::kMode, &doubt);
      if (!clean()) return false;
    }
  } catch (const pcad::Error&) {
    return false;
  }
  if (net) out.net = pcad::Trim(pcad::NameAttribute(net));
  return true;
}

}  // namespace

std::vector<BoardLoader::LineAhead> BoardLoader::ReadLinesAhead(pugi::xml_node layerContents) {
  std::vector<LineAhead> lines;
  if (mThreads == 1) return lines;
  std::vector<pugi::xml_node> elements;
  for (pugi::xml_node e = FirstElement(layerContents); e; e = NextElement(e)) {
    if (IsNamed(e, "line")) elements.push_back(e);
  }
  if (elements.size() < kFewest) return lines;
  const unsigned threads = pcad::ThreadCount(mThreads);
  lines.resize(elements.size());
  const std::string& units = mBoard.Units;
  pcad::ParallelFor((elements.size() + kChunk - 1) / kChunk, threads, [&](std::size_t chunk) {
    const std::size_t end = std::min(elements.size(), (chunk + 1) * kChunk);
    for (std::size_t i = chunk * kChunk; i < end; ++i) {
      lines[i].clean = ReadCleanLine(elements[i], units, lines[i]);
    }
  });
  return lines;
}

}  // namespace velmora::board
