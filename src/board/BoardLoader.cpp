#include "board/BoardLoader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "board/LegacyLayers.h"
#include "board/ObjectVisit.h"
#include "board/PCBComponents.h"
#include "board/ReadSupport.h"
#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/Numbers.h"
#include "pcad/ParallelFor.h"
#include "pcad/SheetPlacement.h"

namespace velmora::board {

namespace {

// The key of a pad under its footprint's name: both names' hashes combined.
std::uint64_t PadKey(std::size_t footprintHash, std::string_view padName) {
  const std::size_t b = std::hash<std::string_view>{}(padName);
  return footprintHash ^ (b + 0x9E3779B97F4A7C15ull + (footprintHash << 6) + (footprintHash >> 2));
}

constexpr std::uint32_t kNoPad = 0xFFFFFFFFu;

// Nets per piece of work of their reading.
constexpr std::size_t kNetsPerRun = 256;

// Net nodes (or pads) per piece of work of the pad net assignment.
constexpr std::size_t kNodesPerRun = 512;

}  // namespace

void AssignPadNets(THPCB& board, unsigned threads) {
  // Every pad of every footprint in one open-addressing table keyed by its
  // (footprint name, pad name), so each node costs about one probe instead of
  // a scan of every footprint; equal keys are checked against both names.
  struct Pad {
    const std::string* footprint;
    THPCBComponent* pad;
  };
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t pad = kNoPad;
  };
  std::size_t footprintObjects = 0;
  for (const auto& object : board.Objects) {
    footprintObjects +=
        Visit(*object, pcad::Overloaded{
                           [](const THPCBModule& module) { return module.Objects.size(); },
                           [](const THPCBComponent&) { return std::size_t{0}; },
                       });
  }
  std::vector<Pad> pads;
  pads.reserve(footprintObjects);
  std::vector<std::uint64_t> keys;
  keys.reserve(footprintObjects);
  const auto addPads = [&](THPCBModule& module) {
    const std::size_t footprintHash = std::hash<std::string_view>{}(module.Name.Text);
    for (auto& child : module.Objects) {
      if (child->ObjectKind != Kind::Pad) continue;
      keys.push_back(PadKey(footprintHash, child->Name.Text));
      pads.push_back({&module.Name.Text, child.get()});
    }
  };
  for (auto& object : board.Objects) {
    Visit(*object, pcad::Overloaded{addPads, [](THPCBComponent&) {}});
  }
  if (pads.empty()) return;
  // At most half full, so that a probe mostly ends at its first or second slot.
  int bits = 1;
  while ((std::size_t{1} << bits) < 2 * pads.size()) ++bits;
  const std::size_t mask = (std::size_t{1} << bits) - 1;
  const auto home = [bits](std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
  };
  std::vector<Slot> table(mask + 1);
  for (std::size_t i = 0; i < pads.size(); ++i) {
    std::size_t at = home(keys[i]);
    while (table[at].pad != kNoPad) at = (at + 1) & mask;
    table[at] = {keys[i], static_cast<std::uint32_t>(i)};
  }
  // Calls take(pad) for every pad the node names.
  const auto forEachPad = [&](const THNetNode& node, const auto& take) {
    const std::string_view ref = pcad::Trim(node.RefDes);
    const std::string_view pin = pcad::Trim(node.PinName);
    const std::uint64_t key = PadKey(std::hash<std::string_view>{}(ref), pin);
    for (std::size_t at = home(key); table[at].pad != kNoPad; at = (at + 1) & mask) {
      if (table[at].key != key) continue;
      const Pad& pad = pads[table[at].pad];
      if (*pad.footprint == ref && pad.pad->Name.Text == pin) take(table[at].pad);
    }
  };
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::pair<const THNetNode*, std::uint32_t>> nodes;  // with their net's number
  if (threads > 1) {
    for (std::size_t n = 0; n < board.Nets.size(); ++n) {
      for (const THNetNode& node : board.Nets[n]->Nodes) {
        nodes.emplace_back(&node, static_cast<std::uint32_t>(n));
      }
    }
  }
  if (nodes.size() < 2 * kNodesPerRun) {
    for (const auto& net : board.Nets) {
      for (const THNetNode& node : net->Nodes) {
        forEachPad(node, [&](std::uint32_t pad) { pads[pad].pad->NetName = net->Name; });
      }
    }
    return;
  }
  // On several threads: each pad takes the name of the last net naming it,
  // as the walk in net order leaves it, so the highest net number found.
  std::vector<std::atomic<std::uint32_t>> last(pads.size());  // net number + 1; 0: none
  const std::size_t runs = (nodes.size() + kNodesPerRun - 1) / kNodesPerRun;
  pcad::ParallelFor(runs, threads, [&](std::size_t run) {
    const std::size_t end = std::min(nodes.size(), (run + 1) * kNodesPerRun);
    for (std::size_t k = run * kNodesPerRun; k < end; ++k) {
      const std::uint32_t number = nodes[k].second + 1;
      forEachPad(*nodes[k].first, [&](std::uint32_t pad) {
        std::uint32_t seen = last[pad].load(std::memory_order_relaxed);
        while (seen < number &&
               !last[pad].compare_exchange_weak(seen, number, std::memory_order_relaxed)) {
        }
      });
    }
  });
  const std::size_t padRuns = (pads.size() + kNodesPerRun - 1) / kNodesPerRun;
  pcad::ParallelFor(padRuns, threads, [&](std::size_t run) {
    const std::size_t end = std::min(pads.size(), (run + 1) * kNodesPerRun);
    for (std::size_t p = run * kNodesPerRun; p < end; ++p) {
      if (const std::uint32_t number = last[p].load(std::memory_order_relaxed)) {
        pads[p].pad->NetName = board.Nets[number - 1]->Name;
      }
    }
  });
}

