#pragma once
// Helpers of the board loader tests: documents built from small P-CAD texts,
// and the literal, unindexed forms of the loader's look-ups and of the pad net
// assignment, which the product's indexed forms must match.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardLoader.h"
#include "board/THPCB.h"
#include "output/XmlFile.h"
#include "pcad/Diagnostics.h"
#include "pcad/Document.h"
#include "pcad/LoadInputFile.h"
#include "pcad/Numbers.h"
#include "pcad/StatusLine.h"
#include "pcad/XMLToObjectCommonProcedures.h"
#include "support/DocumentOf.h"
#include "support/TempFolder.h"

namespace velmora::board::testing {

// A document built in memory from P-CAD text, with a board and a loader on it.
struct LoaderFixture {
  explicit LoaderFixture(const std::string& text, unsigned threads = 1)
      : document(testsupport::DocumentOf(text)) {
    root = document->document_element();
    loader = std::make_unique<BoardLoader>(board, root, status, diagnostics, threads);
  }

  // The first element of the given path below the root ("pcbDesign/multiLayer").
  pugi::xml_node At(const char* path) const { return root.first_element_by_path(path); }

  std::unique_ptr<pugi::xml_document> document;
  pugi::xml_node root;
  THPCB board;
  pcad::RecordingStatusLine status;
  pcad::CollectingDiagnostics diagnostics;
  std::unique_ptr<BoardLoader> loader;
};

// A scratch folder removed at the end of the test.
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

// Tokenizes the P-CAD file at path and saves its intermediate document as
// path + ".XML", as the board flow does; returns the .XML path.
inline std::string MakeIntermediateDocument(const std::string& path) {
  pcad::SilentStatusLine silent;
  pcad::TokenList tokens = pcad::LoadInputFile(silent, path);
  const std::string xmlPath = path + ".XML";
  output::TextToXML(silent, xmlPath, tokens);
  return xmlPath;
}

// ---- literal forms ---------------------------------------------------------

inline pugi::xml_node Next(pugi::xml_node e) {
  for (e = e.next_sibling(); e && e.type() != pugi::node_element; e = e.next_sibling()) {
  }
  return e;
}

// Every net node scans every footprint and every pad.
inline void ReferenceAssignPadNets(THPCB& board) {
  for (const auto& net : board.Nets) {
    for (const auto& node : net->Nodes) {
      const std::string_view ref = pcad::Trim(node.RefDes);
      const std::string_view pin = pcad::Trim(node.PinName);
      for (auto& object : board.Objects) {
        if (object->ObjectKind != Kind::Module || object->Name.Text != ref) continue;
        for (auto& pad : static_cast<THPCBModule&>(*object).Objects) {
          if (pad->ObjectKind == Kind::Pad && pad->Name.Text == pin) pad->NetName = net->Name;
        }
      }
    }
  }
}

// Climbs from the pad or via to the root and walks the library from its first
// element of the kind through every later sibling.
inline pugi::xml_node ReferenceFindStyle(pugi::xml_node from, const char* kind,
                                         std::string_view name) {
  const pugi::xml_node root = pcad::DocumentRoot(from);
  for (pugi::xml_node e = root.child("library").child(kind); e; e = Next(e)) {
    if (pcad::NameAttribute(e) == name) return e;
  }
  return {};
}

inline pugi::xml_node ReferenceFindPatternDef(pugi::xml_node library, std::string_view name) {
  for (pugi::xml_node e = library.child("patternDef"); e; e = Next(e)) {
    if (std::strcmp(e.name(), "patternDef") != 0) continue;
    if (pcad::ValidateName(pcad::NameAttribute(e)) == name) return e;
    if (pugi::xml_node original = e.child("originalName");
        original && pcad::ValidateName(pcad::NameAttribute(original)) == name) {
      return e;
    }
  }
  for (pugi::xml_node e = library.child("patternDefExtended"); e; e = Next(e)) {
    if (std::strcmp(e.name(), "patternDefExtended") == 0 &&
        pcad::ValidateName(pcad::NameAttribute(e)) == name) {
      return e;
    }
  }
  return {};
}

inline pugi::xml_node ReferenceFindCompDef(pugi::xml_node library, std::string_view name) {
  for (pugi::xml_node e = library.child("compDef"); e; e = Next(e)) {
    if (std::strcmp(e.name(), "compDef") == 0 &&
        pcad::ValidateName(pcad::NameAttribute(e)) == name) {
      return e;
    }
  }
  return {};
}

// Climbs from the board's multiLayer to the root and walks the netlist.
inline pugi::xml_node ReferenceFindCompInst(pugi::xml_node multiLayer, std::string_view name) {
  const pugi::xml_node root = pcad::DocumentRoot(multiLayer);
  for (pugi::xml_node e = root.child("netlist").child("compInst"); e; e = Next(e)) {
    if (pcad::NameAttribute(e) == name) return e;
  }
  return {};
}

}  // namespace velmora::board::testing
