// velmora-stage-timer: runs the stages of one conversion on one file and prints
// the time of each stage and the peak resident memory after it, for bench/run.
//
//   velmora-stage-timer board [--threads=N] [--preview] FILE
//   velmora-stage-timer schematic [--junctions=yes|no] [--threads=N] [--preview] FILE
//     (after the legacy stages also "load-design" and "write-kicad": the full
//     design for the native KiCad files, and writing them)
//   velmora-stage-timer floor INPUT XML OUTPUT_BYTES SCRATCH_DIR
//   velmora-stage-timer write-floor SCRATCH_DIR BYTES [BYTES ...]
//
// Output: one line per stage, "stage NAME SECONDS PEAK_KB" (PEAK_KB is the peak
// RSS of the process so far), or "stage NAME n/a MESSAGE" for a stage that failed;
// the stages after a failed one are not run. --threads=N: the threads the
// stages that can use several take (1: one thread; 0, the default: one per core).
// --preview adds the stage "preview" after the output: drawing and writing the
// preview file as the flow does.
//
// floor measures what no conversion can go below: reading INPUT into memory,
// pugixml loading XML and saving it again as the same bytes, writing those bytes
// as they are (read first, untimed apart), and writing OUTPUT_BYTES bytes to a
// file (stages "read", "xml-load", "xml-save", "xml-read", "xml-write", "write").
//
// write-floor measures what no writer of a conversion's outputs can go below
// on this disk: one file of each BYTES bytes, already made, written through
// the conversion's own atomic output files (temporary names, room set aside,
// pieces of 1 MB, all put under their final names at the end) (stage
// "write-bytes"). Given the sizes of a conversion's outputs, it tells how much
// of their write is the disk's alone.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AllocatorSetup.h"
#include "app/FileNaming.h"
#include "app/KiCadBoardOutputs.h"
#include "app/KiCadSchematicOutputs.h"
#include "app/LegacyOutputs.h"
#include "app/PreviewOutput.h"
#include "board/ProcessXMLToPCB.h"
#include "kicad/modern/TextEncoding.h"
#include "output/OutputFile.h"
#include "output/XmlFile.h"
#include "pcad/Diagnostics.h"
#include "pcad/LoadInputFile.h"
#include "pcad/StatusLine.h"
#include "schematic/ProcessXMLToSCH.h"

namespace {

namespace pcad = velmora::pcad;
namespace output = velmora::output;

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // kilobytes on Linux
}