BoardLoader::BoardLoader(THPCB& board, pugi::xml_node root, pcad::StatusLine& status,
                         pcad::Diagnostics& diagnostics, unsigned threads)
    : mBoard(board),
      mRoot(root),
      mStatus(status),
      mDiagnostics(diagnostics),
      mTextStyles(root),
      mNumbers(diagnostics),
      mThreads(threads) {}

void BoardLoader::Warn(pugi::xml_node element, std::string_view message) {
  mDiagnostics.Warning(mPaths.Message(element, message));
}

void BoardLoader::Release(pugi::xml_node element, const char* name) {
  if (!mReleaseReadParts) return;
  if (!name) {
    element.remove_children();
    return;
  }
  for (pugi::xml_node e = element.last_child(); e;) {
    const pugi::xml_node previous = e.previous_sibling();
    if (!name || IsNamed(e, name)) element.remove_child(e);
    e = previous;
  }
}

void BoardLoader::SetStatus(std::string_view text) {
  mStatusText.assign(text);
  mStatus.Set(mStatusText);
}

void BoardLoader::ShowProgress() {
  mStatus.Update([this] { return mStatusText; });
}

std::int32_t BoardLoader::Width(pugi::xml_node element) {
  pcad::NumberDoubt doubt;
  const std::int32_t width = InElement(element, [&] {
    return pcad::SetWidth(pcad::ElementText(element), mBoard.Units, kMode, &doubt);
  });
  mNumbers.Report(doubt, pcad::NumberWarnings::Value::Size, element);
  return width;
}

void BoardLoader::Position(pugi::xml_node element, std::int32_t& x, std::int32_t& y) {
  pcad::NumberDoubt doubt;
  InElement(element, [&] {
    pcad::SetPosition(pcad::ElementText(element), mBoard.Units, kMode, x, y, &doubt);
  });
  mNumbers.Report(doubt, pcad::NumberWarnings::Value::Coordinate, element);
}

