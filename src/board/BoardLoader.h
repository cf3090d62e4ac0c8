#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/PCBPolygons.h"
#include "board/TFillSegment.h"
#include "board/THPCB.h"
#include "board/THPCBArc.h"
#include "board/THPCBCopperPour.h"
#include "board/THPCBCutout.h"
#include "board/THPCBKeepOut.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBPadShape.h"
#include "board/THPCBPolygon.h"
#include "board/THPCBText.h"
#include "board/THPCBVia.h"
#include "board/TVertex.h"
#include "pcad/Diagnostics.h"
#include "pcad/Document.h"
#include "pcad/HTextValue.h"
#include "pcad/NumberWarnings.h"
#include "pcad/StatusLine.h"
#include "pcad/XMLToObjectCommonProcedures.h"

namespace velmora::board {

// Gives every net's name to the pads its nodes name: for each net in order and
// each node in order, every pad 'P' whose name is the node's trimmed pin inside
// every footprint 'M' whose name is the node's trimmed reference. A pad named by
// two nets keeps the one read last; vias are not touched. threads: how many
// may walk the footprints (0: one per core); the board is the same for any count.
void AssignPadNets(THPCB& board, unsigned threads = 1);

// The state of one load of a board or footprint library document into a board,
// with the readers of its elements. The document must outlive the loader; the
// look-ups into it are indexed once per load and give the same first match that
// a walk of the document would.
class BoardLoader {
 public:
  using ObjectList = std::vector<std::unique_ptr<THPCBComponent>>;
  using LineList = std::vector<std::unique_ptr<THPCBLine>>;
  // Boards and footprint libraries are read in tenths of a mil with Y negated.
  static constexpr pcad::ConversionMode kMode = pcad::ConversionMode::Board;

  // threads: how many threads may fill the board's copper pours (0: one per
  // core); the board is the same for every count.
  BoardLoader(THPCB& board, pugi::xml_node root, pcad::StatusLine& status,
              pcad::Diagnostics& diagnostics, unsigned threads = 1);

  // Reads the whole document: units, layers, nets, then the board definition
  // (with nets on pads, flipped footprints and the placement on the sheet) or
  // the footprint library.
  void Load();

  // The status text shown last, also when it was only offered to the throttled
  // status line (a failed load puts it up for good).
  const std::string& StatusText() const { return mStatusText; }

  // Layers, nets, placement.
  void ReadLayerDef(pugi::xml_node layerDef);
  void ReadNet(pugi::xml_node net);
  // The net of a net element; reads nothing else and reports nothing.
  static std::unique_ptr<THNet> MakeNet(pugi::xml_node net);
  void PlaceBoardOnSheet();

  // Pads and vias, sharing their style's shapes.
  std::unique_ptr<THPCBPad> ReadPad(pugi::xml_node pad);
  std::unique_ptr<THPCBVia> ReadVia(pugi::xml_node via);
  std::unique_ptr<THPCBPadShape> ReadPadShape(pugi::xml_node padShape);
  std::unique_ptr<THPCBPadShape> ReadViaShape(pugi::xml_node viaShape);

