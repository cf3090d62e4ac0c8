/*
 * Turns a board in memory into KiCad 8 text, either as one whole board streamed to a sink or as
 * one separate text per footprint of a library. The board writer goes in a fixed order: header,
 * layers, nets, footprints, free pads, other objects, keep-outs, outline and plane zones. One
 * WriteContext carries the running uuid number and the warnings through all of it, so moving a
 * pass changes the uuids that follow. The two large passes go through WriteItems, which spreads
 * runs of items over a WorkerPool and joins them in item order. Guarded wraps the per-object
 * writers and turns an out-of-range coordinate into an error that describes the object.
 */
#include "kicad/modern/board/BoardFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

#include "board/ObjectVisit.h"
#include "kicad/modern/PieceWriter.h"
#include "kicad/modern/WorkerPool.h"
#include "kicad/modern/board/Footprint.h"
#include "kicad/modern/board/Graphics.h"
#include "kicad/modern/board/Outline.h"
#include "kicad/modern/board/Pads.h"
#include "kicad/modern/board/Paper.h"
#include "kicad/modern/board/Prefetch.h"
#include "kicad/modern/board/Tracks.h"
#include "kicad/modern/board/WriteContext.h"
#include "kicad/modern/board/Zones.h"
#include "pcad/Error.h"
#include "pcad/ParallelFor.h"

