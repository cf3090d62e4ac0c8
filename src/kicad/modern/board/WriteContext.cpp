#include "kicad/modern/board/WriteContext.h"

#include <algorithm>
#include <cmath>

#include "board/THPCBModule.h"
#include "board/THPCBPolygon.h"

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

NetTable::NetTable(const board::THPCB& board, const TextEncoding& encoding, bool* lossy) {
  for (const auto& net : board.Nets) Add(net->Name, encoding, lossy);
  const auto addOf = [&](const board::THPCBComponent& object) {
    if (!object.NetName.empty()) Add(object.NetName, encoding, lossy);
  };
  for (const auto& object : board.Objects) {
    addOf(*object);
    if (object->ObjectKind != 'M') continue;
    // A pad's net is a netlist name; only a footprint's vias name their own.
    for (const auto& child : static_cast<const board::THPCBModule&>(*object).Objects) {
      if (child->ObjectKind == 'V') addOf(*child);
    }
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
  if (mCodes.find(pcadName) != mCodes.end()) return;
  mCodes.emplace(pcadName, static_cast<int>(mNames.size()));
  mNames.push_back(encoding.ToUtf8(pcadName, lossy));
}

int NetTable::CodeOf(std::string_view pcadName) const {
  if (pcadName.empty()) return 0;
  const auto it = mCodes.find(pcadName);
  return it == mCodes.end() ? 0 : it->second;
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
      mNets(board, encoding, &mLossy),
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