void BoardLoader::Load() {
  if (pugi::xml_node units = mRoot.child("asciiHeader").child("fileUnits")) {
    mBoard.Units = std::string(pcad::Trim(pcad::ElementText(units)));
  }
  if (const std::string nothing = pcad::NothingToConvertWarning(mRoot, true); !nothing.empty()) {
    mDiagnostics.Warning(nothing);
  }
  const pugi::xml_node pcbDesign = mRoot.child("pcbDesign");
  for (pugi::xml_node e = pcbDesign.child("layerDef"); e; e = NextElement(e)) {
    if (IsNamed(e, "layerDef")) ReadLayerDef(e);
  }

  SetStatus("Loading NETLIST ");
  std::vector<pugi::xml_node> nets;
  for (pugi::xml_node e = mRoot.child("netlist").child("net"); e; e = NextElement(e)) {
    nets.push_back(e);
  }
  // A net's reading reports nothing: on several threads the nets are read
  // in runs and kept in document order.
  const unsigned threads =
      mThreads == 0 ? std::max(1u, std::thread::hardware_concurrency()) : mThreads;
  if (threads == 1 || nets.size() < 2 * kNetsPerRun) {
    for (pugi::xml_node e : nets) ReadNet(e);
  } else {
    const std::size_t first = mBoard.Nets.size();
    mBoard.Nets.resize(first + nets.size());
    pcad::ParallelFor((nets.size() + kNetsPerRun - 1) / kNetsPerRun, threads, [&](std::size_t run) {
      const std::size_t end = std::min(nets.size(), (run + 1) * kNetsPerRun);
      for (std::size_t k = run * kNetsPerRun; k < end; ++k)
        mBoard.Nets[first + k] = MakeNet(nets[k]);
    });
  }
  // Paths count same-named siblings only: the netlist's compInsts keep theirs.
  Release(mRoot.child("netlist"), "net");

  SetStatus("Loading BOARD DEFINITION ");
  if (pcbDesign) {
    LoadBoard(pcbDesign);
  } else {
    LoadLibrary();
  }
}

void BoardLoader::ReadWorkspace(pugi::xml_node pcbDesign) {
  const pugi::xml_node size = pcbDesign.child("pcbDesignHeader").child("workspaceSize");
  if (!size) return;
  // Only the native files use it: a size that cannot be read is a warning.
  try {
    InElement(size, [&] {
      std::string text(pcad::ElementText(size));
      const std::string w = pcad::GetNumberWithUnit(text, mBoard.Units);
      const std::string h = pcad::GetNumberWithUnit(text, mBoard.Units);
      mBoard.WorkspaceWidth = pcad::StrToIntUnits(w, ' ', kMode);
      mBoard.WorkspaceHeight = pcad::StrToIntUnits(h, ' ', kMode);
    });
  } catch (const pcad::Error& error) {
    mBoard.WorkspaceWidth = mBoard.WorkspaceHeight = 0;
    mDiagnostics.Warning(error.Detail() + "; the page size comes from the board's extent");
  }
}

void BoardLoader::LoadBoard(pugi::xml_node pcbDesign) {
  ReadWorkspace(pcbDesign);
  for (pugi::xml_node e = FirstElement(pcbDesign); e; e = NextElement(e)) {
    if (IsNamed(e, "multiLayer")) {
      ReadMultiLayer(e);
      Release(e);
    } else if (IsNamed(e, "layerContents")) {
      // On one thread the load fills each island as it meets it.
      if (mThreads != 1) FillPoursAhead(e);
      ReadLayerContents(e, mBoard.Objects);
      // Fills the load passed over (a pour over budget) go with their layer.
      mAdvanceFills.clear();
      Release(e);
    }
  }

  SetStatus("Processing NETLIST ");
  AssignPadNets(mBoard, mThreads);

  FlippedShapes flipped;
  for (auto& object : mBoard.Objects) {
    Visit(*object, pcad::Overloaded{[&](THPCBModule& module) { FlipModule(module, flipped); },
                                    [](THPCBComponent&) {}});
  }

  PlaceBoardOnSheet();
}

void BoardLoader::LoadLibrary() {
  SetStatus("Processing LIBRARY FILE ");
  for (pugi::xml_node e = mRoot.child("library").child("compDef"); e; e = NextElement(e)) {
    mStatusText.assign("Processing COMPONENTS ");
    ShowProgress();
    if (IsNamed(e, "compDef")) {
      std::unique_ptr<THPCBModule> module = CreateModule(e);
      module->PatternName = module->Name.Text;
      mBoard.Objects.push_back(std::move(module));
    }
  }
  mStatus.Set(mStatusText);
}

