/*
 * Draws the preview of a loaded board or schematic and delivers it to the window, to a file or to
 * both. Each MakePreview wraps its choice of drawing function in a callable, which Deliver runs
 * only if somebody wants the result. Deliver supplies the text conversion and the size budget,
 * shows the drawing first and writes the file after, so a failed write comes too late to take the
 * shown preview back.
 */
#include "app/PreviewOutput.h"

#include <functional>

#include "app/FileNaming.h"
#include "output/OutputFile.h"
#include "preview/BoardPreview.h"
#include "preview/SchematicPreview.h"

namespace velmora::app {

namespace {

bool IsLibrary(const std::string& chosenPath) {
  return Extension(UpperCasePath(chosenPath)) == ".LIA";
}

// The title of a preview: the input's file name as the window shows it.
std::string Title(const std::string& chosenPath) {
  // Only '/' separates folders here: /WORK/BOARD.PCB gives BOARD.PCB, and a name without a slash
  // is used whole.
  const std::string shown = UpperCasePath(chosenPath);
  const std::size_t slash = shown.find_last_of('/');
  return slash == std::string::npos ? shown : shown.substr(slash + 1);
}

// Writes the pieces in chunks of about a megabyte, as the KiCad writers hand
// over their text, so that no joined copy of a big board's drawing is made: a
// piece that size or larger is written as it is, smaller ones gathered.
void WritePieces(output::OutputBatch& batch, const std::string& path,
                 const preview::SvgPieces& pieces) {
  constexpr std::size_t kSlice = std::size_t{1} << 20;
  output::ChunkedTextFile file(batch, path);
  for (const std::string& piece : pieces) {
    if (piece.size() >= kSlice) {
      file.Put(piece);  // a layer's block goes to the file as it is
      continue;
    }
    // Small pieces gather in the file's own buffer; Step after each one lets the file decide when
    // to hand the text on.
    file.Text() += piece;
    file.Step();
  }
  file.Commit();
}

void Deliver(Side side,
             const std::function<preview::SvgPieces(const preview::TextConverter&,
                                                    std::size_t budget)>& draw,
             const std::string& chosenPath, const ConversionOptions& options,
             FlowCallbacks& callbacks, const kicad::TextEncoding& encoding,
             output::OutputBatch& batch) {
  // Drawing is the costly part, so it is skipped when there is neither a file to write nor a
  // window to show it.
  if (!options.preview && !callbacks.showPreview) return;
  const preview::TextConverter toUtf8 = [&encoding](std::string_view bytes) {
    return encoding.ToUtf8(bytes);
  };
  // The window's limit is passed on only when no file is asked for. With options.preview the
  // budget is 0, so the size the window can take does not decide what the file gets.
  preview::SvgPieces pieces = draw(toUtf8, options.preview ? 0 : callbacks.previewLimit);
  if (callbacks.showPreview) {
    // The callback takes one string. The joined text replaces the pieces rather than standing
    // beside them, and a file written below then comes from this same text as a single piece.
    pieces = {preview::Joined(pieces)};
    callbacks.showPreview(pieces.front());
  }
  if (options.preview) {
    WritePieces(batch, PreviewPath(side, chosenPath, options), pieces);
  }
}

}  // namespace

std::string PreviewPath(Side side, const std::string& chosenPath,
                        const ConversionOptions& options) {
  return OutputPath(chosenPath,
                    side == Side::Board ? ".board.preview.svg" : ".schematic.preview.svg",
                    options.outputFolder);
}

void MakePreview(const board::THPCB& board, const std::string& chosenPath,
                 const ConversionOptions& options, FlowCallbacks& callbacks,
                 const kicad::TextEncoding& encoding, output::OutputBatch& batch) {
  // The lambda captures by reference, which holds because Deliver calls it before returning and
  // does not keep it. The budget and the thread count reach the board drawing only; a footprint
  // library is drawn whole, as one piece.
  Deliver(
      Side::Board,
      [&](const preview::TextConverter& toUtf8, std::size_t budget) {
        return IsLibrary(chosenPath) ? preview::SvgPieces{preview::FootprintLibraryPreviewSvg(
                                           board, Title(chosenPath), toUtf8)}
                                     : preview::BoardPreviewPieces(board, Title(chosenPath), toUtf8,
                                                                   budget, options.threads);
      },
      chosenPath, options, callbacks, encoding, batch);
}

void MakePreview(const schematic::THSCH& schematic, const schematic::design::Design& design,
                 const std::string& chosenPath, const ConversionOptions& options,
                 FlowCallbacks& callbacks, const kicad::TextEncoding& encoding,
                 output::OutputBatch& batch) {
  Deliver(
      Side::Schematic,
      [&](const preview::TextConverter& toUtf8, std::size_t) {
        // The budget parameter is unnamed because neither schematic drawing takes one: the result
        // is a single piece of whatever size.
        return preview::SvgPieces{
            IsLibrary(chosenPath)
                ? preview::SymbolLibraryPreviewSvg(schematic, Title(chosenPath), toUtf8)
                : preview::SchematicPreviewSvg(design, Title(chosenPath), toUtf8)};
      },
      chosenPath, options, callbacks, encoding, batch);
}

}  // namespace velmora::app
