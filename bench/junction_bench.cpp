// Junction reconstruction on wiring sheets without junctions, of about 2, 8 and
// 32 thousand wires: the indexed form at each size (a fourfold step should cost
// at most 4.5 times the time) and the literal form on the smallest sheet.
// Each size is run on four sheets of different seeds, as the share of large nets
// (which cost the most) varies much between small sheets. "per_wire" is the
// time per wire, "junctions" the number found on the four.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../tests/schematic/JunctionReference.h"
#include "schematic/JunctionReconstruction.h"
#include "schematic/THSCH.h"
#include "schematic/THSCHJunction.h"

namespace {

using velmora::schematic::THSCH;

constexpr std::uint32_t kSeeds = 4;

std::vector<THSCH>& Sheets(std::size_t wires) {
  static std::map<std::size_t, std::vector<THSCH>> sheets;
  std::vector<THSCH>& list = sheets[wires];
  for (std::uint32_t seed = 1; list.size() < kSeeds; ++seed) {
    list.push_back(velmora::schematic::reference::MakeWiringSheet(wires, seed));
  }
  return list;
}

// The appended junctions as text, to check that both forms agree.
std::string Junctions(const THSCH& sheet, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < sheet.Objects.size(); ++i) {
    const auto& j = static_cast<const velmora::schematic::THSCHJunction&>(*sheet.Objects[i]);
    text +=
        std::to_string(j.PositionX) + ' ' + std::to_string(j.PositionY) + ' ' + j.NetName + '\n';
  }
  return text;
}

template <void (*Reconstruct)(THSCH&)>
void Run(benchmark::State& state) {
  const auto wires = static_cast<std::size_t>(state.range(0));
  // The sheets are reused: the junctions of each run are removed untimed.
  std::vector<THSCH>& sheets = Sheets(wires);
  std::size_t found = 0;
  for (auto _ : state) {
    for (THSCH& sheet : sheets) Reconstruct(sheet);
    state.PauseTiming();
    found = 0;
    for (THSCH& sheet : sheets) {
      found += sheet.Objects.size() - wires;
      sheet.Objects.resize(wires);
    }
    state.ResumeTiming();
  }
  state.counters["junctions"] = static_cast<double>(found);
  state.counters["per_wire"] = benchmark::Counter(
      static_cast<double>(wires * sheets.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Indexed(benchmark::State& state) { Run<velmora::schematic::ReconstructJunctions>(state); }

void Literal(benchmark::State& state) {
  // Both forms must give the same junctions before their times mean anything.
  const auto wires = static_cast<std::size_t>(state.range(0));
  for (THSCH& sheet : Sheets(wires)) {
    velmora::schematic::ReconstructJunctions(sheet);
    const std::string indexed = Junctions(sheet, wires);
    sheet.Objects.resize(wires);
    velmora::schematic::reference::ReconstructJunctions(sheet);
    const std::string literal = Junctions(sheet, wires);
    sheet.Objects.resize(wires);
    if (indexed != literal) {
      state.SkipWithError("the indexed and the literal form give different junctions");
      return;
    }
  }
  Run<velmora::schematic::reference::ReconstructJunctions>(state);
}

BENCHMARK(Indexed)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(Literal)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
