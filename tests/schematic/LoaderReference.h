/*
 * Loads P-CAD text in two ways and turns the resulting model into one string, so that a test can
 * compare whole models. MemoryLoad keeps the parsed document in memory next to a loader that a
 * test drives step by step, while RunLoader goes through files on disk as a conversion does. The
 * Reference functions work on such a loader and read its units, mode and styles:
 * ReferenceLoadLibrary builds the components and then adds the aliases, and ReferenceCreateSymbol
 * reads one placed symbol. They call the product's own CreatePin, CreateLine and CreateArc, so a
 * comparison with them tests the searches and the order of steps, not how a single line or arc is
 * read.
 */
#pragma once

// Support for the schematic loader tests: documents built from P-CAD text, a
// full run of the loader on a text, a dump of a model for whole comparisons,
// and literal forms of the loader steps that the product answers through
// indexes (symbol definitions per part, compInst per placed symbol,
// components per alias), each walking the lists as the steps are written.
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "output/XmlFile.h"
#include "pcad/Diagnostics.h"
#include "pcad/Document.h"
#include "pcad/Error.h"
#include "pcad/LoadInputFile.h"
#include "pcad/Numbers.h"
#include "pcad/StatusLine.h"
#include "pcad/XMLToObjectCommonProcedures.h"
#include "schematic/ProcessXMLToSCH.h"
#include "schematic/ReadComponent.h"
#include "schematic/ReadSheet.h"
#include "schematic/ReadSymbolDefinition.h"
#include "schematic/SchematicLoader.h"
#include "schematic/THSCH.h"
#include "schematic/THSCHArc.h"
#include "schematic/THSCHJunction.h"
#include "schematic/THSCHLine.h"
#include "schematic/THSCHModule.h"
#include "schematic/THSCHPin.h"
#include "schematic/THSCHSymbol.h"
#include "support/DocumentOf.h"
#include "support/TempFolder.h"

namespace velmora::schematic::test {

using testsupport::DocumentOf;

// A loader over an in-memory document, with its model and sinks.
struct MemoryLoad {
  // The units and the mode are set in the body, after the loader exists, so a step called on the
  // loader already sees both.
  MemoryLoad(pcad::ConversionMode mode, const std::string& text, std::string units = "Mil")
      : document(DocumentOf(text)),
        loader(sheet, status, diagnostics, document->document_element()) {
    sheet.Units = std::move(units);
    loader.SetMode(mode);
  }
  pugi::xml_node Top() const { return document->document_element(); }
  // The first element of this path of names below the document element.
  pugi::xml_node Find(std::initializer_list<const char*> names) const {
    // A name that is not found gives a null node, and child of a null node is null again, so a
    // broken path ends in a null node instead of a crash. An empty list gives the document element
    // itself.
    pugi::xml_node node = Top();
    for (const char* name : names) node = node.child(name);
    return node;
  }

