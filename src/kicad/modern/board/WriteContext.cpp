#include "kicad/modern/board/WriteContext.h"

#include <algorithm>
#include <cmath>

#include "board/THPCBModule.h"
#include "board/THPCBPolygon.h"
#include "kicad/modern/board/Prefetch.h"

namespace velmora::kicad::pcb {

double Millimetres(std::int64_t units) {
  const double mm = static_cast<double>(units) * kMillimetresPerUnit;
  if (!(std::fabs(mm) <= kLimitMillimetres)) throw OutOfRange{mm};
  return mm;
}

double Millimetres(double units) {
  const double mm = units * kMillimetresPerUnit;
  if (!(std::fabs(mm) <= kLimitMillimetres)) throw OutOfRange{mm};
  return mm;
}

void WriteXY(SExprWriter& w, std::string_view token, double x, double y) {
  w.ListXY(token, Millimetres(x), Millimetres(y));
}

namespace {

// A length in board units as 10^-5 mm; throws OutOfRange.
std::int64_t Scaled(std::int64_t units) {
  // 0.00254 mm = 254 hundred-thousandths of a millimetre, exactly.
  const std::int64_t scaled = units * 254;
  constexpr std::int64_t kLimit = 214748364;  // 2147.48364 mm
  if (scaled > kLimit || scaled < -kLimit)
    throw OutOfRange{static_cast<double>(units) * kMillimetresPerUnit};
  return scaled;
}

}  // namespace

SExprWriter& Length(SExprWriter& w, std::int64_t units) { return w.Decimal(Scaled(units), 5); }

void WriteLength(SExprWriter& w, std::string_view token, std::int64_t units) {
  w.ListFixed(token, {{Scaled(units), 5}});
}

void WriteXY(SExprWriter& w, std::string_view token, std::int64_t x, std::int64_t y) {
  w.ListFixed(token, {{Scaled(x), 5}, {Scaled(y), 5}});
}

double Degrees(std::int64_t tenths) {
  std::int64_t t = tenths % 3600;
  if (t < 0) t += 3600;
  return static_cast<double>(t) / 10.0;
}

void WriteAt(SExprWriter& w, std::int64_t x, std::int64_t y, std::int64_t tenths) {
  const std::int64_t sx = Scaled(x), sy = Scaled(y);
  std::int64_t t = tenths % 3600;
  if (t < 0) t += 3600;
  if (t != 0) {
    w.ListFixed("at", {{sx, 5}, {sy, 5}, {t, 1}});
  } else {
    w.ListFixed("at", {{sx, 5}, {sy, 5}});
  }
}

NetTable::NetTable(const board::THPCB& board, const TextEncoding& encoding, bool placed,
                   bool* lossy) {
  for (const auto& net : board.Nets) Add(net->Name, encoding, lossy);
  const auto addOf = [&](const board::THPCBComponent& object) {
    if (!object.NetName.empty()) Add(object.NetName, encoding, lossy);
  };
  // The patterns whose footprints hold no via: their children need no look.
  std::set<std::string, std::less<>> withoutVias;
  const auto& objects = board.Objects;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    PrefetchAhead(objects, i);
    const auto& object = objects[i];
    addOf(*object);
    if (object->ObjectKind != 'M') continue;
    const auto& module = static_cast<const board::THPCBModule&>(*object);
    if (placed && withoutVias.count(module.PatternName)) continue;
    // A pad's net is a netlist name; only a footprint's vias name their own.
    bool vias = false;
    for (const auto& child : module.Objects) {
      if (child->ObjectKind != 'V') continue;
      vias = true;
      addOf(*child);
    }
    if (placed && !vias) withoutVias.insert(module.PatternName);
  }
  for (const auto& pad : board.FreePads) addOf(*pad);
  for (const board::THPCBLayerDef& layer : board.LayerDefs) {
    if (!layer.NetName.empty()) Add(layer.NetName, encoding, lossy);
  }
}

void NetTable::Add(const std::string& pcadName, const TextEncoding& encoding, bool* lossy) {
  // Neighbouring objects mostly share their net: the last name is checked first.
  if (pcadName.empty() || pcadName == mLastAdded) return;
  mLastAdded = pcadName;
  if (2 * mPcadNames.size() >= mSlots.size()) Grow();
  const std::size_t hash = std::hash<std::string_view>{}(pcadName);
  Slot& slot = mSlots[SlotOf(pcadName, hash)];
  if (slot.code != 0) return;
  slot = {static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(mNames.size())};
  mPcadNames.push_back(pcadName);
  mNames.push_back(encoding.ToUtf8(pcadName, lossy));
}

