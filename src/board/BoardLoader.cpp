#include "board/BoardLoader.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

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
  // A plain XOR would give pad A of footprint B the same key as pad B of footprint A; the added
  // shifts tell the two names apart.
  const std::size_t b = std::hash<std::string_view>{}(padName);
  return footprintHash ^ (b + 0x9E3779B97F4A7C15ull + (footprintHash << 6) + (footprintHash >> 2));
}

constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;

// Nets per piece of work of their reading.
constexpr std::size_t kNetsPerRun = 256;

// Objects per piece of work of the board's placement on its sheet.
constexpr std::size_t kObjectsPerRun = 8192;

// Footprints per piece of work of the pad net assignment.
constexpr std::size_t kModulesPerRun = 64;

}  // namespace

void AssignPadNets(THPCB& board, unsigned threads) {
  // Every net node in one open-addressing table keyed by its trimmed
  // (reference, pin) names; then the pads are walked in board order, each
  // taking the name of the last net (the highest number) whose node names it,
  // as the walk of the nets in order leaves it. The pads lie in memory in
  // about the order walked, the table is looked up once per pad, and equal
  // keys are checked against both names.
  struct Node {
    std::string_view ref;
    std::string_view pin;
    std::uint32_t net;
  };
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t node = kNoNode;
  };
  std::size_t count = 0;
  for (const auto& net : board.Nets) count += net->Nodes.size();
  if (count == 0) return;
  std::vector<Node> nodes;
  nodes.reserve(count);
  std::vector<std::uint64_t> keys;
  keys.reserve(count);
  for (std::size_t n = 0; n < board.Nets.size(); ++n) {
    for (const THNetNode& node : board.Nets[n]->Nodes) {
      const std::string_view ref = pcad::Trim(node.RefDes);
      const std::string_view pin = pcad::Trim(node.PinName);
      keys.push_back(PadKey(std::hash<std::string_view>{}(ref), pin));
      nodes.push_back({ref, pin, static_cast<std::uint32_t>(n)});
    }
  }
  // At most half full, so that a probe mostly ends at its first or second slot.
  int bits = 1;
  while ((std::size_t{1} << bits) < 2 * nodes.size()) ++bits;
  const std::size_t mask = (std::size_t{1} << bits) - 1;
  const auto home = [bits](std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
  };
  std::vector<Slot> table(mask + 1);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    std::size_t at = home(keys[i]);
    while (table[at].node != kNoNode) at = (at + 1) & mask;
    table[at] = {keys[i], static_cast<std::uint32_t>(i)};
  }
  std::vector<THPCBModule*> modules;
  for (auto& object : board.Objects) {
    Visit(*object, pcad::Overloaded{[&](THPCBModule& module) { modules.push_back(&module); },
                                    [](THPCBComponent&) {}});
  }
  const auto assign = [&](THPCBModule& module) {
    const std::string_view ref = module.Name.Text;
    const std::size_t footprintHash = std::hash<std::string_view>{}(ref);
    for (auto& child : module.Objects) {
      if (child->ObjectKind != Kind::Pad) continue;
      const std::string_view pin = child->Name.Text;
      const std::uint64_t key = PadKey(footprintHash, pin);
      const Node* last = nullptr;
      for (std::size_t at = home(key); table[at].node != kNoNode; at = (at + 1) & mask) {
        if (table[at].key != key) continue;
        const Node& node = nodes[table[at].node];
        if (node.ref == ref && node.pin == pin && (!last || node.net > last->net)) last = &node;
      }
      if (last) child->NetName = board.Nets[last->net]->Name;
    }
  };
  threads = pcad::ThreadCount(threads);
  if (threads == 1 || modules.size() < 2 * kModulesPerRun) {
    for (THPCBModule* module : modules) assign(*module);
    return;
  }
  // Each pad is written by the one run its footprint falls in.
  pcad::ParallelFor((modules.size() + kModulesPerRun - 1) / kModulesPerRun, threads,
                    [&](std::size_t run) {
                      const std::size_t end = std::min(modules.size(), (run + 1) * kModulesPerRun);
                      for (std::size_t k = run * kModulesPerRun; k < end; ++k) assign(*modules[k]);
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
  Position(element, x, y, mNumbers);
}

void BoardLoader::Position(pugi::xml_node element, std::int32_t& x, std::int32_t& y,
                           pcad::NumberWarnings& numbers) {
  pcad::NumberDoubt doubt;
  InElement(element, [&] {
    pcad::SetPosition(pcad::ElementText(element), mBoard.Units, kMode, x, y, &doubt);
  });
  numbers.Report(doubt, pcad::NumberWarnings::Value::Coordinate, element);
}

void BoardLoader::Load() {
  if (pugi::xml_node units = mRoot.child("asciiHeader").child("fileUnits")) {
    mBoard.Units = std::string(pcad::Trim(pcad::ElementText(units)));
  }
  if (const std::string nothing = pcad::NothingToConvertWarning(mRoot, true); !nothing.empty()) {
    mDiagnostics.Warning(nothing);
  }
  for (std::string& repeated : pcad::RepeatedSectionWarnings(mRoot, true)) {
    mDiagnostics.Warning(std::move(repeated));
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
  const unsigned threads = pcad::ThreadCount(mThreads);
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
      // The first call takes the width off text, which leaves the height for the second.
      const std::string w = pcad::GetNumberWithUnit(text, mBoard.Units);
      const std::string h = pcad::GetNumberWithUnit(text, mBoard.Units);
      mBoard.WorkspaceWidth = pcad::StrToIntUnits(w, ' ', kMode);
      mBoard.WorkspaceHeight = pcad::StrToIntUnits(h, ' ', kMode);
    });
  } catch (const pcad::Error& error) {
    // The width may already be stored when the height fails, so both are cleared to keep half a
    // size from staying behind.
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
  // Upper case makes the match blind to case, so Top and TOP both become top copper; a name absent
  // from the table stays on the drawings layer.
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
  // The number is converted before the entry is added, so a failed conversion leaves no
  // half-filled definition. The entry is kept for out-of-range numbers too: layer 30 is listed in
  // LayerDefs while LayerMap stays as it was.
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
  // The objects in runs, on several threads for many: each run finds its own
  // corner and extent, and the runs' are combined (smallest and largest are
  // the same in any order).
  auto& objects = mBoard.Objects;
  const unsigned threads = pcad::ThreadCount(mThreads);
  const std::size_t runs = threads == 1 || objects.size() < 2 * kObjectsPerRun
                               ? 1
                               : (objects.size() + kObjectsPerRun - 1) / kObjectsPerRun;
  const auto run = [&](std::size_t k) {
    const std::size_t from = runs == 1 ? 0 : k * kObjectsPerRun;
    const std::size_t to =
        runs == 1 ? objects.size() : std::min(objects.size(), from + kObjectsPerRun);
    return std::span<const std::unique_ptr<THPCBComponent>>(objects.data() + from, to - from);
  };
  std::vector<pcad::SheetCorner> corners(runs);
  pcad::ParallelFor(runs, threads,
                    [&](std::size_t k) { corners[k] = pcad::FindSheetCorner(run(k), 10000000); });
  // The left edge is the left-most object with a positive X; a board lying
  // wholly at X <= 0 takes its left-most object instead.
  pcad::SheetCorner corner = corners.front();
  for (const pcad::SheetCorner& c : corners) {
    corner.left = std::min(corner.left, c.left);
    corner.top = std::min(corner.top, c.top);
    corner.anyPositiveX = corner.anyPositiveX || c.anyPositiveX;
  }
  std::int32_t left = corner.left;
  std::int32_t top = corner.top;
  if (!corner.anyPositiveX && !objects.empty()) {
    left = objects.front()->PositionX;
    for (const auto& object : objects) left = std::min(left, object->PositionX);
  }
  left = pcad::Sub32(left, 10000);
  top = pcad::Sub32(top, 10000);

  SetStatus(" POSITIONING POSTPROCESS ");
  const std::int32_t dx = pcad::Neg32(left);
  const std::int32_t dy = pcad::Neg32(top);
  // Each run moves its objects and notes the largest X and Y they end on.
  std::vector<std::pair<std::int32_t, std::int32_t>> extents(runs);
  pcad::ParallelFor(runs, threads, [&](std::size_t k) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    for (const auto& object : run(k)) {
      object->Move(dx, dy);
      width = std::max(width, object->PositionX);
      height = std::max(height, object->PositionY);
    }
    extents[k] = {width, height};
  });
  for (auto& keepOut : mBoard.KeepOuts) keepOut->Move(dx, dy);
  for (auto& pad : mBoard.FreePads) pad->Move(dx, dy);
  for (TPoint& p : mBoard.BoardOutline) {
    p.X = pcad::Add32(p.X, dx);
    p.Y = pcad::Add32(p.Y, dy);
  }

  std::int32_t width = 0;
  std::int32_t height = 0;
  for (const auto& [w, h] : extents) {
    width = std::max(width, w);
    height = std::max(height, h);
  }
  width = pcad::Add32(width, 10000);
  height = pcad::Add32(height, 10000);
  mBoard.SheetWidth = std::max(width, pcad::kMinimumSheetWidth);
  mBoard.SheetHeight = std::max(height, pcad::kMinimumSheetHeight);
}

