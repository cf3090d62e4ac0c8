#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/THPCB.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/TextEncoding.h"
#include "kicad/modern/Uuid.h"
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

// What every item writer of one file shares: the text encoding, the layers,
// the nets, the uuids and the warnings given so far.
class WriteContext {
 public:
  WriteContext(const board::THPCB& board, const TextEncoding& encoding, std::string_view uuidSeed,
               std::string library, pcad::Diagnostics& diagnostics, bool withNets);

  // A P-CAD text in UTF-8; a byte that cannot be transcoded is remembered for
  // the one warning per file.
  std::string Text(std::string_view bytes);
  // The next uuid of the file.
  std::string NextUuid();
  // "(uuid "...")" of the next uuid.
  void WriteUuid(SExprWriter& w);
  // Gives the warning only the first time its key comes.
  void WarnOnce(const std::string& key, std::string message);
  // The warning about texts that could not be transcoded, if any were.
  void FinishWarnings();

  const LayerTable& Layers() const { return mLayers; }
  // Added to every board-level coordinate: the legacy placement moves a board
  // whose objects all lie at X <= 0 far to the left, beyond KiCad's range;
  // such a board is moved back to one inch from the page's left edge.
  std::int64_t OffsetX() const { return mOffsetX; }
  std::int64_t OffsetY() const { return mOffsetY; }
  // Empty (every code 0) for a footprint library.
  // Remembers the last name looked up: neighbouring objects mostly share a net.
  int NetCode(std::string_view pcadName) {
    if (!mWithNets || pcadName.empty()) return 0;
    if (pcadName != mLastNet) {
      mLastNet.assign(pcadName);
      mLastNetCode = mNets.CodeOf(pcadName);
    }
    return mLastNetCode;
  }
  const NetTable& Nets() const { return mNets; }
  // The footprints in board order.
  const std::vector<const board::THPCBModule*>& Footprints() const { return mSurvey.footprints; }
  const std::string& Library() const { return mLibrary; }
  pcad::Diagnostics& Diagnostics() { return mDiagnostics; }

 private:
  const TextEncoding& mEncoding;
  pcad::Diagnostics& mDiagnostics;
  UuidSource mUuids;
  std::uint64_t mNextUuid = 0;
  bool mLossy = false;
  NetTable mNets;
  BoardSurvey mSurvey;
  LayerTable mLayers;
  bool mWithNets;
  std::string mLibrary;
  std::set<std::string> mWarned;
  std::string mLastNet;
  int mLastNetCode = 0;
  std::int64_t mOffsetX = 0;
  std::int64_t mOffsetY = 0;
};

}  // namespace velmora::kicad::pcb
