#include "pcad/DocumentPieces.h"

#include <algorithm>

#include "pcad/ParallelFor.h"

namespace velmora::pcad {

namespace {

// What one piece does to the stack of open elements: the close markers that
// close elements opened before it, and the elements it leaves open.
struct StackEffect {
  std::size_t closedBefore = 0;
  std::vector<std::size_t> leftOpen;
};

// The builder's states over the kinds of tokens [begin, end), begun at level.
StackEffect EffectOf(const std::vector<Token>& tokens, std::size_t begin, std::size_t end) {
  StackEffect effect;
  const std::size_t n = tokens.size();
  bool collecting = false;
  for (std::size_t i = begin; i < end;) {
    const TokenKind kind = tokens[i].Kind();
    if (collecting) {
      if (kind == TokenKind::Open || kind == TokenKind::Close) {
        collecting = false;
      } else {
        ++i;
      }
      continue;
    }
    ++i;
    if (kind == TokenKind::Close) {
      if (effect.leftOpen.empty()) {
        ++effect.closedBefore;
      } else {
        effect.leftOpen.pop_back();
      }
    } else if (kind == TokenKind::Open && i < n) {
      effect.leftOpen.push_back(i++);
      collecting = true;
    }
  }
  return effect;
}

}  // namespace

std::vector<PieceStart> PlanPieces(const std::vector<Token>& tokens, std::size_t pieceTokens,
                                   unsigned threads) {
  const std::size_t n = tokens.size();
  std::vector<std::size_t> begins = {0};
  const auto isStart = [&](std::size_t i) {
    return tokens[i - 1].Kind() == TokenKind::Close &&
           (i < 2 || tokens[i - 2].Kind() != TokenKind::Open);
  };
  for (std::size_t target = pieceTokens, i = 1; target < n; target += pieceTokens) {
    i = std::max(i, target);
    while (i < n && !isStart(i)) ++i;
    if (i >= n) break;
    begins.push_back(i++);
  }
  std::vector<StackEffect> effects(begins.size());
  ParallelFor(begins.size(), threads, [&](std::size_t k) {
    effects[k] = EffectOf(tokens, begins[k], k + 1 < begins.size() ? begins[k + 1] : n);
  });
  // The root's start tag ends with its first child: only close markers (all
  // surplus) may stand before a piece whose start tag is still open.
  std::size_t firstChild = 0;
  while (firstChild < n && tokens[firstChild].Kind() == TokenKind::Close) ++firstChild;
  std::vector<PieceStart> starts(begins.size());
  std::vector<std::size_t> open;
  for (std::size_t k = 0; k < begins.size(); ++k) {
    starts[k].token = begins[k];
    starts[k].open = open;
    starts[k].startTagOpen = begins[k] <= firstChild;
    // Surplus close markers at the root close nothing.
    open.resize(open.size() - std::min(effects[k].closedBefore, open.size()));
    open.insert(open.end(), effects[k].leftOpen.begin(), effects[k].leftOpen.end());
  }
  return starts;
}

}  // namespace velmora::pcad
