#include "kicad/modern/PieceWriter.h"

#include <algorithm>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "pcad/ParallelFor.h"

namespace velmora::kicad {

namespace {

// Items per run: enough to keep a thread busy, few enough to share the work out.
constexpr std::size_t kRunItems = 256;
// Runs per thread in memory at a time.
constexpr std::size_t kRunsPerThread = 4;

}  // namespace

void WriteInPieces(
    SExprWriter& w, std::size_t count, unsigned threads,
    const std::function<void(SExprWriter& out, std::size_t begin, std::size_t end)>& write) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  if (threads < 2 || count <= kRunItems) {
    write(w, 0, count);
    return;
  }
  const std::size_t runs = (count + kRunItems - 1) / kRunItems;
  const std::size_t wave = std::size_t{threads} * kRunsPerThread;
  std::vector<std::string> texts(std::min(runs, wave));
  std::vector<std::exception_ptr> failures(texts.size());
  for (std::size_t first = 0; first < runs; first += wave) {
    const std::size_t inWave = std::min(wave, runs - first);
    pcad::ParallelFor(inWave, threads, [&](std::size_t k) {
      std::string& text = texts[k];
      text.clear();
      try {
        SExprWriter piece([&text](std::string_view part) { text.append(part); },
                          std::size_t{1} << 16, w.Depth());
        const std::size_t begin = (first + k) * kRunItems;
        write(piece, begin, std::min(count, begin + kRunItems));
        piece.FinishPiece();
      } catch (...) {
        failures[k] = std::current_exception();
      }
    });
    for (std::size_t k = 0; k < inWave; ++k) {
      if (failures[k]) std::rethrow_exception(failures[k]);
      w.Splice(texts[k]);
    }
  }
}

}  // namespace velmora::kicad
