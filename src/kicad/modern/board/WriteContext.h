#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/THPCB.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/TextEncoding.h"
#include "kicad/modern/Uuid.h"
#include "kicad/modern/WorkerPool.h"
#include "kicad/modern/board/Layers.h"
#include "kicad/modern/board/NetTable.h"
#include "kicad/modern/board/Survey.h"
#include "pcad/Diagnostics.h"

namespace velmora::kicad::pcb {

// Thrown by the length helpers for a coordinate KiCad cannot hold (its boards
// are int32 nanometres: about 2147 mm from the origin); the item writers turn
// it into a pcad::Error naming the element.
struct OutOfRange {
  double millimetres;
};

// Board units (0.1 mil) in millimetres: exactly 0.00254 mm each.
inline constexpr double kMillimetresPerUnit = 0.00254;
inline constexpr double kLimitMillimetres = 2147.483647;

double Millimetres(std::int64_t units);
// A length in board units as exact millimetres; throws OutOfRange.
SExprWriter& Length(SExprWriter& w, std::int64_t units);
// "(token length)".
void WriteLength(SExprWriter& w, std::string_view token, std::int64_t units);
double Millimetres(double units);
// "(token x y)" in millimetres.
void WriteXY(SExprWriter& w, std::string_view token, std::int64_t x, std::int64_t y);
void WriteXY(SExprWriter& w, std::string_view token, double x, double y);
// "(at x y [angle])"; angle in tenths of a degree, left out when 0.
void WriteAt(SExprWriter& w, std::int64_t x, std::int64_t y, std::int64_t tenths);
// Tenths of a degree as degrees, normalised to [0, 360).
double Degrees(std::int64_t tenths);

// What a run of items written apart from the file (on another thread) leaves
// for the file: where its uuids go in its text, in order, and the warnings it
// gave, which the file gives in turn at the run's place.
struct RunRecord {
  std::vector<std::size_t> uuidsAt;
  // Key and message; an empty key is a warning given every time.
  std::vector<std::pair<std::string, std::string>> warnings;
  bool lossy = false;
};

// What every item writer of one file shares: the text encoding, the layers,
// the nets, the uuids and the warnings given so far.
class WriteContext {
 public:
  // The board is surveyed on the threads of pool, when given.
  WriteContext(const board::THPCB& board, const TextEncoding& encoding, std::string_view uuidSeed,
               std::string library, pcad::Diagnostics& diagnostics, bool withNets,
               WorkerPool* pool = nullptr);
  // A context for a run of items written apart from file: the file's tables,
  // while uuids, warnings and lost bytes go to record (uuids as placeholders
  // that Settle fills in once the uuids before the run are counted).
  WriteContext(const WriteContext& file, RunRecord& record);
  WriteContext(const WriteContext&) = delete;
  WriteContext& operator=(const WriteContext&) = delete;

  // A P-CAD text in UTF-8; a byte that cannot be transcoded is remembered for
  // the one warning per file.
  std::string Text(std::string_view bytes);
  // The next uuid of the file.
  std::string NextUuid();
  // "(uuid "...")" of the next uuid.
  void WriteUuid(SExprWriter& w);
  // Gives the warning only the first time its key comes.
  void WarnOnce(const std::string& key, std::string message);
  // Gives the warning.
  void Warn(std::string message);
  // The warning about texts that could not be transcoded, if any were.
  void FinishWarnings();

  // The uuids of a run written with record, numbered from first (the uuids of
  // the file before the run), put into its text.
  void Settle(const RunRecord& record, std::uint64_t first, std::string& text) const;
  // Takes a run's warnings and lost bytes, and its uuids' numbers, as if its
  // items were written here.
  void TakeOver(const RunRecord& record);
  // The uuids given so far.
  std::uint64_t UuidsGiven() const { return mNextUuid; }

  const LayerTable& Layers() const { return mTables->layers; }
  // Added to every board-level coordinate: the legacy placement moves a board
  // whose objects all lie at X <= 0 far to the left, beyond KiCad's range;
  // such a board is moved back to one inch from the page's left edge.
  std::int64_t OffsetX() const { return mTables->offsetX; }
  std::int64_t OffsetY() const { return mTables->offsetY; }
  // Empty (every code 0) for a footprint library.
  // Remembers the last name looked up: neighbouring objects mostly share a net.
  int NetCode(std::string_view pcadName) {
    if (!mTables->withNets || pcadName.empty()) return 0;
    if (pcadName != mLastNet) {
      mLastNet.assign(pcadName);
      mLastNetCode = mTables->nets.CodeOf(pcadName);
    }
    return mLastNetCode;
  }
  const NetTable& Nets() const { return mTables->nets; }
  // The footprints in board order.
  const std::vector<const board::THPCBModule*>& Footprints() const {
    return mTables->survey.footprints;
  }
  const std::string& Library() const { return mTables->library; }

 private:
  // What the file's contexts all read.
  struct Tables {
    Tables(const board::THPCB& board, const TextEncoding& encoding, std::string_view uuidSeed,
           std::string library, pcad::Diagnostics& diagnostics, bool withNets, WorkerPool& pool);
    const TextEncoding& encoding;
    pcad::Diagnostics& diagnostics;
    UuidSource uuids;
    UuidSource::Series items;
    bool lossy = false;  // a net name could not be transcoded
    NetTable nets;
    BoardSurvey survey;
    LayerTable layers;
    bool withNets;
    std::string library;
    std::int64_t offsetX = 0;
    std::int64_t offsetY = 0;
  };

  std::unique_ptr<Tables> mOwnTables;
  const Tables* mTables;
  RunRecord* mRecord = nullptr;
  std::uint64_t mNextUuid = 0;
  bool mLossy = false;
  std::set<std::string> mWarned;
  std::string mLastNet;
  int mLastNetCode = 0;
};

}  // namespace velmora::kicad::pcb