// Runs one stage and prints its line; false when it failed.
bool Stage(const char* name, const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  try {
    body();
  } catch (const std::exception& e) {
    std::cout << "stage " << name << " n/a " << e.what() << '\n' << std::flush;
    return false;
  } catch (...) {
    std::cout << "stage " << name << " n/a unknown failure\n" << std::flush;
    return false;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("stage %s %.6f %ld\n", name, took.count(), PeakRssKb());
  std::fflush(stdout);
  return true;
}

int Usage() {
  std::cerr << "usage: velmora-stage-timer board [--threads=N] [--preview] FILE\n"
               "       velmora-stage-timer schematic [--junctions=yes|no] [--threads=N] "
               "[--preview] FILE\n"
               "       velmora-stage-timer floor INPUT XML OUTPUT_BYTES SCRATCH_DIR\n"
               "       velmora-stage-timer write-floor SCRATCH_DIR BYTES [BYTES ...]\n";
  return 2;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::string text(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (!in || text.empty()) throw std::runtime_error("cannot read " + path);
  return text;
}

int Floor(const std::string& input, const std::string& xml, long long outputBytes,
          const std::string& scratch) {
  bool ok = Stage("read", [&] { ReadAll(input); });
  pugi::xml_document document;
  ok = ok && Stage("xml-load", [&] {
         const pugi::xml_parse_result result = document.load_file(xml.c_str());
         if (!result) throw std::runtime_error(std::string("pugixml: ") + result.description());
       });
  // Saved as the conversion writes it (raw, with its declaration), so that the
  // same bytes are written.
  const std::string savedXml = scratch + "/floor-copy.XML";
  ok = ok && Stage("xml-save", [&] {
         if (!document.save_file(savedXml.c_str(), "", pugi::format_raw, pugi::encoding_utf8)) {
           throw std::runtime_error("cannot save");
         }
       });
  std::remove(savedXml.c_str());
  // The bytes of the .XML written as they are, in pieces of 1 MB: what no writer
  // of that file can go below.
  std::string xmlBytes;
  ok = ok && Stage("xml-read", [&] { xmlBytes = ReadAll(xml); });
  ok = ok && Stage("xml-write", [&] {
         std::ofstream out(savedXml, std::ios::binary);
         for (std::size_t at = 0; at < xmlBytes.size(); at += std::size_t{1} << 20) {
           out.write(xmlBytes.data() + at, static_cast<std::streamsize>(std::min(
                                               xmlBytes.size() - at, std::size_t{1} << 20)));
         }
         out.close();
         if (!out) throw std::runtime_error("cannot write " + savedXml);
       });
  std::remove(savedXml.c_str());
  std::string().swap(xmlBytes);
  const std::string written = scratch + "/floor-output.bin";
  ok = ok && Stage("write", [&] {
         // Written in lines, as the writers do, so that the floor counts the
         // stream's own cost as well as the disk's.
         std::ofstream out(written, std::ios::binary);
         const std::string line(63, 'x');
         for (long long left = outputBytes; left > 0; left -= 64) {
           out.write(line.data(), std::min<long long>(63, left));
           if (left > 63) out.put('\n');
         }
         out.close();
         if (!out) throw std::runtime_error("cannot write " + written);
       });
  std::remove(written.c_str());
  return ok ? 0 : 1;
}

int WriteFloor(const std::string& scratch, const std::vector<long long>& sizes) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  // The bytes exist before the clock starts: only their writing is timed.
  std::vector<std::string> texts;
  for (const long long size : sizes) {
    std::string text(static_cast<std::size_t>(std::max(0LL, size)), 'x');
    for (std::size_t at = 63; at < text.size(); at += 64) text[at] = '\n';
    texts.push_back(std::move(text));
  }
  std::vector<std::string> paths;
  const bool ok = Stage("write-bytes", [&] {
    output::OutputBatch batch;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      paths.push_back(scratch + "/write-floor-" + std::to_string(i) + ".bin");
      output::OutputFile file(batch, paths.back());
      file.Reserve(0, texts[i].size());
      for (std::size_t at = 0; at < texts[i].size(); at += kPiece) {
        file.Write(std::string_view(texts[i]).substr(at, kPiece));
      }
      file.Commit();
    }
    batch.CommitAll();
  });
  for (const std::string& path : paths) std::remove(path.c_str());
  return ok ? 0 : 1;
}

}  // namespace

namespace app = velmora::app;