  // Layer contents; layer is the P-CAD layer number.
  void ReadLayerContents(pugi::xml_node layerContents, ObjectList& target);
  std::unique_ptr<THPCBLine> ReadLine(pugi::xml_node line, std::int32_t layer);
  // The numbers and net of a line read ahead; clean is false for a line
  // whose numbers call for a warning or an error (the load reads it itself).
  struct LineAhead {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t endX = 0;
    std::int32_t endY = 0;
    std::int32_t width = 0;
    std::string_view net;
    bool clean = false;
  };
  // The lines of a layerContents read on several threads, in document order;
  // none at all on one thread or for few lines. The load makes the objects
  // itself, so that they take the memory the document gives back.
  std::vector<LineAhead> ReadLinesAhead(pugi::xml_node layerContents);
  std::unique_ptr<THPCBText> ReadText(pugi::xml_node text, std::int32_t layer);
  std::unique_ptr<THPCBArc> ReadArc(pugi::xml_node arc, std::int32_t layer);
  std::unique_ptr<THPCBPolygon> ReadPolygon(pugi::xml_node pcbPoly, std::int32_t layer);
  // None for a pour without pcbPoly (its time stamp is used up all the same).
  std::unique_ptr<THPCBCopperPour> ReadCopperPour(pugi::xml_node copperPour, std::int32_t layer);
  std::unique_ptr<THPCBCutout> ReadCutout(pugi::xml_node pcbPoly, std::int32_t layer);
  void ReadOutline(pugi::xml_node element, LineList& target, std::int32_t layer,
                   std::int32_t width);
  void ReadThermal(pugi::xml_node thermal, std::vector<TFillSegment>& target, std::int32_t layer,
                   std::int32_t timeStamp, std::int32_t width);
  void ReadVertices(pugi::xml_node element, std::vector<TVertex>& target);
  // The board outline of a boardOutlineObj.
  void ReadBoardOutline(pugi::xml_node outline);
  // A keep-out area (THPCBKeepOut) from a polyKeepOut's pcbPoly.
  std::unique_ptr<THPCBPolygon> ReadKeepOut(pugi::xml_node pcbPoly, std::int32_t layer);

  // Patterns and components.
  void ReadMultiLayer(pugi::xml_node multiLayer);
  // Builds the footprint of a compDef, patternDef or patternDefExtended and
  // makes it CurrentModule.
  std::unique_ptr<THPCBModule> CreateModule(pugi::xml_node definition);
  // CreateModule for a placed pattern: the first placement of a definition is
  // built from the document, later ones are copies of it. A definition whose
  // footprint holds a copper pour (each placement draws its own time stamp) or
  // an object the copy does not know is built anew every time.
  // With objectsLater, a copy comes without its objects, and *objectsLater
  // names the footprint to copy them from (null when the module is whole).
  std::unique_ptr<THPCBModule> PlacedModule(pugi::xml_node definition,
                                            const THPCBModule** objectsLater = nullptr);
  pugi::xml_node FindPatternDef(pugi::xml_node library, std::string_view name);
  pugi::xml_node FindCompDef(pugi::xml_node library, std::string_view name);
  // The multiLayer that holds a definition's pads, or none; graphicsName gets
  // the graphics variant chosen (empty for a plain patternDef).
  pugi::xml_node FindPatternMultiLayer(pugi::xml_node node, std::string& graphicsName);
  // Gives the pads of module the pin names of a padPinMap (padNum, partner, ...).
  void ApplyPinMap(pugi::xml_node padPinMap, THPCBModule& module);
  // A padPinMap's (pad number, pin name) entries in order, read only when
  // anyPad (a footprint without pads reads no number).
  struct PinName {
    std::int32_t number;
    std::string_view pin;
  };
  std::vector<PinName> ReadPinMap(pugi::xml_node padPinMap, bool anyPad);
  // Names the pads of module as the entries say, a later entry over an earlier one.
  static void ApplyPinNames(const std::vector<PinName>& pins, THPCBModule& module);
  // justify, when given, gets the found attribute's P-CAD justify. When the
  // attribute sought is not found and placement is given, the first attribute
  // of that name whatever its value fills *placement (a copy of target) and
  // placementJustify.
  void ReadPatternAttr(pugi::xml_node pattern, pcad::HTextValue& target,
                       std::string_view attributeName, std::string* justify = nullptr,
                       std::optional<pcad::HTextValue>* placement = nullptr,
                       std::string* placementJustify = nullptr);
  // The same, with numbers told about doubtful numbers.
  void ReadPatternAttr(pugi::xml_node pattern, pcad::HTextValue& target,
                       std::string_view attributeName, std::string* justify,
                       std::optional<pcad::HTextValue>* placement, std::string* placementJustify,
                       pcad::NumberWarnings& numbers);
  // Everything a placed pattern e reads after its footprint (a copy of its
  // definition's): names, attributes, position, its component's value, type
  // and pin names. With objectsFrom (the objects come later) the pin names go
  // to pins, else onto module's pads. Reports nothing but to numbers.
  void ReadPlacement(pugi::xml_node e, pugi::xml_node library, const std::string& patternName,
                     THPCBModule& module, const THPCBModule* objectsFrom,
                     std::vector<PinName>& pins, pcad::NumberWarnings& numbers);
  // The attributes of a placed pattern (on it and on its graphics reference)
  // other than RefDes and Value.
  void ReadPatternAttributes(pugi::xml_node pattern, THPCBModule& module);