void BoardLoader::ReadLayerDef(pugi::xml_node layerDef) {
  const std::string name = pcad::AsciiUpper(pcad::NameAttribute(layerDef));
  std::int32_t kicad = kLegacyDrawings;
  static constexpr std::pair<const char*, std::int32_t> kLayers[] = {
      {"TOP", kLegacyCopperTop},      {"BOTTOM", kLegacyCopperBottom},
      {"TOP SILK", kLegacySilkTop},   {"BOT SILK", kLegacySilkBottom},
      {"TOP PASTE", kLegacyPasteTop}, {"BOT PASTE", kLegacyPasteBottom},
      {"TOP MASK", kLegacyMaskTop},   {"BOT MASK", kLegacyMaskBottom},
      {"BOARD", kLegacyEdge},         {"TOP ASSY", kLegacyDrawings},
      {"BOT ASSY", kLegacyDrawings},
  };
  for (const auto& [layerName, number] : kLayers) {
    if (name == layerName) {
      kicad = number;
      break;
    }
  }
  const pugi::xml_node layerNum = layerDef.child("layerNum");
  if (!layerNum) return;
  const std::int32_t n = pcad::ElementInt(layerNum);
  THPCBLayerDef& def = mBoard.LayerDefs.emplace_back();
  def.Number = n;
  def.Name = std::string(pcad::Trim(pcad::NameAttribute(layerDef)));
  def.Type = std::string(pcad::Trim(pcad::ElementText(layerDef.child("layerType"))));
  if (pugi::xml_node net = layerDef.child("netNameRef")) {
    def.NetName = std::string(pcad::Trim(pcad::NameAttribute(net)));
  }
  // The table holds P-CAD layers 0 to 27; other numbers have no entry to change.
  if (n >= 0 && n < static_cast<std::int32_t>(mBoard.LayerMap.size())) mBoard.LayerMap[n] = kicad;
}

void BoardLoader::ReadNet(pugi::xml_node net) { mBoard.Nets.push_back(MakeNet(net)); }

std::unique_ptr<THNet> BoardLoader::MakeNet(pugi::xml_node net) {
  auto result = std::make_unique<THNet>(std::string(pcad::Trim(pcad::NameAttribute(net))));
  const pugi::xml_node first = net.child("node");
  std::size_t count = 0;
  for (pugi::xml_node e = first; e; e = NextElement(e)) ++count;
  result->Nodes.reserve(count);
  for (pugi::xml_node e = first; e; e = NextElement(e)) {
    const std::string_view name = pcad::TrimLeftBlanks(pcad::NameAttribute(e));
    const std::size_t blank = name.find(' ');
    THNetNode& node = result->Nodes.emplace_back();
    if (blank == std::string_view::npos) {
      node.RefDes = std::string(pcad::Trim(name));
    } else {
      node.RefDes = std::string(pcad::Trim(name.substr(0, blank)));
      node.PinName = std::string(pcad::Trim(name.substr(blank + 1)));
    }
  }
  return result;
}

void BoardLoader::PlaceBoardOnSheet() {
  SetStatus("Optimizing BOARD POSITION ");
  // The left edge is the left-most object with a positive X; a board lying
  // wholly at X <= 0 takes its left-most object instead.
  const pcad::SheetCorner corner = pcad::FindSheetCorner(mBoard.Objects, 10000000);
  std::int32_t left = corner.left;
  std::int32_t top = corner.top;
  if (!corner.anyPositiveX && !mBoard.Objects.empty()) {
    left = mBoard.Objects.front()->PositionX;
    for (const auto& object : mBoard.Objects) left = std::min(left, object->PositionX);
  }
  left = pcad::Sub32(left, 10000);
  top = pcad::Sub32(top, 10000);

  SetStatus(" POSITIONING POSTPROCESS ");
  const std::int32_t dx = pcad::Neg32(left);
  const std::int32_t dy = pcad::Neg32(top);
  for (auto& object : mBoard.Objects) object->Move(dx, dy);
  for (auto& keepOut : mBoard.KeepOuts) keepOut->Move(dx, dy);
  for (auto& pad : mBoard.FreePads) pad->Move(dx, dy);
  for (TPoint& p : mBoard.BoardOutline) {
    p.X = pcad::Add32(p.X, dx);
    p.Y = pcad::Add32(p.Y, dy);
  }

  std::int32_t width = 0;
  std::int32_t height = 0;
  for (const auto& object : mBoard.Objects) {
    if (object->PositionX > width) width = object->PositionX;
    if (object->PositionY > height) height = object->PositionY;
  }
  width = pcad::Add32(width, 10000);
  height = pcad::Add32(height, 10000);
  mBoard.SheetWidth = std::max(width, pcad::kMinimumSheetWidth);
  mBoard.SheetHeight = std::max(height, pcad::kMinimumSheetHeight);
}

