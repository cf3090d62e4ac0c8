#pragma once

#include <cstddef>
#include <vector>

#include "pcad/LoadInputFile.h"

namespace velmora::pcad {

// Where a piece of the token list begins, for writing the document in pieces at
// the same time: an at-level step of the builder, with the elements open there
// (their keyword tokens, outermost first, below the root) and whether the
// innermost open start tag (the root's) still waits for its end.
struct PieceStart {
  std::size_t token = 0;
  std::vector<std::size_t> open;
  bool startTagOpen = false;
};

// Cuts tokens into pieces of about pieceTokens tokens (the first begins at 0).
// A piece begins right after a close marker that is not a keyword, where the
// builder is always at level; the open elements there are found piece by piece
// on up to threads threads, and joined in order.
std::vector<PieceStart> PlanPieces(const std::vector<Token>& tokens, std::size_t pieceTokens,
                                   unsigned threads);

}  // namespace velmora::pcad