namespace velmora::kicad::pcb {

namespace {

// What a message calls an object of the board.
std::string Describe(WriteContext& context, const board::THPCBComponent& object) {
  const std::string layer = context.Layers().NameOf(object.PCadLayer);
  // The position is the object's own, without the context's offset that the writers add, so it
  // matches the input board and not the written file.
  const std::string at = " at (" + std::to_string(object.PositionX) + ", " +
                         std::to_string(object.PositionY) + ") in 0.1 mil";
  switch (object.ObjectKind) {
    case board::Kind::Module:
      return "footprint \"" + context.Text(object.Name.Text) + "\"";
    case board::Kind::Line:
      return "line on " + layer + at;
    case board::Kind::Arc:
      return "arc on " + layer + at;
    case board::Kind::Text:
      return "text \"" + context.Text(object.Name.Text) + "\" on " + layer;
    case board::Kind::Polygon:
    case board::Kind::CopperPour:
      return "polygon or pour on " + layer + at;
    case board::Kind::KeepOut:
      return "keep-out on " + layer + at;
    case board::Kind::Via:
      return "via" + at;
    case board::Kind::Pad:
      return "pad" + at;
    default:
      return "object" + at;
  }
}

// Runs write(); a coordinate beyond KiCad's range becomes an error naming what.
template <class Write>
void Guarded(WriteContext& context, const board::THPCBComponent& object, Write&& write) {
  // Only OutOfRange is translated; any other exception passes through unchanged. The limit in the
  // message comes from KiCad keeping coordinates as signed 32-bit nanometres: 2^31 nm is about
  // 2147.48 mm.
  try {
    write();
  } catch (const OutOfRange& range) {
    throw pcad::Error(Describe(context, object) + ": a coordinate lies at " +
                      FormatNumber(range.millimetres, 3) +
                      " mm, beyond KiCad's range of about 2147 mm from the origin");
  }
}

// Leaves the top list open: everything written afterwards nests inside it until the caller's own
// Close.
void WriteHeader(SExprWriter& w, std::string_view top) {
  w.Open(top);
  w.ListInt("version", 20240108);
  w.ListString("generator", "velmora");
  w.ListString("generator_version", "8.0");
}

// A pad outside any footprint becomes a footprint of its own.
void WriteFreePad(SExprWriter& w, WriteContext& context, const board::THPCBPad& pad,
                  std::size_t index) {
  // The footprint takes the pad's position, offset included, and the pad itself is then written
  // relative to it. Index counts from 0 but the reference from 1, so the first free pad is "FP1";
  // the value is "FreePad" for all of them.
  w.Open("footprint").String(context.Library() + ":FreePad");
  w.ListString("layer", "F.Cu");
  context.WriteUuid(w);
  WriteAt(w, pad.PositionX + context.OffsetX(), pad.PositionY + context.OffsetY(), 0);
  pcad::HTextValue text;
  for (const char* name : {"Reference", "Value"}) {
    w.Open("property")
        .String(name)
        .String(name[0] == 'R' ? "FP" + std::to_string(index + 1) : std::string("FreePad"));
    // Both properties sit at the footprint's origin and are hidden, so a lone pad shows no text on
    // the board.
    w.Open("at").Number(0).Number(0).Close();
    w.ListString("layer", name[0] == 'R' ? "F.SilkS" : "F.Fab");
    w.List("hide", "yes");
    context.WriteUuid(w);
    WriteTextEffects(w, text, "Center", false);
    w.Close();
  }
  w.List("attr", IsThroughHole(pad) ? "through_hole" : "smd");
  // The pad at the footprint's origin.
  WritePad(w, context, pad, 0, false, true, true);
  w.Close();
}

// Writes items [0, count) with writeItem(out, context, i), on the threads of
// pool: runs of items each with a context of their own, spliced in order, the
// uuids of each numbered and its warnings given once the runs before it are
// counted, so the file is the same on any number of threads.
template <class WriteItem>
void WriteItems(SExprWriter& w, WriteContext& context, WorkerPool& pool, std::size_t count,
                std::size_t runItems, const WriteItem& writeItem) {
  // Rounds up so that a short last run is counted: 70 items in runs of 32 make 3 runs, the last
  // with 6 items. Zero items make zero runs.
  const std::size_t runs = (count + runItems - 1) / runItems;
  std::vector<RunRecord> records(runs);
  // The number of each run's first uuid, counted a wave at a time.
  std::vector<std::uint64_t> firsts(runs + 1, context.UuidsGiven());
  PieceSteps steps;
  // Here count is the number of runs in the wave and hides the item count outside. Each run's
  // first number is the one before it plus the uuids that run used: starting at 10, runs using 5
  // and 7 uuids give 10, 15, 22. A wave therefore has to follow directly on the previous one, or
  // firsts[first] is not yet right.
  steps.written = [&](std::size_t first, std::size_t count) {
    for (std::size_t k = first; k < first + count; ++k) {
      firsts[k + 1] = firsts[k] + records[k].uuidsAt.size();
    }
  };
  // Needs firsts[run], so it may come only after written has counted every earlier run.
  steps.settle = [&](std::size_t run, std::string& text) {
    context.Settle(records[run], firsts[run], text);
  };
  // The emptied record gives its memory back at once instead of holding it until the whole pass
  // ends.
  steps.hand = [&](std::size_t run) {
    context.TakeOver(records[run]);
    records[run] = RunRecord();
  };
  WriteInPieces(
      w, count, pool,
      [&](SExprWriter& out, std::size_t begin, std::size_t end) {
        // Nothing needs renumbering in this case, so the items use the caller's context directly
        // and draw their uuids from its running number.
        if (&out == &w) {  // one run, into the file itself
          for (std::size_t i = begin; i < end; ++i) writeItem(out, context, i);
          return;
        }
        // The division finds the right record only because begin is a multiple of runItems. With a
        // record per run, threads working on different runs share no record.
        WriteContext run(context, records[begin / runItems]);
        for (std::size_t i = begin; i < end; ++i) writeItem(out, run, i);
      },
      runItems, steps);
}

// Footprints per run: each holds its pads, lines and texts.
constexpr std::size_t kFootprintRun = 32;

// The threads (0: one per core) a board of so many objects is written on: a
// few thousand objects each, so that a small board, written in a moment, waits
// for no thread to start.
unsigned ThreadsFor(std::size_t objects, unsigned threads) {
  constexpr std::size_t kObjectsPerThread = 4096;
  threads = pcad::ThreadCount(threads);
  // The lower bound of 1 covers boards below 4096 objects, where the division gives 0; 10000
  // objects give 2 threads if that many are allowed. With a result of 1 the WorkerPool starts no
  // threads at all.
  return static_cast<unsigned>(std::clamp<std::size_t>(objects / kObjectsPerThread, 1, threads));
}

}  // namespace

void WriteKiCadBoard(const board::THPCB& board, const BoardWriteOptions& options,
                     pcad::Diagnostics& diagnostics, output::TextSink& sink) {
  // Declared before the context, which is given its address, so that the pool is destroyed after
  // it.
  WorkerPool pool(ThreadsFor(board.Objects.size(), options.threads));
  WriteContext context(board, options.encoding, options.uuidSeed, options.library, diagnostics,
                       true, &pool);
  // Pieces of about a megabyte, which go to a file without a copy.
  SExprWriter w([&sink](std::string_view text) { sink.Put(text); }, std::size_t{1} << 20);
  WriteHeader(w, "kicad_pcb");
  w.Open("general").ListNumber("thickness", 1.6).List("legacy_teardrops", "no").Close();
  WritePaper(w, board);
  context.Layers().Write(w);
  w.Open("setup").ListNumber("pad_to_mask_clearance", 0).Close();
  context.Nets().Write(w);
  sink.Step();

  // The same shift that free pads get, handed to the graphic writers so that drawings stay aligned
  // with the pads.
  ItemFrame frame;
  frame.dx = context.OffsetX();
  frame.dy = context.OffsetY();
  const std::vector<const board::THPCBModule*>& footprints = context.Footprints();
  WriteItems(w, context, pool, footprints.size(), kFootprintRun,
             [&](SExprWriter& out, WriteContext& c, std::size_t i) {
               // Looks 16 footprints ahead to have their data in cache by the time they are
               // reached; the test keeps the index inside the list near its end.
               if (i + 16 < footprints.size()) Prefetch(footprints[i + 16]);
               const board::THPCBModule& module = *footprints[i];
               Guarded(c, module, [&] {
                 FootprintForm form;
                 form.id = c.Library() + ":" + SafeFootprintName(c.Text(module.PatternName));
                 WriteFootprint(out, c, module, form);
               });
             });
  sink.Step();
  // Written on the calling thread with the main context, so their uuids are numbered between those
  // of the two parallel passes.
  for (std::size_t i = 0; i < board.FreePads.size(); ++i) {
    Guarded(context, *board.FreePads[i], [&] { WriteFreePad(w, context, *board.FreePads[i], i); });
    sink.Step();
  }

  // Atomic because runs on several threads may set it at the same time. It is read only after the
  // pass is over, and it only ever goes from false to true, so the order of the stores does not
  // matter.
  std::atomic<bool> edgeDrawn{false};
  WriteItems(
      w, context, pool, board.Objects.size(), kRunItems,
      [&](SExprWriter& out, WriteContext& c, std::size_t i) {
        PrefetchAhead(board.Objects, i);
        const auto& object = board.Objects[i];
        // Modules have had their own pass above; without this test each would also reach the
        // visitor here.
        if (object->ObjectKind == board::Kind::Module) return;
        const std::string& layer = c.Layers().NameOf(object->PCadLayer);
        Guarded(c, *object, [&] {
          // The same kind of object takes a different form by layer: lines and arcs on copper
          // become tracks, elsewhere graphics. The empty keep-out handler is deliberate, as
          // keep-outs are written from board.KeepOuts after this pass.
          board::Visit(
              *object,
              pcad::Overloaded{
                  [&](const board::THPCBLine& line) {
                    if (IsCopperLayer(layer)) {
                      WriteSegment(out, c, line, layer);
                    } else {
                      WriteGraphicLine(out, c, line, frame);
                      if (layer == "Edge.Cuts") edgeDrawn = true;
                    }
                  },
                  [&](const board::THPCBArc& arc) {
                    if (IsCopperLayer(layer)) {
                      WriteTrackArc(out, c, arc, layer);
                    } else {
                      WriteGraphicArc(out, c, arc, frame);
                      if (layer == "Edge.Cuts") edgeDrawn = true;
                    }
                  },
                  [&](const board::THPCBText& text) { WriteGraphicText(out, c, text, frame); },
                  [&](const board::THPCBVia& via) { WriteVia(out, c, via); },
                  [&](const board::THPCBCopperPour& pour) { WritePourZone(out, c, pour); },
                  [&](const board::THPCBPolygon& polygon) {
                    WriteGraphicPolygon(out, c, polygon, frame);
                  },
                  [&](const board::THPCBCutout&) {
                    c.WarnOnce("cutout",
                               "polygon cutouts outside copper pours are left "
                               "out of the KiCad 8 file");
                  },
                  [](const board::THPCBKeepOut&) {},
                  [](const board::THPCBComponent&) {},
              });
        });
      });
  sink.Step();
  for (const auto& keepOut : board.KeepOuts) {
    Guarded(context, *keepOut, [&] { WriteKeepOutZone(w, context, *keepOut); });
    sink.Step();
  }
  // The outline is wanted for the edge when no line drew it, and for plane layers.
  std::vector<board::TPoint> outline;
  // The ring is worked out only if one of the two uses below needs it, and stays empty otherwise.
  if (!edgeDrawn || !context.Layers().Planes().empty()) {
    outline = BoardOutlineRing(board, context.Layers());
  }
  // Fewer than three corners enclose no area, so no edge is drawn from them.
  if (!edgeDrawn && outline.size() >= 3) {
    try {
      WriteOutlineLines(w, context, outline);
    } catch (const OutOfRange& range) {
      throw pcad::Error("board outline: a coordinate lies at " +
                        FormatNumber(range.millimetres, 3) +
                        " mm, beyond KiCad's range of about 2147 mm from the origin");
    }
  }
  for (const auto& [layer, net] : context.Layers().Planes()) {
    try {
      WritePlaneZone(w, context, layer, net, outline);
    } catch (const OutOfRange&) {
      throw pcad::Error("plane layer " + layer + ": the board outline lies beyond KiCad's range");
    }
  }
  // Closes the list that WriteHeader opened, so nothing may be written to w after it.
  w.Close();
  w.Finish();
  context.FinishWarnings();
}

std::vector<std::string> FootprintFileNames(const board::THPCB& library,
                                            const TextEncoding& encoding) {
  std::vector<std::string> names;
  std::set<std::string> taken;
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (const auto& object : library.Objects) {
    if (object->ObjectKind != board::Kind::Module) continue;
    const std::string base = SafeFootprintName(encoding.ToUtf8(object->Name.Text));
    std::string name = base;
    // Tries the plain name first, then numbers from 2 until the lower-cased form is new. "A", "a",
    // "A" become "A", "a_2", "A_3": the third finds "a_2" taken as well. Names keep their own
    // case; only the comparison ignores it.
    for (int n = 2; !taken.insert(lower(name)).second; ++n) name = base + "_" + std::to_string(n);
    names.push_back(std::move(name));
  }
  return names;
}

void WriteKiCadFootprints(
    const board::THPCB& library, const BoardWriteOptions& options, pcad::Diagnostics& diagnostics,
    const std::function<void(const std::string& fileName, const std::string& text)>& emit) {
  WriteContext context(library, options.encoding, options.uuidSeed, options.library, diagnostics,
                       false);
  // Names are matched to modules by position alone, so this list and the loop below must go
  // through the same modules in the same order.
  const std::vector<std::string> names = FootprintFileNames(library, options.encoding);
  std::size_t i = 0;
  const auto writeFootprint = [&](const board::THPCBModule& module) {
    std::string text;
    SExprWriter w(text);
    Guarded(context, module, [&] {
      FootprintForm form;
      // Unlike on a board, the id has no library prefix and equals the file name without its
      // extension, including any "_2" that made it unique.
      form.id = names[i];
      form.onBoard = false;
      WriteFootprint(w, context, module, form);
    });
    w.Finish();
    emit(names[i] + ".kicad_mod", text);
    ++i;
  };
  for (const auto& object : library.Objects) {
    // The second handler takes every object that is not a module through the base class and does
    // nothing, so i moves on only for modules.
    board::Visit(*object, pcad::Overloaded{writeFootprint, [](const board::THPCBComponent&) {}});
  }
  context.FinishWarnings();
}

}  // namespace velmora::kicad::pcb
