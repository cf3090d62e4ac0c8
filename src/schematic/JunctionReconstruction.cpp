#include "schematic/JunctionReconstruction.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pcad/Numbers.h"
#include "schematic/ObjectVisit.h"

namespace velmora::schematic {

namespace {

Int128 RoundedQuotient(Int128 numerator, Int128 denominator) {
  const long double quotient =
      static_cast<long double>(numerator) / static_cast<long double>(denominator);
  return static_cast<Int128>(pcad::RoundHalfEven(quotient));
}

enum class Shape : std::uint8_t { Point, Horizontal, Vertical, Diagonal };

// One line of the sheet; its order among the sheet's lines is its index in
// the list of segments.
struct Segment {
  const THSCHLine* line;
  std::int32_t xMin, xMax, yMin, yMax;
  std::uint32_t net;
  // Where the entries of its key lie in the row index (flat lines and points)
  // or in the column index (upright lines).
  std::uint32_t groupBegin, groupEnd;
  Shape shape;
};

Segment MakeSegment(const THSCHLine& line, std::uint32_t net) {
  Segment s{&line,
            std::min(line.PositionX, line.EndX),
            std::max(line.PositionX, line.EndX),
            std::min(line.PositionY, line.EndY),
            std::max(line.PositionY, line.EndY),
            net,
            0,
            0,
            Shape::Diagonal};
  const bool flat = line.PositionY == line.EndY;
  const bool upright = line.PositionX == line.EndX;
  s.shape = flat && upright ? Shape::Point
            : flat          ? Shape::Horizontal
            : upright       ? Shape::Vertical
                            : Shape::Diagonal;
  return s;
}

// A 32-bit signed value mapped to unsigned keeping its order.
std::uint64_t Biased(std::int32_t value) { return static_cast<std::uint32_t>(value) ^ 0x80000000u; }

struct Keyed {
  std::uint64_t key;
  std::uint32_t id;
};

// Sorts by key, keeping the order of equal keys, in linear time: byte by byte
// from the lowest, skipping bytes that all keys share.
void StableRadixSort(std::vector<Keyed>& items) {
  std::vector<Keyed> buffer(items.size());
  for (int shift = 0; shift < 64; shift += 8) {
    std::uint32_t counts[257] = {};
    for (const Keyed& item : items) ++counts[((item.key >> shift) & 0xFF) + 1];
    if (std::find(std::begin(counts), std::end(counts), items.size()) != std::end(counts)) continue;
    for (int i = 0; i < 256; ++i) counts[i + 1] += counts[i];
    for (const Keyed& item : items) buffer[counts[(item.key >> shift) & 0xFF]++] = item;
    items.swap(buffer);
  }
}

// Position of the largest of a fixed list of distinct values over any range:
// a segment tree, built in linear time, whose queries climb only as far as the
// range is wide.
class RangeMaximum {
 public:
  void Build(const std::vector<std::uint32_t>& values) {
    mValues = values;
    const std::size_t n = values.size();
    mTree.assign(2 * n, 0);
    for (std::size_t i = 0; i < n; ++i) mTree[n + i] = static_cast<std::uint32_t>(i);
    for (std::size_t i = n; i-- > 1;) mTree[i] = Larger(mTree[2 * i], mTree[2 * i + 1]);
  }

  // lo < hi.
  std::uint32_t ArgMax(std::uint32_t lo, std::uint32_t hi) const {
    const auto n = static_cast<std::uint32_t>(mValues.size());
    std::uint32_t best = lo;
    for (lo += n, hi += n; lo < hi; lo /= 2, hi /= 2) {
      if (lo % 2 == 1) best = Larger(best, mTree[lo++]);
      if (hi % 2 == 1) best = Larger(best, mTree[--hi]);
    }
    return best;
  }

 private:
  std::uint32_t Larger(std::uint32_t a, std::uint32_t b) const {
    return mValues[a] > mValues[b] ? a : b;
  }

  std::vector<std::uint32_t> mValues;
  std::vector<std::uint32_t> mTree;
};

// Axis-parallel segments (and single points) grouped by their fixed
// coordinate: tells whether a segment of a net other than a given one covers a
// value.
class StabIndex {
 public:
  void Add(std::uint32_t id, const Segment& s, std::int32_t key, std::int32_t lo, std::int32_t hi) {
    mAdded.push_back({key, lo, hi, s.net, id});
  }

