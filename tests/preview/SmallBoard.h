#pragma once

// A board of two tracks on the top copper layer, for the tests of the preview
// in a conversion and in the window.
namespace velmora::preview::test {

inline constexpr char kSmallBoard[] = R"PCAD(ACCEL_ASCII "board.pcb"
(asciiHeader (asciiVersion 3 0) (fileUnits Mil))
(pcbDesign "PcbDesign_1"
  (layerDef "Top" (layerNum 1) (layerType Signal))
  (layerContents (layerNumRef 1)
    (line (pt 100 200) (pt 1000 250) (width 10))
    (line (pt 1000 250) (pt 1000 900) (width 10))
  )
)
)PCAD";

}  // namespace velmora::preview::test
