// The placed patterns and vias of the board's multiLayer, read on several
// threads a stretch ahead of the load's walk. Only a pattern whose definition
// has its template (or a via whose style has its shapes) by the time its
// stretch is read, and whose reading reports nothing, is taken from here; the
// walk reads every other one itself, in order.
#include <algorithm>

#include "board/BoardLoader.h"
#include "board/ReadSupport.h"
#include "pcad/NumberWarnings.h"
#include "pcad/Numbers.h"
#include "pcad/ParallelFor.h"
#include "pcad/XMLToObjectCommonProcedures.h"

namespace velmora::board {

namespace {

// The first stretch is short (the first placements of each definition make
// the templates); each next one is twice as long, up to the longest.
constexpr std::size_t kFirstStretch = 512;
constexpr std::size_t kLongestStretch = 16384;
// Elements per piece of work on the threads.
constexpr std::size_t kPerRun = 64;

// Notes whether anything was reported at all.
class AnyReport : public pcad::Diagnostics {
 public:
  bool any = false;

 protected:
  void Receive(std::string) override { any = true; }
};

}  // namespace

BoardLoader::PlacementsAhead::PlacementsAhead(BoardLoader& loader, pugi::xml_node multiLayer,
                                              pugi::xml_node library)
    : mLoader(loader), mLibrary(library), mStretch(kFirstStretch) {
  mOn = loader.mThreads != 1 && library;
  if (!mOn) return;
  mNext = FirstElement(multiLayer);
  // The indexes the readings look up, built before the threads share them.
  loader.IndexOf(library);
  loader.FindCompInst({});
  loader.StylesOf("viaStyleDef");
}

BoardLoader::PlacementAhead* BoardLoader::PlacementsAhead::Next(pugi::xml_node e) {
  if (!mOn) return nullptr;
  if (e == mNext) ReadStretch();
  if (mAt >= mElements.size() || mElements[mAt] != e) return nullptr;
  const std::size_t i = mAt++;
  return mClean[i] ? &mRead[i] : nullptr;
}

void BoardLoader::PlacementsAhead::ReadStretch() {
  mElements.clear();
  mAt = 0;
  pugi::xml_node e = mNext;
  for (; e && mElements.size() < mStretch; e = NextElement(e)) mElements.push_back(e);
  mNext = e;
  mStretch = std::min(2 * mStretch, kLongestStretch);
  mRead.clear();
  mRead.resize(mElements.size());
  mClean.assign(mElements.size(), 0);
  const unsigned threads = pcad::ThreadCount(mLoader.mThreads);
  pcad::ParallelFor((mElements.size() + kPerRun - 1) / kPerRun, threads, [&](std::size_t run) {
    const std::size_t end = std::min(mElements.size(), (run + 1) * kPerRun);
    for (std::size_t i = run * kPerRun; i < end; ++i) {
      if (IsNamed(mElements[i], "via")) {
        mClean[i] = ReadVia(mElements[i], mRead[i]);
      } else if (IsNamed(mElements[i], "pattern")) {
        mClean[i] = ReadOne(mElements[i], mRead[i]);
      }
    }
  });
}

bool BoardLoader::PlacementsAhead::ReadOne(pugi::xml_node pattern, PlacementAhead& out) {
  try {
    const std::string patternName =
        pcad::ValidateName(pcad::NameAttribute(pattern.child("patternRef")));
    if (patternName.empty()) return false;
    const pugi::xml_node definition = mLoader.FindPatternDef(mLibrary, patternName);
    if (!definition) return false;
    const auto it = mLoader.mModuleTemplates.find(definition.internal_object());
    if (it == mLoader.mModuleTemplates.end() || !it->second.module) return false;
    AnyReport reports;
    pcad::NumberWarnings numbers(reports);
    out.from = &it->second;
    out.module = std::make_unique<THPCBModule>(*it->second.shell);
    mLoader.ReadPlacement(pattern, mLibrary, patternName, *out.module, it->second.module.get(),
                          out.pins, numbers);
    if (!reports.any) return true;
  } catch (...) {
    // Read again by the walk, which reports it.
  }
  out = PlacementAhead();
  return false;
}

bool BoardLoader::PlacementsAhead::ReadVia(pugi::xml_node via, PlacementAhead& out) {
  // As BoardLoader::ReadVia, with the style's shapes only from the cache.
  try {
    AnyReport reports;
    pcad::NumberWarnings numbers(reports);
    auto result = std::make_unique<THPCBVia>();
    if (pugi::xml_node ref = via.child("viaStyleRef")) {
      result->Name.Text = std::string(pcad::Trim(pcad::NameAttribute(ref)));
    }
    result->StyleName = result->Name.Text;
    if (pugi::xml_node pt = via.child("pt")) {
      mLoader.Position(pt, result->PositionX, result->PositionY, numbers);
    }
    if (pugi::xml_node net = via.child("netNameRef")) {
      result->NetName = std::string(pcad::Trim(pcad::NameAttribute(net)));
    }
    if (pugi::xml_node style = mLoader.FindStyle("viaStyleDef", result->Name.Text)) {
      const auto it = mLoader.mViaStyleShapes.find(style.internal_object());
      if (it == mLoader.mViaStyleShapes.end()) return false;
      ApplyStyleShapes(it->second, *result);
    }
    if (reports.any) return false;
    out.via = std::move(result);
    return true;
  } catch (...) {
    return false;  // read again by the walk, which reports it
  }
}

}  // namespace velmora::board