  // Indexed look-ups. FindStyle: the first element, from the library's first
  // child named kind ("padStyleDef" or "viaStyleDef") through all its later
  // siblings, whose "Name" is name. FindCompInst: the first element from the
  // netlist's first compInst on whose "Name" is name.
  pugi::xml_node FindStyle(std::string_view kind, std::string_view name);
  pugi::xml_node FindCompInst(std::string_view name);

  // Reports input passed over, as "path: message".
  void Warn(pugi::xml_node element, std::string_view message);
  // Replaces the default fill budget of the board (tests).
  void SetFillBudget(const TFillBudget& budget) { mFillBudget = budget; }
  // Lets the load take apart the parts of the document it has read and will
  // not look at again (the nets, and the contents of the board's multiLayer
  // and layerContents once each is read), so that their memory serves the
  // board. Every element still standing keeps its path.
  void ReleaseReadParts() { mReleaseReadParts = true; }

  // The footprint created last; not owned.
  THPCBModule* CurrentModule = nullptr;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  template <class Key>
  using NameMap = std::unordered_map<Key, pugi::xml_node, NameHash, std::equal_to<>>;

  // The definitions of one library element, by validated name.
  struct LibraryIndex {
    NameMap<std::string> patternDefs;
    NameMap<std::string> patternDefsExtended;
    NameMap<std::string> compDefs;
  };

  // The converted hole and shapes of one pad or via style. They depend only on
  // the style element (units and mode are fixed during a load), so each style
  // is read once and every pad or via of it shares its shapes.
  struct StyleShapes {
    bool hasHole = false;
    std::int32_t holeDiameter = 0;
    bool plated = true;
    std::int32_t startRange = 0;
    std::int32_t endRange = 0;
    TPadShapes shapes;
  };

  // The footprint of a definition as CreateModule left it, with the status
  // text it ended on; no footprint when it drew a time stamp (a pour), which
  // each placement must draw anew.
  struct ModuleTemplate {
    std::unique_ptr<THPCBModule> module;
    // The same footprint without its objects.
    std::unique_ptr<THPCBModule> shell;
    std::string statusText;
  };

  const LibraryIndex& IndexOf(pugi::xml_node library);
  const NameMap<std::string_view>& StylesOf(std::string_view kind);

  // The fill of a board-level copper pour island worked out ahead of the
  // load, on several threads; the load takes it in document order and applies
  // the fill budget as if it had filled the island itself.
  struct AdvanceFill {
    TIslandFill prepared;
    bool hatched = false;
    // Hatched with the whole budget's segment limit; layer and stamp are
    // given when taken.
    std::vector<TFillSegment> segments;
    // What the hatching threw, after how many segments.
    std::exception_ptr error;
    std::size_t errorAt = 0;
  };
  // Fills ahead, on several threads, the islands of the copper pours of one
  // of the board's own layerContents, just before it is read: prepares all,
  // then hatches those that fit what is left of the budget taken in document
  // order. One layer at a time keeps only that layer's fills in hand.
  void FillPoursAhead(pugi::xml_node layerContents);
  // FillCopperPour for one island, with the fill worked out ahead when there is one.
  bool FillIsland(pugi::xml_node island, const std::vector<TVertex>& outline,
                  const std::vector<std::vector<TVertex>>& cutouts,
                  std::vector<TFillSegment>& fillLines, std::int32_t spacing, std::int32_t width,
                  const std::string& pourType, std::int32_t kicadLayer, std::int32_t timeStamp,
                  pcad::Diagnostics& diagnostics);

