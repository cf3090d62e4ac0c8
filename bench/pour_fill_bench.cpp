// Fills a solid pour on a 5,000-vertex island with four cutouts, once with the
// product's indexed fill and once with the literal reference (every edge on
// every scan line, every triangle for every piece). Both must give the same
// segments; the run stops with an error otherwise.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "board/PCBPolygons.h"
#include "board/PourFillReference.h"
#include "pcad/Diagnostics.h"

namespace {

using velmora::board::THPCBLine;
using velmora::board::TVertex;
using Lines = std::vector<velmora::board::TFillSegment>;
using ReferenceLines = std::vector<std::unique_ptr<THPCBLine>>;

std::vector<TVertex> Star(std::mt19937& random, double cx, double cy, double rMin, double rMax,
                          int corners) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<TVertex> ring;
  for (int i = 0; i < corners; ++i) {
    const double a = 2 * std::numbers::pi * (i + 0.8 * unit(random)) / corners;
    const double r = rMin + (rMax - rMin) * unit(random);
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return ring;
}

struct Island {
  std::vector<TVertex> outline;
  std::vector<std::vector<TVertex>> cutouts;
};

// A 2-inch island (20,000 board units radius), ragged edge, four round cutouts.
const Island& BenchIsland() {
  static const Island island = [] {
    std::mt19937 random(5000);
    Island i;
    i.outline = Star(random, 0, 0, 15000, 20000, 5000);
    for (int c = 0; c < 4; ++c) {
      const double a = c * std::numbers::pi / 2;
      i.cutouts.push_back(Star(random, 7000 * std::cos(a), 7000 * std::sin(a), 1500, 2500, 64));
    }
    return i;
  }();
  return island;
}

Lines FastFill() {
  velmora::pcad::CollectingDiagnostics diagnostics;
  Lines lines;
  const Island& i = BenchIsland();
  velmora::board::FillCopperPour(i.outline, i.cutouts, lines, 100, 10, "SOLIDPOUR", 15, 0x10000000,
                                 diagnostics, "bench");
  return lines;
}

ReferenceLines LiteralFill() {
  ReferenceLines lines;
  const Island& i = BenchIsland();
  velmora::board::reference::FillCopperPour(i.outline, i.cutouts, lines, 100, 10, "SOLIDPOUR", 1,
                                            15, 0x10000000);
  return lines;
}

bool Same(const Lines& a, const ReferenceLines& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.PositionX == y->PositionX && x.PositionY == y->PositionY && x.EndX == y->EndX &&
           x.EndY == y->EndY && x.Width == y->Width && x.TimeStamp == y->TimeStamp;
  });
}

void BM_SolidPourFast(benchmark::State& state) {
  std::size_t segments = 0;
  for (auto _ : state) {
    Lines lines = FastFill();
    segments = lines.size();
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["segments"] = static_cast<double>(segments);
}

// The share of the fast fill that GEOS's triangulation of the island takes.
void BM_TriangulateIsland(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmora::board::Triangulate(BenchIsland().outline).Triangles.data());
  }
}

void BM_SolidPourLiteral(benchmark::State& state) {
  std::size_t segments = 0;
  for (auto _ : state) {
    ReferenceLines lines = LiteralFill();
    segments = lines.size();
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["segments"] = static_cast<double>(segments);
}

void BM_SolidPourSameSegments(benchmark::State& state) {
  for (auto _ : state) {
    if (!Same(FastFill(), LiteralFill())) {
      state.SkipWithError("the indexed fill differs from the literal one");
      break;
    }
  }
}

BENCHMARK(BM_SolidPourFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangulateIsland)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidPourLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SolidPourSameSegments)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