std::size_t NetTable::SlotOf(std::string_view pcadName, std::size_t hash) const {
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  const std::size_t mask = mSlots.size() - 1;
  std::size_t i = hash & mask;
  while (mSlots[i].code != 0 && (mSlots[i].tag != tag || mPcadNames[mSlots[i].code] != pcadName)) {
    i = (i + 1) & mask;
  }
  return i;
}

void NetTable::Grow() {
  std::vector<Slot> old = std::move(mSlots);
  mSlots.assign(std::max<std::size_t>(64, 2 * old.size()), Slot{});
  const std::size_t mask = mSlots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.code == 0) continue;
    std::size_t i = std::hash<std::string_view>{}(mPcadNames[slot.code]) & mask;
    while (mSlots[i].code != 0) i = (i + 1) & mask;
    mSlots[i] = slot;
  }
}

int NetTable::CodeOf(std::string_view pcadName) const {
  if (pcadName.empty() || mSlots.empty()) return 0;
  return static_cast<int>(mSlots[SlotOf(pcadName, std::hash<std::string_view>{}(pcadName))].code);
}

void NetTable::Write(SExprWriter& w) const {
  for (std::size_t code = 0; code < mNames.size(); ++code) {
    w.Open("net").Int(static_cast<std::int64_t>(code)).String(mNames[code]).Close();
  }
}

WriteContext::WriteContext(const board::THPCB& board, const TextEncoding& encoding,
                           std::string_view uuidSeed, std::string library,
                           pcad::Diagnostics& diagnostics, bool withNets)
    : mEncoding(encoding),
      mDiagnostics(diagnostics),
      mUuids(uuidSeed),
      mLayers(board, diagnostics),
      mNets(board, encoding, withNets, &mLossy),
      mWithNets(withNets),
      mLibrary(std::move(library)) {
  if (!withNets || board.Objects.empty()) return;
  std::int64_t minX = board.Objects.front()->PositionX, maxX = minX;
  std::int64_t minY = board.Objects.front()->PositionY, maxY = minY;
  for (const auto& object : board.Objects) {
    minX = std::min<std::int64_t>(minX, object->PositionX);
    maxX = std::max<std::int64_t>(maxX, object->PositionX);
    minY = std::min<std::int64_t>(minY, object->PositionY);
    maxY = std::max<std::int64_t>(maxY, object->PositionY);
  }
  if (minX < 0) mOffsetX = 10000 - minX;
  if (minY < 0) mOffsetY = 10000 - minY;
  // A board too large for KiCad's range from the page's corner may still fit
  // in the range on both sides of the origin: it is centred there.
  const double limit = kLimitMillimetres / kMillimetresPerUnit;
  const auto centre = [&](std::int64_t low, std::int64_t high, std::int64_t& offset) {
    if (static_cast<double>(std::max(std::abs(low + offset), std::abs(high + offset))) <= limit) {
      return false;
    }
    if (static_cast<double>(high - low) / 2 > limit) return false;  // the items will say where
    offset = -(low + high) / 2;
    return true;
  };
  const bool movedX = centre(minX, maxX, mOffsetX);
  const bool movedY = centre(minY, maxY, mOffsetY);
  if (movedX || movedY) {
    diagnostics.Warning(
        "the board is too large for KiCad's range measured from the page's corner (about 2147 "
        "mm); it is centred on the origin instead");
  }
}

std::string WriteContext::Text(std::string_view bytes) { return mEncoding.ToUtf8(bytes, &mLossy); }

std::string WriteContext::NextUuid() { return mUuids.Of("item", mNextUuid++); }

void WriteContext::WriteUuid(SExprWriter& w) {
  char text[36];
  mUuids.Write(text, "item", mNextUuid++);
  w.ListString("uuid", std::string_view(text, sizeof text));
}

void WriteContext::WarnOnce(const std::string& key, std::string message) {
  if (mWarned.insert(key).second) mDiagnostics.Warning(std::move(message));
}

void WriteContext::FinishWarnings() {
  if (!mLossy) return;
  mDiagnostics.Warning("some texts hold bytes that are not " + mEncoding.Name() +
                       " text; the KiCad 8 files show them as U+FFFD (choose the code page with "
                       "--encoding)");
}

}  // namespace velmora::kicad::pcb