  void LoadBoard(pugi::xml_node pcbDesign);
  void ReadWorkspace(pugi::xml_node pcbDesign);
  void LoadLibrary();
  void ReadDeclaredSize(pugi::xml_node shape, THPCBPadShape& result);
  void ReadPadStyle(pugi::xml_node style, THPCBPad& pad, const char* shapeName, bool isVia);
  static void ApplyStyleShapes(const StyleShapes& cached, THPCBPad& pad);
  void SetStatus(std::string_view text);
  // With ReleaseReadParts, removes element's children named name (all when
  // name is null).
  void Release(pugi::xml_node element, const char* name = nullptr);
  void ShowProgress();

  // Number readers whose errors and warnings name the element.
  std::int32_t Width(pugi::xml_node element);
  void Position(pugi::xml_node element, std::int32_t& x, std::int32_t& y);
  void Position(pugi::xml_node element, std::int32_t& x, std::int32_t& y,
                pcad::NumberWarnings& numbers);

  // A placed pattern read ahead on a thread, with the template it copies,
  // or a via.
  struct PlacementAhead {
    std::unique_ptr<THPCBModule> module;
    const ModuleTemplate* from = nullptr;
    std::vector<PinName> pins;
    std::unique_ptr<THPCBVia> via;
  };
  // The placed patterns and vias of a multiLayer read ahead on several
  // threads, in stretches of growing length as the walk comes to them: a
  // pattern whose definition has a template by then, or a via whose style has
  // been read by then, and whose reading neither fails nor warns, is read on
  // the threads; the walk reads every other one itself, so that the board,
  // warnings and errors are the same for any number of threads.
  class PlacementsAhead {
   public:
    PlacementsAhead(BoardLoader& loader, pugi::xml_node multiLayer, pugi::xml_node library);
    // The pattern e read ahead, or null; e is each element of the multiLayer in turn.
    PlacementAhead* Next(pugi::xml_node e);

   private:
    void ReadStretch();
    bool ReadOne(pugi::xml_node pattern, PlacementAhead& out);
    bool ReadVia(pugi::xml_node via, PlacementAhead& out);

    BoardLoader& mLoader;
    pugi::xml_node mLibrary;
    bool mOn = false;
    pugi::xml_node mNext;  // the first element of the next stretch
    std::size_t mStretch = 0;
    std::vector<pugi::xml_node> mElements;
    std::vector<PlacementAhead> mRead;
    std::vector<char> mClean;
    std::size_t mAt = 0;
  };

  THPCB& mBoard;
  pugi::xml_node mRoot;
  pcad::StatusLine& mStatus;
  pcad::Diagnostics& mDiagnostics;
  pcad::TextStyleIndex mTextStyles;
  std::string mStatusText;
  pcad::ElementPaths mPaths;
  pcad::NumberWarnings mNumbers;
  // Whether a dimension, and a keep-out of a footprint's multiLayer, has been
  // warned about: only the first of each is.
  bool mDimensionWarned = false;
  bool mMultiLayerKeepOutWarned = false;
  // What the copper pour fills of the whole board may still take.
  TFillBudget mFillBudget;
  unsigned mThreads = 1;
  bool mReleaseReadParts = false;
  // The islands filled ahead, by island element; each is taken once.
  std::unordered_map<const void*, AdvanceFill> mAdvanceFills;

  std::unordered_map<std::string, NameMap<std::string_view>, NameHash, std::equal_to<>> mStyles;
  bool mCompInstsBuilt = false;
  NameMap<std::string_view> mCompInsts;
  std::unordered_map<const void*, LibraryIndex> mLibraries;
  std::unordered_map<const void*, StyleShapes> mPadStyleShapes;
  std::unordered_map<const void*, StyleShapes> mViaStyleShapes;
  std::unordered_map<const void*, ModuleTemplate> mModuleTemplates;
};

}  // namespace velmora::board