  // Sets the group bounds of every segment added.
  void Build(std::vector<Segment>& segments) {
    std::vector<Keyed> order(mAdded.size());
    for (std::uint32_t i = 0; i < mAdded.size(); ++i) {
      order[i] = {Biased(mAdded[i].key) << 32 | Biased(mAdded[i].lo), i};
    }
    StableRadixSort(order);
    mEntries.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Added& a = mAdded[order[i].id];
      const bool first = i == 0 || mAdded[order[i - 1].id].key != a.key;
      if (first) {
        mGroupKeys.push_back(a.key);
        mGroupBegins.push_back(static_cast<std::uint32_t>(i));
      }
      Entry e{a.lo, a.hi, a.hi, a.net};
      if (!first) {
        e = mEntries[i - 1];
        e.lo = a.lo;
        if (a.net == (e.bestNet & ~kHasOther)) {
          e.best = std::max(e.best, a.hi);
        } else if (a.hi > e.best) {
          e.other = e.best;
          e.best = a.hi;
          e.bestNet = a.net | kHasOther;
        } else {
          e.other = (e.bestNet & kHasOther) != 0 ? std::max(e.other, a.hi) : a.hi;
          e.bestNet |= kHasOther;
        }
      }
      mEntries[i] = e;
    }
    mGroupBegins.push_back(static_cast<std::uint32_t>(order.size()));
    for (std::size_t g = 0; g + 1 < mGroupBegins.size(); ++g) {
      for (std::uint32_t i = mGroupBegins[g]; i < mGroupBegins[g + 1]; ++i) {
        Segment& s = segments[mAdded[order[i].id].segment];
        s.groupBegin = mGroupBegins[g];
        s.groupEnd = mGroupBegins[g + 1];
      }
    }
    mAdded.clear();
    mAdded.shrink_to_fit();
  }

  bool Covers(std::int32_t key, std::int32_t value, std::uint32_t net) const {
    const auto it = std::lower_bound(mGroupKeys.begin(), mGroupKeys.end(), key);
    if (it == mGroupKeys.end() || *it != key) return false;
    const auto g = static_cast<std::size_t>(it - mGroupKeys.begin());
    return CoversInGroup(mGroupBegins[g], mGroupBegins[g + 1], value, net);
  }

  // The same for the entries [begin, end) of one key.
  // Asks the memory for the entries of a group ahead of a look-up.
  void Prefetch(std::uint32_t begin) const {
    if (begin < mEntries.size()) __builtin_prefetch(&mEntries[begin]);
  }

  bool CoversInGroup(std::uint32_t begin, std::uint32_t end, std::int32_t value,
                     std::uint32_t net) const {
    const auto first = mEntries.begin() + begin;
    const auto past = std::upper_bound(first, mEntries.begin() + end, value,
                                       [](std::int32_t v, const Entry& e) { return v < e.lo; });
    if (past == first) return false;
    const Entry& e = *(past - 1);
    if ((e.bestNet & ~kHasOther) != net) return e.best >= value;
    return (e.bestNet & kHasOther) != 0 && e.other >= value;
  }

 private:
  struct Added {
    std::int32_t key, lo, hi;
    std::uint32_t net, segment;
  };
  // Over the entries of one key up to this one, sorted by lo: the largest hi,
  // the net of a segment reaching it, and the largest hi of any other net
  // (valid when bestNet carries kHasOther).
  struct Entry {
    std::int32_t lo;
    std::int32_t best;
    std::int32_t other;
    std::uint32_t bestNet;
  };
  static constexpr std::uint32_t kHasOther = 0x80000000u;