int main(int argc, char** argv) {
  // As velmora-cli does, so the stages are timed as the product runs them.
  velmora::app::ConfigureAllocator();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string side = args[0];
  if (side == "floor") {
    if (args.size() != 5) return Usage();
    return Floor(args[1], args[2], std::stoll(args[3]), args[4]);
  }
  if (side == "write-floor") {
    if (args.size() < 3) return Usage();
    std::vector<long long> sizes;
    for (std::size_t i = 2; i < args.size(); ++i) sizes.push_back(std::stoll(args[i]));
    return WriteFloor(args[1], sizes);
  }
  bool junctions = false;
  app::ConversionOptions options;
  std::string file;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--preview") {
      options.preview = true;
    } else if (args[i] == "--junctions=yes") {
      junctions = true;
    } else if (args[i] == "--junctions=no") {
      junctions = false;
    } else if (args[i].starts_with("--threads=")) {
      options.threads = static_cast<unsigned>(std::stoul(args[i].substr(10)));
    } else if (file.empty()) {
      file = args[i];
    } else {
      return Usage();
    }
  }
  if (file.empty() || (side != "board" && side != "schematic")) return Usage();

  pcad::SilentStatusLine status;
  pcad::CollectingDiagnostics diagnostics;
  const std::string extension = app::UpperCasePath(std::string(app::Extension(file)));
  const std::string xmlPath = app::OutputPath(file, ".XML", "");

  pcad::TokenList tokens;
  bool ok = Stage("tokenize", [&] { tokens = pcad::LoadInputFile(status, file, options.threads); });
  // The flow chooses the texts' code page from the whole input before building the .XML.
  const velmora::kicad::TextEncoding encoding =
      velmora::kicad::TextEncoding::Choose(options.encoding, tokens.FileText());
  ok = ok && Stage("build-xml", [&] {
         output::TextToXML(status, xmlPath, tokens, options.threads);
         // As in the conversion flow, the tokens are gone before the load.
         tokens = pcad::TokenList();
       });
  app::FlowCallbacks callbacks{status, diagnostics, {}, {}};

  if (side == "board") {
    std::unique_ptr<velmora::board::THPCB> board;
    ok = ok && Stage("load-model", [&] {
           board = velmora::board::ProcessXMLToPCB(status, xmlPath, diagnostics, options.threads);
         });
    ok =
        ok && Stage("write-output", [&] {
          output::OutputBatch batch;
          if (extension == ".LIA") {
            app::SaveModuleLibrary(*board, app::OutputPath(file, ".MOD", ""), batch);
          }
          if (extension == ".PCB") {
            app::SaveLegacyBoard(*board, app::OutputPath(file, ".BRD", ""), batch, options.threads);
          }
          batch.CommitAll();
        });
    if (options.preview) {
      ok = ok && Stage("preview", [&] {
             output::OutputBatch batch;
             app::MakePreview(*board, file, options, callbacks, encoding, batch);
             batch.CommitAll();
           });
    }
    // The native KiCad 8 board or footprint folder, timed beside the legacy file.
    ok = ok && Stage("write-kicad", [&] {
           output::OutputBatch batch;
           if (extension == ".LIA") {
             app::WriteKiCadBoardOutput(*board, app::OutputPath(file, ".pretty", ""), file,
                                        encoding, diagnostics, batch);
           }
           if (extension == ".PCB") {
             app::WriteKiCadBoardOutput(*board, app::OutputPath(file, ".kicad_pcb", ""), file,
                                        encoding, diagnostics, batch, options.threads);
           }
           batch.CommitAll();
         });
  } else {
    std::unique_ptr<velmora::schematic::THSCH> sheet;
    const pcad::QuestionBox question = [&](const std::string&, const std::string&) {
      return junctions;
    };
    ok = ok && Stage("load-model", [&] {
           sheet = velmora::schematic::ProcessXMLToSCH(status, xmlPath, diagnostics, question);
         });
    ok = ok && Stage("write-output", [&] {
           output::OutputBatch batch;
           if (extension == ".LIA") {
             app::SaveSymbolLibrary(*sheet, app::OutputPath(file, ".LIB", ""), batch);
           }
           if (extension == ".SCH") {
             app::SaveSymbolLibrary(*sheet, app::OutputPath(file, ".KiCad.LIB", ""), batch);
             app::SaveLegacySchematic(*sheet, app::OutputPath(file, ".KiCad.SCH", ""), batch);
           }
           batch.CommitAll();
         });
    // The native files: the full design read again, then written on its own.
    velmora::schematic::design::Design design;
    ok = ok && Stage("load-design", [&] {
           sheet =
               velmora::schematic::ProcessXMLToSCH(status, xmlPath, diagnostics, question, &design);
         });
    ok = ok && Stage("write-kicad", [&] {
           const auto encoding = velmora::kicad::TextEncoding::Choose("auto", "");
           output::OutputBatch batch;
           app::WriteKiCadSchematicOutputs(
               design, file, extension, "", encoding, diagnostics, batch,
               [](const std::string&) { return false; }, options.threads);
           batch.CommitAll();
         });
    if (options.preview) {
      ok = ok && Stage("preview", [&] {
             output::OutputBatch batch;
             app::MakePreview(*sheet, design, file, options, callbacks, encoding, batch);
             batch.CommitAll();
           });
    }
  }
  return ok ? 0 : 1;
}