  // Members are initialised in the order declared here. The loader comes last because its
  // constructor is given the sheet, both sinks and the document's root element, which must exist
  // by then.
  std::unique_ptr<pugi::xml_document> document;
  THSCH sheet;
  pcad::RecordingStatusLine status;
  pcad::CollectingDiagnostics diagnostics;
  SchematicLoader loader;
};

// A whole run of ProcessXMLToSCH on a P-CAD text saved to a temporary folder.
struct FullRun {
  std::unique_ptr<THSCH> model;
  // Counts the calls of the question box; caption and question keep the texts of the last call
  // only.
  int questions = 0;
  std::string caption;
  std::string question;
  std::vector<std::string> warnings;
};

// answer: what the question box answers; withBox false passes an empty box.
inline FullRun RunLoader(const std::string& text, bool answer = false, bool withBox = true) {
  const testsupport::TempFolder folder("loader");
  const std::string input = folder.File("IN.SCH");
  const std::string xml = folder.File("IN.XML");
  testsupport::WriteFile(input, text);
  FullRun run;
  pcad::SilentStatusLine status;
  pcad::CollectingDiagnostics diagnostics;
  // The tokens go out to the XML file and ProcessXMLToSCH reads that file again, so the run covers
  // the written form too and not only the tokens in memory.
  pcad::TokenList tokens = pcad::LoadInputFile(status, input);
  output::TextToXML(status, xml, tokens);
  pcad::QuestionBox box;
  if (withBox) {
    // The box captures run and answer by reference, so it may be called only while this function
    // runs.
    box = [&](const std::string& caption, const std::string& question) {
      ++run.questions;
      run.caption = caption;
      run.question = question;
      return answer;
    };
  }
  run.model = ProcessXMLToSCH(status, xml, diagnostics, box);
  // Only ProcessXMLToSCH is given these diagnostics, so the warnings are those of building the
  // model, not of reading the input text.
  run.warnings = diagnostics.Messages();
  return run;
}

// --- A dump of a model, every field, one object a line -----------------------

inline void DumpText(std::string& out, const char* name, const pcad::HTextValue& t) {
  // A text R at 0,150 might show as ref=[R 0,150 r0 h100 w10 v1 m0]. The brackets keep a text with
  // blanks apart from the numbers and fields that follow it.
  out += std::string(" ") + name + "=[" + t.Text + " " + std::to_string(t.PositionX) + "," +
         std::to_string(t.PositionY) + " r" + std::to_string(t.Rotation) + " h" +
         std::to_string(t.Height) + " w" + std::to_string(t.StrokeWidth) + " v" +
         std::to_string(t.IsVisible) + " m" + std::to_string(t.Mirror) + "]";
}

// The letter a dump shows for an object's kind.
inline char KindLetter(Kind kind) {
  switch (kind) {
    case Kind::Module:
      return 'M';
    case Kind::Symbol:
      return 'S';
    case Kind::Pin:
      return 'P';
    case Kind::Arc:
      return 'A';
    case Kind::Line:
      return 'L';
    case Kind::Junction:
      return 'J';
  }
  // Reached only by a value outside the kinds above, so such an object still gets a line in the
  // dump.
  return '?';
}

// Writes the fields common to all objects first, then those of the actual type, found by
// dynamic_cast and not by ObjectKind. An object whose kind and type disagree therefore shows in
// the dump.
inline void DumpObject(std::string& out, const THSCHComponent& o, const std::string& indent) {
  out += indent + KindLetter(o.ObjectKind) + " " + std::to_string(o.PositionX) + "," +
         std::to_string(o.PositionY) + " r" + std::to_string(o.Rotation) + " m" +
         std::to_string(o.Mirror) + " p" + std::to_string(o.PartNum) + " w" +
         std::to_string(o.Width) + " v" + std::to_string(o.IsVisible);
  if (const auto* m = dynamic_cast<const THSCHModule*>(&o)) {
    DumpText(out, "type", m->TypeText);
    DumpText(out, "ref", m->RefDesPrefix);
    out += " parts=" + std::to_string(m->NumParts) + " pattern=" + m->PatternName +
           " descr=" + m->Description + " aliases=[" + m->Aliases + "] symbols=";
    // Every slot is followed by a bar, also an empty one, so the same name in another slot gives
    // another dump: RES in slot 1 starts with |RES| because slot 0 is empty.
    for (const std::string& s : m->SymbolNames) out += s + "|";
    out += "\n";
    // A module ends its own line before its items follow, each on a line indented two blanks
    // deeper. The items keep their list order, so two models with equal items in another order
    // have different dumps.
    for (const auto& item : m->Items) DumpObject(out, *item, indent + "  ");
    return;
  }
  if (const auto* s = dynamic_cast<const THSCHSymbol*>(&o)) {
    DumpText(out, "symbol", s->SymbolName);
    DumpText(out, "refdes", s->RefDes);
    DumpText(out, "value", s->Value);
    out += " comp=" + s->CompName;
  } else if (const auto* p = dynamic_cast<const THSCHPin*>(&o)) {
    out += " sym=" + p->SymPinNum.Text + " name=" + p->PinName.Text +
           " number=" + p->PinNumber.Text + " type=" + p->PinType + " edge=" + p->EdgeStyle +
           " length=" + std::to_string(p->PinLength);
  } else if (const auto* a = dynamic_cast<const THSCHArc*>(&o)) {
    out += " start=" + std::to_string(a->StartX) + "," + std::to_string(a->StartY) +
           " end=" + std::to_string(a->EndX) + "," + std::to_string(a->EndY) +
           " middle=" + std::to_string(a->MiddleX) + "," + std::to_string(a->MiddleY) +
           " angles=" + std::to_string(a->StartAngle) + "+" + std::to_string(a->SweepAngle) +
           " radius=" + std::to_string(a->Radius);
  } else if (const auto* l = dynamic_cast<const THSCHLine*>(&o)) {
    out += " end=" + std::to_string(l->EndX) + "," + std::to_string(l->EndY) +
           " net=" + l->NetName + " type=" + l->LineType;
    DumpText(out, "label", l->Label);
  } else if (const auto* j = dynamic_cast<const THSCHJunction*>(&o)) {
    out += " net=" + j->NetName;
  }
  out += "\n";
}

inline std::string Dump(const THSCH& sheet) {
  std::string out = "units=" + sheet.Units + " sheet=" + std::to_string(sheet.SheetWidth) + "x" +
                    std::to_string(sheet.SheetHeight) + "\n";
  for (const auto& o : sheet.Objects) DumpObject(out, *o, "");
  return out;
}

// --- Literal forms ------------------------------------------------------------

inline std::string Trimmed(std::string_view s) { return std::string(pcad::Trim(s)); }
inline bool Named(pugi::xml_node e, const char* name) { return std::strcmp(e.name(), name) == 0; }

// The symbolDef of a component part: from the library reached by climbing from
// compDef, the first of its symbolDef children (others skipped) whose Name or
// originalName's Name equals slot.
inline pugi::xml_node ReferenceFindSymbolDef(pugi::xml_node compDef, const std::string& slot) {
  const pugi::xml_node library = pcad::DocumentRoot(compDef).child("library");
  if (!library) return {};
  // The walk starts at the first symbolDef but next_sibling visits elements of every name, hence
  // the test by name. The first definition that fits by either name wins: one whose originalName
  // fits is taken before a later one whose own Name fits.
  for (pugi::xml_node e = library.child("symbolDef"); e; e = e.next_sibling()) {
    if (!Named(e, "symbolDef")) continue;
    if (pcad::NameAttribute(e) == slot) return e;
    if (pugi::xml_node original = e.child("originalName")) {
      if (pcad::NameAttribute(original) == slot) return e;
    }
  }
  return {};
}

// Carries the drawing data of one symbol pin over to the component pins of part p with the same
// symbol pin number. The pins must already be in Items, since none is created here.
inline void ReferenceUpdatePin(SchematicLoader& loader, pugi::xml_node pin, std::int32_t p,
                               THSCHModule& component) {
  const std::string key = Trimmed(pcad::ElementText(pin.child("pinNum")));
  for (const auto& item : component.Items) {
    if (item->ObjectKind != Kind::Pin) continue;
    auto& target = dynamic_cast<THSCHPin&>(*item);
    // The search does not stop at a match, so all pins with this number and part are updated. Pin
    // 1 of part 2 stays untouched while part 1 is loaded.
    if (target.SymPinNum.Text != key || target.PartNum != p) continue;
    target.IsVisible = 1;
    // The length that holds when the symbol pin has no pinLength. The edge style, rotation and
    // position have no such default here: without their element they keep the value they had.
    target.PinLength = 300;
    if (auto e = pin.child("pinLength"))
      target.PinLength = pcad::SetWidth(pcad::ElementText(e), loader.Units(), loader.Mode());
    if (auto e = pin.child("outsideEdgeStyle")) target.EdgeStyle = Trimmed(pcad::ElementText(e));
    if (auto e = pin.child("rotation")) target.Rotation = pcad::ElementTenths(e);
    if (auto e = pin.child("pt")) {
      pcad::SetPosition(pcad::ElementText(e), loader.Units(), loader.Mode(), target.PositionX,
                        target.PositionY);
    }
  }
}

inline void ReferenceLoadSymbolDefinition(SchematicLoader& loader, pugi::xml_node compDef,
                                          THSCHModule& component, std::int32_t p) {
  // The part number is used directly as the index into SymbolNames, so p must be a valid slot;
  // ReferenceCreateComponent passes 1 to 10.
  const pugi::xml_node def =
      ReferenceFindSymbolDef(compDef, component.SymbolNames[static_cast<std::size_t>(p)]);
  // Without a definition the part gets no graphics and its pins stay as CreatePin made them.
  if (!def) return;
  for (pugi::xml_node e = def.first_child(); e; e = e.next_sibling()) {
    if (Named(e, "pin") && e.child("pinNum")) ReferenceUpdatePin(loader, e, p, component);
  }
  // Lines, arcs and three point arcs are added in separate passes, which fixes their order in
  // Items whatever the order in the document: arc, line, arc becomes line, arc, arc. Merging the
  // passes would change the dump.
  for (pugi::xml_node e = def.first_child(); e; e = e.next_sibling()) {
    if (Named(e, "line")) component.Items.push_back(CreateLine(loader, e, p));
  }
  for (pugi::xml_node e = def.first_child(); e; e = e.next_sibling()) {
    if (Named(e, "arc")) component.Items.push_back(CreateArc(loader, e, p));
  }
  for (pugi::xml_node e = def.first_child(); e; e = e.next_sibling()) {
    if (Named(e, "triplePointArc")) component.Items.push_back(CreateArc(loader, e, p));
  }
  // This runs once for each part and writes to the component's shared texts, so the attributes of
  // a later part are applied after those of an earlier one.
  for (pugi::xml_node e = def.first_child(); e; e = e.next_sibling()) {
    if (!Named(e, "attr")) continue;
    const std::string name = Trimmed(pcad::NameAttribute(e));
    if (name == "RefDes")
      pcad::SetTextParameters(e, component.RefDesPrefix, loader.Units(), loader.Mode(),
                              loader.Styles());
    if (name == "Type {Type}" || name == "Type") {
      pcad::SetTextParameters(e, component.TypeText, loader.Units(), loader.Mode(),
                              loader.Styles());
    }
  }
}

inline std::unique_ptr<THSCHModule> ReferenceCreateComponent(SchematicLoader& loader,
                                                             pugi::xml_node compDef) {
  auto m = std::make_unique<THSCHModule>();
  // Only leading blanks are cut here, while ReferenceAddAlias trims both ends of the name it
  // compares with this text.
  m->TypeText.Text =
      std::string(pcad::TrimLeft(pcad::NameAttribute(compDef.child("originalName"))));
  if (auto header = compDef.child("compHeader")) {
    if (auto e = header.child("refDesPrefix")) m->RefDesPrefix.Text = pcad::NameAttribute(e);
    if (auto e = header.child("numParts")) m->NumParts = pcad::ElementInt(e);
  }
  // One pass in document order collects the pins and the symbol names. Both must be complete
  // before the loop over the parts below, which looks up each part's symbol by its slot and then
  // updates the pins.
  for (pugi::xml_node e = compDef.first_child(); e; e = e.next_sibling()) {
    if (Named(e, "compPin")) {
      m->Items.push_back(CreatePin(e));
    } else if (Named(e, "attachedSymbol")) {
      if (Trimmed(pcad::ElementText(e.child("altType"))) != "Normal") continue;
      if (!e.child("partNum") || !e.child("symbolName")) continue;
      const std::int32_t n = pcad::ElementInt(e.child("partNum"));
      // Slots run from 1 to 10, so a symbol for part 11 is ignored. When two symbols name the same
      // part, the later one replaces the earlier.
      if (n < 1 || n > 10) continue;
      m->SymbolNames[static_cast<std::size_t>(n)] = pcad::NameAttribute(e.child("symbolName"));
    } else if (Named(e, "attachedPattern")) {
      if (auto name = e.child("patternName")) m->PatternName = pcad::NameAttribute(name);
    } else if (Named(e, "attr")) {
      const std::string name(pcad::NameAttribute(e));
      // The text follows the 12 characters of the prefix, and the name must have at least 14 in
      // all: "Description AB" gives AB, while "Description A" has 13 and sets nothing.
      if (name.size() > 13 && name.substr(0, 12) == "Description ")
        m->Description = name.substr(12);
    }
  }
  // Bounded by both the declared part count and the last slot: a component with 12 parts loads 1
  // to 10.
  for (std::int32_t p = 1; p <= m->NumParts && p <= 10; ++p) {
    ReferenceLoadSymbolDefinition(loader, compDef, *m, p);
  }
  return m;
}

// AddAlias as written: every 'M' object of the model, in list order.
inline void ReferenceAddAlias(THSCH& sheet, const std::string& text) {
  for (const auto& o : sheet.Objects) {
    if (o->ObjectKind != Kind::Module) continue;
    // Starts again from the whole text for each module, because GetWord moves rest past the word
    // it takes.
    std::string_view rest = text;
    std::string_view word;
    pcad::GetWord(rest, word);
    auto& m = dynamic_cast<THSCHModule&>(*o);
    // There is no stop at the first match: every module of this type gets the alias. Each alias is
    // added behind a blank, so A and then B give " A B".
    if (Trimmed(rest) == m.TypeText.Text) m.Aliases += " " + std::string(word);
  }
}

inline void ReferenceLoadLibrary(SchematicLoader& loader) {
  const pugi::xml_node library = loader.DocumentElement().child("library");
  for (pugi::xml_node e = library.first_child(); e; e = e.next_sibling()) {
    if (Named(e, "compDef")) loader.Sheet().Objects.push_back(ReferenceCreateComponent(loader, e));
  }
  // Aliases need a second pass because they are matched against the modules already in the sheet;
  // a compAlias may stand before its compDef in the library.
  for (pugi::xml_node e = library.first_child(); e; e = e.next_sibling()) {
    if (Named(e, "compAlias"))
      ReferenceAddAlias(loader.Sheet(), std::string(pcad::NameAttribute(e)));
  }
}

inline std::unique_ptr<THSCHSymbol> ReferenceCreateSymbol(SchematicLoader& loader,
                                                          pugi::xml_node symbol) {
  auto s = std::make_unique<THSCHSymbol>();
  const std::string& units = loader.Units();
  if (auto e = symbol.child("partNum")) s->PartNum = pcad::ElementInt(e);
  if (auto e = symbol.child("symbolRef")) s->SymbolName.Text = Trimmed(pcad::NameAttribute(e));
  if (auto e = symbol.child("refDesRef")) s->RefDes.Text = Trimmed(pcad::NameAttribute(e));
  if (auto e = symbol.child("pt"))
    pcad::SetPosition(pcad::ElementText(e), units, loader.Mode(), s->PositionX, s->PositionY);
  if (auto e = symbol.child("isFlipped")) {
    if (Trimmed(pcad::ElementText(e)) == "True") s->Mirror = 1;
  }
  if (auto e = symbol.child("rotation")) s->Rotation = pcad::ElementTenths(e);
  // These record whether the placed symbol has its own Value and RefDes attributes; if either is
  // missing, the symbol definition is consulted at the end.
  bool value = false;
  bool refDes = false;
  for (pugi::xml_node e = symbol.first_child(); e; e = e.next_sibling()) {
    if (!Named(e, "attr")) continue;
    const std::string name = Trimmed(pcad::NameAttribute(e));
    if (name == "Value") {
      pcad::SetTextParameters(e, s->Value, units, loader.Mode(), loader.Styles());
      value = true;
    }
    if (name == "RefDes") {
      pcad::SetTextParameters(e, s->RefDes, units, loader.Mode(), loader.Styles());
      refDes = true;
    }
  }
  // The instance is found by the text RefDes holds at this point, so this lookup must come after
  // refDesRef and the attributes have been read.
  if (pugi::xml_node netlist = pcad::DocumentRoot(symbol).child("netlist")) {
    for (pugi::xml_node c = netlist.child("compInst"); c; c = c.next_sibling()) {
      // All instances of this name are visited, so with duplicates the last one that has a value
      // or a component name decides it.
      if (!Named(c, "compInst") || pcad::NameAttribute(c) != s->RefDes.Text) continue;
      // The value comes from compValue, trimmed, or else from originalName as it stands. The
      // component name prefers originalName and falls back to compRef.
      if (auto e = c.child("compValue")) {
        s->Value.Text = Trimmed(pcad::NameAttribute(e));
      } else if (auto o = c.child("originalName")) {
        s->Value.Text = pcad::NameAttribute(o);
      }
      if (auto o = c.child("originalName")) {
        s->CompName = pcad::NameAttribute(o);
      } else if (auto r = c.child("compRef")) {
        s->CompName = pcad::NameAttribute(r);
      }
    }
  }
  // One missing attribute is enough to enter, and then both kinds are read from the definition: a
  // symbol with its own Value but no RefDes also has the definition's Type applied to its Value.
  if (!value || !refDes) {
    const pugi::xml_node library = loader.DocumentElement().child("library");
    for (pugi::xml_node d = library.child("symbolDef"); d; d = d.next_sibling()) {
      // Only the definition's Name counts here; unlike in ReferenceFindSymbolDef, its originalName
      // is not compared. The first match ends the search, even if it has no attributes.
      if (!Named(d, "symbolDef") || pcad::NameAttribute(d) != s->SymbolName.Text) continue;
      for (pugi::xml_node e = d.first_child(); e; e = e.next_sibling()) {
        if (!Named(e, "attr")) continue;
        const std::string name = Trimmed(pcad::NameAttribute(e));
        if (name == "RefDes")
          pcad::SetTextParameters(e, s->RefDes, units, loader.Mode(), loader.Styles());
        if (name == "Type {Type}" || name == "Type")
          pcad::SetTextParameters(e, s->Value, units, loader.Mode(), loader.Styles());
      }
      break;
    }
  }
  return s;
}

}  // namespace velmora::schematic::test