const BoardLoader::NameMap<std::string_view>& BoardLoader::StylesOf(std::string_view kind) {
  auto it = mStyles.find(kind);
  if (it != mStyles.end()) return it->second;
  NameMap<std::string_view>& styles = mStyles[std::string(kind)];
  const std::string name(kind);
  for (pugi::xml_node e = mRoot.child("library").child(name.c_str()); e; e = NextElement(e)) {
    styles.emplace(pcad::NameAttribute(e), e);  // the first of equal names stays
  }
  return styles;
}

pugi::xml_node BoardLoader::FindStyle(std::string_view kind, std::string_view name) {
  const auto& styles = StylesOf(kind);
  const auto it = styles.find(name);
  return it == styles.end() ? pugi::xml_node() : it->second;
}

pugi::xml_node BoardLoader::FindCompInst(std::string_view name) {
  if (!mCompInstsBuilt) {
    mCompInstsBuilt = true;
    for (pugi::xml_node e = mRoot.child("netlist").child("compInst"); e; e = NextElement(e)) {
      mCompInsts.emplace(pcad::NameAttribute(e), e);
    }
  }
  const auto it = mCompInsts.find(name);
  return it == mCompInsts.end() ? pugi::xml_node() : it->second;
}

const BoardLoader::LibraryIndex& BoardLoader::IndexOf(pugi::xml_node library) {
  auto [it, inserted] = mLibraries.try_emplace(library.internal_object());
  LibraryIndex& index = it->second;
  if (!inserted || !library) return index;
  for (pugi::xml_node e = library.child("patternDef"); e; e = NextElement(e)) {
    if (!IsNamed(e, "patternDef")) continue;
    // A definition matches by its own name first, then by its originalName;
    // either name of an earlier definition wins over a later one.
    index.patternDefs.emplace(pcad::ValidateName(pcad::NameAttribute(e)), e);
    if (pugi::xml_node original = e.child("originalName")) {
      index.patternDefs.emplace(pcad::ValidateName(pcad::NameAttribute(original)), e);
    }
  }
  for (pugi::xml_node e = library.child("patternDefExtended"); e; e = NextElement(e)) {
    if (IsNamed(e, "patternDefExtended")) {
      index.patternDefsExtended.emplace(pcad::ValidateName(pcad::NameAttribute(e)), e);
    }
  }
  for (pugi::xml_node e = library.child("compDef"); e; e = NextElement(e)) {
    if (IsNamed(e, "compDef"))
      index.compDefs.emplace(pcad::ValidateName(pcad::NameAttribute(e)), e);
  }
  return index;
}

pugi::xml_node BoardLoader::FindPatternDef(pugi::xml_node library, std::string_view name) {
  const LibraryIndex& index = IndexOf(library);
  if (auto it = index.patternDefs.find(name); it != index.patternDefs.end()) return it->second;
  if (auto it = index.patternDefsExtended.find(name); it != index.patternDefsExtended.end()) {
    return it->second;
  }
  return {};
}

pugi::xml_node BoardLoader::FindCompDef(pugi::xml_node library, std::string_view name) {
  const LibraryIndex& index = IndexOf(library);
  const auto it = index.compDefs.find(name);
  return it == index.compDefs.end() ? pugi::xml_node() : it->second;
}

}  // namespace velmora::board
