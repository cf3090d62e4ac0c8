#include "preview/BoardPreview.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "board/ObjectVisit.h"
#include "pcad/ParallelFor.h"
#include "preview/BoardDrawing.h"
#include "preview/GridLayout.h"

namespace velmora::preview {

SvgPieces BoardPreviewPieces(const board::THPCB& board, std::string_view title,
                             const TextConverter& toUtf8, std::size_t budget, unsigned threads) {
  // Runs of objects, each drawn into a canvas of its own on whichever thread
  // takes it next; the canvases are joined in order, so each layer holds its
  // elements in board order whatever the thread count. A few runs per thread
  // share the work out; more would only cost more canvases to fill and join.
  // A thread is worth a few thousand objects: a small board is drawn here
  // without starting any.
  constexpr std::size_t kRunObjects = 1024, kRunsPerThread = 4, kObjectsPerThread = 4096;
  // The size is looked at every so many objects: a footprint draws a few
  // hundred bytes, a pour its whole fill.
  constexpr std::size_t kBudgetStep = 256;
  const auto& objects = board.Objects;
  threads = pcad::ThreadCount(threads);
  threads = static_cast<unsigned>(
      std::clamp<std::size_t>(objects.size() / kObjectsPerThread, 1, threads));
  const std::size_t runObjects =
      threads < 2 ? std::max<std::size_t>(1, objects.size())
                  : std::max(kRunObjects, (objects.size() + kRunsPerThread * threads - 1) /
                                              (kRunsPerThread * threads));
  const std::size_t runs = std::max<std::size_t>(1, (objects.size() + runObjects - 1) / runObjects);
  std::vector<LayerCanvas> canvases(runs);
  std::atomic<std::size_t> next{0};
  // The bytes the runs have drawn, as far as they have counted them; once
  // beyond the budget the whole drawing is, and every run stops.
  std::atomic<std::size_t> drawn{0};
  std::atomic<bool> over{false};
  std::mutex failureMutex;
  std::exception_ptr failure;
  const Placement identity;
  const auto draw = [&] {
    try {
      for (std::size_t k; !over && (k = next++) < runs;) {
        LayerCanvas& canvas = canvases[k];
        std::size_t counted = 0;
        const auto count = [&] {
          const std::size_t bytes = canvas.Bytes();
          if (drawn.fetch_add(bytes - counted) + (bytes - counted) > budget) over = true;
          counted = bytes;
        };
        const std::size_t end = std::min(objects.size(), (k + 1) * runObjects);
        for (std::size_t i = k * runObjects; i < end && !over; ++i) {
          const board::THPCBComponent& object = *objects[i];
          DrawBoardObject(canvas, object, identity, 0, true, toUtf8);
          const bool check = i % kBudgetStep == 0 || object.ObjectKind == board::Kind::Polygon ||
                             object.ObjectKind == board::Kind::CopperPour;
          if (budget != 0 && check) count();
        }
        if (budget != 0) count();
      }
    } catch (...) {
      const std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
      over = true;
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (std::size_t t = 1; t < std::min<std::size_t>(threads, runs); ++t)
      helpers.emplace_back(draw);
  } catch (const std::system_error&) {
    // Fewer helpers than asked for: the ones there are share the runs.
  }
  draw();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
  if (over) return {};

  LayerCanvas& canvas = canvases.front();
  for (std::size_t k = 1; k < runs; ++k) canvas.Append(std::move(canvases[k]));
  SvgPieces pieces{SvgStart(canvas.box, kBoardUnits, "board", title, kBoardBackground, toUtf8)};
  canvas.MoveTo(pieces);
  pieces.emplace_back();
  SvgEnd(pieces.back());
  return pieces;
}

std::string BoardPreviewSvg(const board::THPCB& board, std::string_view title,
                            const TextConverter& toUtf8) {
  return Joined(BoardPreviewPieces(board, title, toUtf8));
}

std::string FootprintLibraryPreviewSvg(const board::THPCB& library, std::string_view title,
                                       const TextConverter& toUtf8) {
  std::vector<const board::THPCBModule*> modules;
  for (const auto& object : library.Objects) {
    board::Visit(*object, pcad::Overloaded{
                              [&](const board::THPCBModule& module) { modules.push_back(&module); },
                              [](const board::THPCBComponent&) {}});
  }
  // Each footprint at its own origin, unturned; the grid then shifts each.
  std::vector<GridEntry> entries(modules.size());
  for (std::size_t i = 0; i < modules.size(); ++i) {
    LayerCanvas canvas;
    DrawFootprint(canvas, *modules[i], Placement{}, toUtf8);
    entries[i].name = modules[i]->Name.Text;
    entries[i].box = canvas.box;
    canvas.MoveTo(entries[i].drawing);
  }
  std::string body;
  const Box whole = AppendGrid(body, entries, "footprint", "", "#F2EDA1", 300, toUtf8);
  std::string out =
      SvgStart(whole, kBoardUnits, "footprint-library", title, kBoardBackground, toUtf8);
  out += body;
  SvgEnd(out);
  return out;
}

}  // namespace velmora::preview