const BoardLoader::NameMap<std::string_view>& BoardLoader::StylesOf(std::string_view kind) {
  auto it = mStyles.find(kind);
  if (it != mStyles.end()) return it->second;
  // The entry is made before the walk, so a kind without styles is remembered as empty and not
  // searched for again. References into an unordered_map survive later insertions, so the result
  // stays valid when another kind is added.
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
    // A flag and not an emptiness test, because a netlist without compInst would otherwise be
    // walked on every call.
    mCompInstsBuilt = true;
    for (pugi::xml_node e = mRoot.child("netlist").child("compInst"); e; e = NextElement(e)) {
      mCompInsts.emplace(pcad::NameAttribute(e), e);
    }
  }
  const auto it = mCompInsts.find(name);
  return it == mCompInsts.end() ? pugi::xml_node() : it->second;
}

const BoardLoader::LibraryIndex& BoardLoader::IndexOf(pugi::xml_node library) {
  // Looked up first: the placements read ahead look up from several threads.
  if (auto found = mLibraries.find(library.internal_object()); found != mLibraries.end()) {
    return found->second;
  }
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
  // Plain definitions are tried before extended ones, so a patternDef wins even if the extended
  // one of that name stands earlier. The keys went through ValidateName and name is compared as
  // given, so it must be in validated form.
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
