// Google Benchmark of the tokenizer and the document builder on boards and
// schematics made by bench/gen_pcad (run once at start-up into a temp folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "output/XmlFile.h"
#include "pcad/LoadInputFile.h"
#include "pcad/StatusLine.h"
#include "pcad/TextToXML.h"

namespace {

namespace pcad = velmora::pcad;
namespace output = velmora::output;
namespace fs = std::filesystem;

// The folder is made on the first call and the same path is returned from then on. The process id
// in the name keeps two benchmark processes running at once apart.
const fs::path& ScratchDir() {
  static const fs::path dir = [] {
    fs::path d =
        fs::temp_directory_path() / ("velmora-tokenizer-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The text of a generated input, made once per argument set.
const std::string& GeneratedText(const std::string& kindAndSize) {
  static std::map<std::string, std::string> cache;
  auto it = cache.find(kindAndSize);
  if (it != cache.end()) return it->second;
  // The cache size numbers the file: the first text goes to input-0, the second to input-1.
  const fs::path out = ScratchDir() / ("input-" + std::to_string(cache.size()));
  // kindAndSize stays unquoted so that the shell splits it into separate arguments, while the two
  // paths are quoted to survive spaces.
  const std::string command = std::string("python3 '") + VELMORA_GEN_PCAD + "' " + kindAndSize +
                              " --seed 3 -o '" + out.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  std::ifstream in(out, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(out);
  // Callers keep this reference while later inputs are added, which is valid because inserting
  // into a std::map does not move its elements.
  return cache.emplace(kindAndSize, std::move(text)).first->second;
}

// Maps a benchmark argument to generator arguments, which also serve as the cache key. Anything
// other than 0 or 1 gives the schematic.
const char* Input(std::int64_t which) {
  switch (which) {
    case 0:
      return "board --pads 1000";
    case 1:
      return "board --pads 16000";
    default:
      return "schematic --wires 8000 --no-junctions";
  }
}

void BM_Tokenize(benchmark::State& state) {
  const std::string& text = GeneratedText(Input(state.range(0)));
  pcad::SilentStatusLine status;
  for (auto _ : state) {
    state.PauseTiming();
    // TokenizeText is handed the string to consume, so each iteration needs its own copy; the
    // cached text must stay whole for later iterations. The copying is not timed.
    std::string copy = text;
    state.ResumeTiming();
    pcad::TokenList tokens = pcad::TokenizeText(status, std::move(copy));
    benchmark::DoNotOptimize(tokens.Size());
  }
  // Counts input bytes: 10 iterations over a 2 MB text count as 20 MB.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WriteDocument(benchmark::State& state) {
  const std::string& text = GeneratedText(Input(state.range(0)));
  pcad::SilentStatusLine status;
  // Tokenized once before the loop, so only the document building is timed.
  const pcad::TokenList tokens = pcad::TokenizeText(status, text);
  for (auto _ : state) {
    std::size_t size = 0;
    // The sink only adds up sizes, which leaves file writing out of the time.
    pcad::WriteDocument(status, tokens, [&](std::string_view bytes) { size += bytes.size(); });
    benchmark::DoNotOptimize(size);
  }
  // The rate is per byte of input text, not per byte of document produced, so it compares directly
  // with BM_Tokenize.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Tokens to saved .XML file, as a conversion runs it.
void BM_TokenizeAndTextToXML(benchmark::State& state) {
  const std::string& text = GeneratedText(Input(state.range(0)));
  pcad::SilentStatusLine status;
  const std::string xmlPath = (ScratchDir() / "bench.XML").string();
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = text;
    state.ResumeTiming();
    pcad::TokenList tokens = pcad::TokenizeText(status, std::move(copy));
    // The tokens are destroyed at the end of the loop body, so freeing them is timed too.
    output::TextToXML(status, xmlPath, tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  fs::remove(xmlPath);
}

// DenseRange(0, 2) runs the arguments 0, 1 and 2, one for each case of Input.
BENCHMARK(BM_Tokenize)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocument)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeAndTextToXML)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  // Must come after the benchmarks, which read and write in this folder. With the error code
  // passed, a failed removal does not throw or change the exit code.
  fs::remove_all(ScratchDir(), ignored);
  return 0;
}