  std::vector<Added> mAdded;
  std::vector<Entry> mEntries;
  // The distinct keys in order; group g covers [mGroupBegins[g], mGroupBegins[g + 1]).
  std::vector<std::int32_t> mGroupKeys;
  std::vector<std::uint32_t> mGroupBegins;
};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Slanted segments registered in the square cells of a uniform grid that they
// pass through (with one cell of slack across the line), so the ones through a
// point are found among the few of its cell.
class DiagonalGrid {
 public:
  void Build(const std::vector<Segment>& segments, const std::vector<std::uint32_t>& diagonals) {
    mCells.clear();
    if (diagonals.empty()) return;
    long double extent = 0;
    for (std::uint32_t id : diagonals) {
      const Segment& s = segments[id];
      extent += static_cast<long double>(s.xMax - static_cast<std::int64_t>(s.xMin)) +
                static_cast<long double>(s.yMax - static_cast<std::int64_t>(s.yMin));
    }
    // The mean extent as cell size keeps the registrations near three per line.
    mCell = std::max<std::int64_t>(
        1,
        static_cast<std::int64_t>(std::ceil(extent / static_cast<long double>(diagonals.size()))));
    for (std::uint32_t id : diagonals) Register(segments[id], id);
    std::sort(mCells.begin(), mCells.end());
    mOccupied.assign(kOccupiedWords, 0);
    for (const auto& cell : mCells) {
      const std::size_t bit = OccupiedBit(cell.first);
      mOccupied[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  }

  bool Covers(const std::vector<Segment>& segments, std::int32_t x, std::int32_t y,
              std::uint32_t net) const {
    if (mCells.empty()) return false;
    const CellKey key{FloorDiv(x, mCell), FloorDiv(y, mCell)};
    const std::size_t bit = OccupiedBit(key);
    if ((mOccupied[bit / 64] >> (bit % 64) & 1) == 0) return false;
    auto it = std::lower_bound(mCells.begin(), mCells.end(), std::make_pair(key, std::uint32_t{0}));
    for (; it != mCells.end() && it->first == key; ++it) {
      const Segment& s = segments[it->second];
      if (s.net != net && PointOnLine(x, y, *s.line)) return true;
    }
    return false;
  }

 private:
  using CellKey = std::pair<std::int64_t, std::int64_t>;
  // A small bit table of the cells holding a line (hashed, so a set bit may be
  // shared), which answers most look-ups of empty cells from the cache.
  static constexpr std::size_t kOccupiedWords = 1024;

  static std::size_t OccupiedBit(const CellKey& key) {
    const std::uint64_t h = (static_cast<std::uint64_t>(key.first) * 0x9E3779B97F4A7C15ull) ^
                            (static_cast<std::uint64_t>(key.second) * 0xC2B2AE3D27D4EB4Full);
    return static_cast<std::size_t>((h >> 32) % (kOccupiedWords * 64));
  }

  void Register(const Segment& s, std::uint32_t id) {
    const THSCHLine& line = *s.line;
    const long double x1 = line.PositionX;
    const long double y1 = line.PositionY;
    const long double slope =
        (static_cast<long double>(line.EndY) - y1) / (static_cast<long double>(line.EndX) - x1);
    const std::int64_t rowMin = FloorDiv(s.yMin, mCell);
    const std::int64_t rowMax = FloorDiv(s.yMax, mCell);
    const std::int64_t colLast = FloorDiv(s.xMax, mCell);
    for (std::int64_t col = FloorDiv(s.xMin, mCell); col <= colLast; ++col) {
      const std::int64_t xa = std::max<std::int64_t>(s.xMin, col * mCell);
      const std::int64_t xb = std::min<std::int64_t>(s.xMax, col * mCell + mCell - 1);
      const long double ya = y1 + (static_cast<long double>(xa) - x1) * slope;
      const long double yb = y1 + (static_cast<long double>(xb) - x1) * slope;
      const std::int64_t first = std::max(
          rowMin, FloorDiv(static_cast<std::int64_t>(std::floor(std::min(ya, yb))), mCell) - 1);
      const std::int64_t last = std::min(
          rowMax, FloorDiv(static_cast<std::int64_t>(std::ceil(std::max(ya, yb))), mCell) + 1);
      for (std::int64_t row = first; row <= last; ++row) mCells.push_back({{col, row}, id});
    }
  }

  std::int64_t mCell = 1;
  std::vector<std::pair<CellKey, std::uint32_t>> mCells;
  std::vector<std::uint64_t> mOccupied;
};

// Where the lines of one net sit in the candidate lists.
struct NetRange {
  std::uint32_t horizontalBegin = 0, horizontalEnd = 0;
  std::uint32_t verticalBegin = 0, verticalEnd = 0;
  std::uint32_t diagonalBegin = 0, diagonalEnd = 0;
};

// Finds the junction of each line as the literal search does (the crossing with
// the last line of its net that is accepted), visiting the other lines of the
// net from the last one backwards and only those that can give a point on the
// line: a horizontal line crosses at its own Y and a vertical one at its own X,
// so only those whose coordinate lies in the line's extent are looked at; the
// crossing point is tested against the other nets through the indexes.
class JunctionFinder {
 public:
  explicit JunctionFinder(const THSCH& sheet) {
    std::unordered_map<std::string_view, std::uint32_t> nets;
    const THSCHLine* previous = nullptr;
    const auto addLine = [&](const THSCHLine& line) {
      // Wires of one net mostly come together.
      if (previous != nullptr && previous->NetName == line.NetName) {
        mSegments.push_back(MakeSegment(line, mSegments.back().net));
      } else {
        const auto [it, added] =
            nets.try_emplace(line.NetName, static_cast<std::uint32_t>(nets.size()));
        mSegments.push_back(MakeSegment(line, it->second));
      }
      previous = &line;
    };
    for (const auto& object : sheet.Objects) {
      Visit(*object, pcad::Overloaded{addLine, [](const THSCHComponent&) {}});
    }
    mNets.resize(nets.size());

    std::vector<std::uint32_t> diagonals;
    for (std::uint32_t id = 0; id < mSegments.size(); ++id) {
      const Segment& s = mSegments[id];
      switch (s.shape) {
        case Shape::Point:
          mRows.Add(id, s, s.yMin, s.xMin, s.xMax);
          break;
        case Shape::Horizontal:
          mRows.Add(id, s, s.yMin, s.xMin, s.xMax);
          mHorizontals.push_back(id);
          break;
        case Shape::Vertical:
          mColumns.Add(id, s, s.xMin, s.yMin, s.yMax);
          mVerticals.push_back(id);
          break;
        case Shape::Diagonal:
          diagonals.push_back(id);
          break;
      }
    }
    mRows.Build(mSegments);
    mColumns.Build(mSegments);
    mDiagonalGrid.Build(mSegments, diagonals);

    SortByNet(mHorizontals, [](const Segment& s) { return Biased(s.yMin); });
    SortByNet(mVerticals, [](const Segment& s) { return Biased(s.xMin); });
    mDiagonals = diagonals;
    SortByNet(mDiagonals, [](const Segment&) { return std::uint64_t{0}; });
    for (std::uint32_t id : mHorizontals) mHorizontalKeys.push_back(mSegments[id].yMin);
    for (std::uint32_t id : mVerticals) mVerticalKeys.push_back(mSegments[id].xMin);
    MarkNets(mHorizontals, &NetRange::horizontalBegin, &NetRange::horizontalEnd);
    MarkNets(mVerticals, &NetRange::verticalBegin, &NetRange::verticalEnd);
    MarkNets(mDiagonals, &NetRange::diagonalBegin, &NetRange::diagonalEnd);
    mHorizontalMax.Build(mHorizontals);
    mVerticalMax.Build(mVerticals);
  }

  std::size_t LineCount() const { return mSegments.size(); }

  std::unique_ptr<THSCHJunction> Find(std::uint32_t id) {
    const Segment& s = mSegments[id];
    // A single point is parallel to every line.
    if (s.shape == Shape::Point) return nullptr;
    // The index entries of the next line are wanted soon; so are this line's.
    if (id + 1 < mSegments.size()) PrefetchGroup(mSegments[id + 1]);
    const NetRange& net = mNets[s.net];
    mPending.clear();
    if (s.shape != Shape::Horizontal) {
      PushKeyRange(Source::Horizontal, mHorizontalKeys, net.horizontalBegin, net.horizontalEnd,
                   s.yMin, s.yMax);
    }
    if (s.shape != Shape::Vertical) {
      PushKeyRange(Source::Vertical, mVerticalKeys, net.verticalBegin, net.verticalEnd, s.xMin,
                   s.xMax);
    }
    if (net.diagonalBegin < net.diagonalEnd) {
      Push({mDiagonals[net.diagonalEnd - 1], net.diagonalBegin, net.diagonalEnd,
            net.diagonalEnd - 1, Source::Diagonal});
    }
    while (!mPending.empty()) {
      std::pop_heap(mPending.begin(), mPending.end(), Earlier);
      const Pending p = mPending.back();
      mPending.pop_back();
      Int128 x = 0;
      Int128 y = 0;
      if (p.order != id && Accepted(s, mSegments[p.order], x, y)) {
        auto junction = std::make_unique<THSCHJunction>();
        junction->PositionX = static_cast<std::int32_t>(x);
        junction->PositionY = static_cast<std::int32_t>(y);
        junction->NetName = s.line->NetName;
        return junction;
      }
      PushRest(p);
    }
    return nullptr;
  }

 private:
  enum class Source : std::uint8_t { Horizontal, Vertical, Diagonal };

  // Lines still to visit: positions [lo, hi) of one candidate list, whose
  // largest order p.order sits at pos.
  struct Pending {
    std::uint32_t order;
    std::uint32_t lo, hi, pos;
    Source source;
  };

  static bool Earlier(const Pending& a, const Pending& b) { return a.order < b.order; }

  // Sorts ids (ascending) by net, then by keyOf, then by id.
  template <typename KeyOf>
  void SortByNet(std::vector<std::uint32_t>& ids, KeyOf keyOf) {
    std::vector<Keyed> order(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const Segment& s = mSegments[ids[i]];
      order[i] = {static_cast<std::uint64_t>(s.net) << 32 | keyOf(s), ids[i]};
    }
    StableRadixSort(order);
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = order[i].id;
  }

  void MarkNets(const std::vector<std::uint32_t>& ids, std::uint32_t NetRange::*begin,
                std::uint32_t NetRange::*end) {
    for (std::uint32_t i = 0; i < ids.size(); ++i) {
      NetRange& range = mNets[mSegments[ids[i]].net];
      if (i == 0 || mSegments[ids[i - 1]].net != mSegments[ids[i]].net) range.*begin = i;
      range.*end = i + 1;
    }
  }

  void PrefetchGroup(const Segment& s) const {
    if (s.shape == Shape::Horizontal) mRows.Prefetch(s.groupBegin);
    if (s.shape == Shape::Vertical) mColumns.Prefetch(s.groupBegin);
  }

  void Push(const Pending& p) {
    PrefetchGroup(mSegments[p.order]);
    mPending.push_back(p);
    std::push_heap(mPending.begin(), mPending.end(), Earlier);
  }

  void PushRange(Source source, std::uint32_t lo, std::uint32_t hi) {
    if (lo >= hi) return;
    const RangeMaximum& max = source == Source::Horizontal ? mHorizontalMax : mVerticalMax;
    const std::vector<std::uint32_t>& ids =
        source == Source::Horizontal ? mHorizontals : mVerticals;
    const std::uint32_t pos = max.ArgMax(lo, hi);
    Push({ids[pos], lo, hi, pos, source});
  }

  void PushKeyRange(Source source, const std::vector<std::int32_t>& keys, std::uint32_t begin,
                    std::uint32_t end, std::int32_t keyMin, std::int32_t keyMax) {
    const auto first = std::lower_bound(keys.begin() + begin, keys.begin() + end, keyMin);
    const auto last = std::upper_bound(first, keys.begin() + end, keyMax);
    PushRange(source, static_cast<std::uint32_t>(first - keys.begin()),
              static_cast<std::uint32_t>(last - keys.begin()));
  }

  void PushRest(const Pending& p) {
    if (p.source == Source::Diagonal) {
      if (p.pos > p.lo) Push({mDiagonals[p.pos - 1], p.lo, p.hi, p.pos - 1, p.source});
      return;
    }
    PushRange(p.source, p.lo, p.pos);
    PushRange(p.source, p.pos + 1, p.hi);
  }

  bool Accepted(const Segment& s, const Segment& other, Int128& x, Int128& y) const {
    // A flat and an upright line cross exactly at (upright X, flat Y); the
    // rounded quotients give the same integers. Their groups in the indexes
    // are then known too.
    if (s.shape == Shape::Horizontal && other.shape == Shape::Vertical) {
      x = other.xMin;
      y = s.yMin;
      return s.xMin <= other.xMin && other.xMin <= s.xMax &&
             !mRows.CoversInGroup(s.groupBegin, s.groupEnd, other.xMin, s.net) &&
             !mColumns.CoversInGroup(other.groupBegin, other.groupEnd, s.yMin, s.net) &&
             !mDiagonalGrid.Covers(mSegments, other.xMin, s.yMin, s.net);
    }
    if (s.shape == Shape::Vertical && other.shape == Shape::Horizontal) {
      x = s.xMin;
      y = other.yMin;
      return s.yMin <= other.yMin && other.yMin <= s.yMax &&
             !mRows.CoversInGroup(other.groupBegin, other.groupEnd, s.xMin, s.net) &&
             !mColumns.CoversInGroup(s.groupBegin, s.groupEnd, other.yMin, s.net) &&
             !mDiagonalGrid.Covers(mSegments, s.xMin, other.yMin, s.net);
    }
    if (!LineIntersection(*s.line, *other.line, x, y) || !PointOnLine(x, y, *s.line)) {
      return false;
    }
    // On the line, so within 32 bits.
    const auto px = static_cast<std::int32_t>(x);
    const auto py = static_cast<std::int32_t>(y);
    return !mRows.Covers(py, px, s.net) && !mColumns.Covers(px, py, s.net) &&
           !mDiagonalGrid.Covers(mSegments, px, py, s.net);
  }

  std::vector<Segment> mSegments;
  std::vector<NetRange> mNets;
  // Candidate lists: ids of non-degenerate lines by (net, Y) for horizontal,
  // (net, X) for vertical and (net, order) for slanted ones.
  std::vector<std::uint32_t> mHorizontals, mVerticals, mDiagonals;
  std::vector<std::int32_t> mHorizontalKeys, mVerticalKeys;
  RangeMaximum mHorizontalMax, mVerticalMax;
  // Every line by where it lies, for the test against other nets.
  StabIndex mRows;
  StabIndex mColumns;
  DiagonalGrid mDiagonalGrid;
  std::vector<Pending> mPending;
};

}  // namespace

bool LineIntersection(const THSCHLine& a, const THSCHLine& b, Int128& x, Int128& y) {
  const Int128 x1 = a.PositionX, y1 = a.PositionY, x2 = a.EndX, y2 = a.EndY;
  const Int128 x3 = b.PositionX, y3 = b.PositionY, x4 = b.EndX, y4 = b.EndY;
  const Int128 a1 = y2 - y1, b1 = x1 - x2, c1 = x2 * y1 - x1 * y2;
  const Int128 a2 = y4 - y3, b2 = x3 - x4, c2 = x4 * y3 - x3 * y4;
  const Int128 d = a1 * b2 - a2 * b1;
  if (d == 0) return false;
  x = RoundedQuotient(b1 * c2 - b2 * c1, d);
  y = RoundedQuotient(a2 * c1 - a1 * c2, d);
  return true;
}

bool PointOnLine(Int128 x, Int128 y, const THSCHLine& line) {
  // The extent first: past it the point may not fit the products below.
  if (x < std::min(line.PositionX, line.EndX) || x > std::max(line.PositionX, line.EndX) ||
      y < std::min(line.PositionY, line.EndY) || y > std::max(line.PositionY, line.EndY)) {
    return false;
  }
  const Int128 px = line.PositionX, py = line.PositionY, ex = line.EndX, ey = line.EndY;
  return x * (ey - py) + y * (px - ex) + (ex * py - px * ey) == 0;
}

void ReconstructJunctions(THSCH& sheet) {
  JunctionFinder finder(sheet);
  std::vector<std::unique_ptr<THSCHJunction>> found;
  found.reserve(finder.LineCount());
  for (std::uint32_t id = 0; id < finder.LineCount(); ++id) {
    if (auto junction = finder.Find(id)) found.push_back(std::move(junction));
  }
  sheet.Objects.reserve(sheet.Objects.size() + found.size());
  for (auto& junction : found) sheet.Objects.push_back(std::move(junction));
}

}  // namespace velmora::schematic
