/*
 * Converts board units to KiCad lengths and keeps what the item writers of one file share. The
 * file's own context builds the tables: one survey collects nets, layers and extent, and the
 * extent gives the offsets. A run context borrows those tables and logs its uuid places and
 * warnings in a RunRecord. Settle then puts the real uuids into the run's text, and TakeOver moves
 * the file's count and warnings past the run. FinishWarnings belongs after the last TakeOver, when
 * the lossy flags are complete.
 */
#include "kicad/modern/board/WriteContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora::kicad::pcb {

double Millimetres(std::int64_t units) {
  const double mm = static_cast<double>(units) * kMillimetresPerUnit;
  if (!(std::fabs(mm) <= kLimitMillimetres)) throw OutOfRange{mm};
  return mm;
}

double Millimetres(double units) {
  const double mm = units * kMillimetresPerUnit;
  // The test is negated so that NaN, for which every ordered comparison is false, throws too.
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
  // One step is 10 nm, so this is the int32 nanometre range divided by ten: 845466 units scale to
  // exactly 214748364 and pass, 845467 throw.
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
  // The remainder keeps the sign in C++: -900 tenths stay -900 here, and adding 3600 gives 2700,
  // that is 270 degrees.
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

// Members are initialised in the order the class declares them, and that order matters: nets is
// given the address of lossy, the survey fills nets, and layers needs the survey's layer numbers.
WriteContext::Tables::Tables(const board::THPCB& board, const TextEncoding& encoding,
                             std::string_view uuidSeed, std::string library,
                             pcad::Diagnostics& diagnostics, bool withNets, WorkerPool& pool)
    : encoding(encoding),
      diagnostics(diagnostics),
      uuids(uuidSeed),
      items(uuids.SeriesOf("item")),
      nets(encoding, &lossy),
      survey(SurveyBoard(board, withNets, nets, pool)),
      layers(board, survey.layers, diagnostics),
      withNets(withNets),
      library(std::move(library)) {
  if (!withNets || !survey.hasObjects) return;
  const std::int64_t minX = survey.minX, maxX = survey.maxX;
  const std::int64_t minY = survey.minY, maxY = survey.maxY;
  // The lowest position lands at 10000 units, one inch: with minX at -50000 the offset is 60000. A
  // board that starts at 0 or above is not moved.
  if (minX < 0) offsetX = 10000 - minX;
  if (minY < 0) offsetY = 10000 - minY;
  // A board too large for KiCad's range from the page's corner may still fit
  // in the range on both sides of the origin: it is centred there.
  const double limit = kLimitMillimetres / kMillimetresPerUnit;
  // Returns true only when it replaces the offset. Positions from 0 to 1200000 pass the limit of
  // about 845466 units, but half their span is 600000, so the offset becomes -600000 and they run
  // from -600000 to 600000. A span over twice the limit keeps its offset.
  const auto centre = [&](std::int64_t low, std::int64_t high, std::int64_t& offset) {
    if (static_cast<double>(std::max(std::abs(low + offset), std::abs(high + offset))) <= limit) {
      return false;
    }
    if (static_cast<double>(high - low) / 2 > limit) return false;  // the items will say where
    offset = -(low + high) / 2;
    return true;
  };
  const bool movedX = centre(minX, maxX, offsetX);
  const bool movedY = centre(minY, maxY, offsetY);
  if (movedX || movedY) {
    diagnostics.Warning(
        "the board is too large for KiCad's range measured from the page's corner (about 2147 "
        "mm); it is centred on the origin instead");
  }
}

WriteContext::WriteContext(const board::THPCB& board, const TextEncoding& encoding,
                           std::string_view uuidSeed, std::string library,
                           pcad::Diagnostics& diagnostics, bool withNets, WorkerPool* pool) {
  if (pool) {
    mOwnTables = std::make_unique<Tables>(board, encoding, uuidSeed, std::move(library),
                                          diagnostics, withNets, *pool);
  } else {
    WorkerPool one(1);
    mOwnTables = std::make_unique<Tables>(board, encoding, uuidSeed, std::move(library),
                                          diagnostics, withNets, one);
  }
  mTables = mOwnTables.get();
}

// Owns no tables, so the file's context must outlive this one. Its set of warned keys starts
// empty: a run may record a warning the file has already given, and TakeOver drops it.
WriteContext::WriteContext(const WriteContext& file, RunRecord& record)
    : mTables(file.mTables), mRecord(&record) {}

std::string WriteContext::Text(std::string_view bytes) {
  return mTables->encoding.ToUtf8(bytes, mRecord ? &mRecord->lossy : &mLossy);
}

std::string WriteContext::NextUuid() { return mTables->uuids.Of("item", mNextUuid++); }

// A uuid is hex digits and dashes: written quoted as it is, with no look for escapes.
void WriteContext::WriteUuid(SExprWriter& w) {
  char text[38];
  text[0] = '"';
  if (mRecord) {
    // The zeros take the same 36 characters as a real uuid, so filling them in shifts none of the
    // places recorded later.
    std::memset(text + 1, '0', 36);  // filled in by Settle
  } else {
    mTables->items.Write(text + 1, mNextUuid);
  }
  ++mNextUuid;
  text[37] = '"';
  w.List("uuid", std::string_view(text, sizeof text));
  // The uuid's characters end before its closing quote and parenthesis.
  if (mRecord) mRecord->uuidsAt.push_back(w.Written() - 38);
}

void WriteContext::WarnOnce(const std::string& key, std::string message) {
  if (!mWarned.insert(key).second) return;
  if (mRecord) {
    mRecord->warnings.emplace_back(key, std::move(message));
  } else {
    mTables->diagnostics.Warning(std::move(message));
  }
}

void WriteContext::Warn(std::string message) {
  if (mRecord) {
    mRecord->warnings.emplace_back(std::string(), std::move(message));
  } else {
    mTables->diagnostics.Warning(std::move(message));
  }
}

// The places are offsets into the run's own text, so text must still begin where the run did. With
// first at 40, three places get numbers 40, 41 and 42.
void WriteContext::Settle(const RunRecord& record, std::uint64_t first, std::string& text) const {
  for (std::size_t i = 0; i < record.uuidsAt.size(); ++i) {
    mTables->items.Write(text.data() + record.uuidsAt[i], first + i);
  }
}

// Runs must be taken over in file order, because the count after one is the first number of the
// next: 40 given and 3 recorded make 43.
void WriteContext::TakeOver(const RunRecord& record) {
  mNextUuid += record.uuidsAt.size();
  mLossy = mLossy || record.lossy;
  for (const auto& [key, message] : record.warnings) {
    if (key.empty()) {
      Warn(message);
    } else {
      WarnOnce(key, message);
    }
  }
}

void WriteContext::FinishWarnings() {
  if (!mLossy && !mTables->lossy) return;
  mTables->diagnostics.Warning("some texts hold bytes that are not " + mTables->encoding.Name() +
                               " text; the KiCad 8 files show them as U+FFFD (choose the code "
                               "page with --encoding)");
}

}  // namespace velmora::kicad::pcb
