#include "app/PreviewOutput.h"

#include <functional>

#include "app/FileNaming.h"
#include "pcad/OutputFile.h"
#include "preview/BoardPreview.h"
#include "preview/SchematicPreview.h"

namespace velmora::app {

namespace {

bool IsLibrary(const std::string& chosenPath) {
  return Extension(UpperCasePath(chosenPath)) == ".LIA";
}

// The title of a preview: the input's file name as the window shows it.
std::string Title(const std::string& chosenPath) {
  const std::string shown = UpperCasePath(chosenPath);
  const std::size_t slash = shown.find_last_of('/');
  return slash == std::string::npos ? shown : shown.substr(slash + 1);
}

void Deliver(const std::function<std::string(const preview::TextConverter&)>& draw,
             const std::string& chosenPath, const ConversionOptions& options,
             FlowCallbacks& callbacks, const kicad::TextEncoding& encoding,
             pcad::OutputBatch& batch) {
  if (!options.preview && !callbacks.showPreview) return;
  const preview::TextConverter toUtf8 = [&encoding](std::string_view bytes) {
    return encoding.ToUtf8(bytes);
  };
  const std::string svg = draw(toUtf8);
  if (callbacks.showPreview) callbacks.showPreview(svg);
  if (options.preview) {
    pcad::SaveTextFile(batch, PreviewPath(chosenPath, options), svg);
  }
}

}  // namespace

std::string PreviewPath(const std::string& chosenPath, const ConversionOptions& options) {
  return OutputPath(chosenPath, ".preview.svg", options.outputFolder);
}

void MakePreview(const board::THPCB& board, const std::string& chosenPath,
                 const ConversionOptions& options, FlowCallbacks& callbacks,
                 const kicad::TextEncoding& encoding, pcad::OutputBatch& batch) {
  Deliver(
      [&](const preview::TextConverter& toUtf8) {
        return IsLibrary(chosenPath)
                   ? preview::FootprintLibraryPreviewSvg(board, Title(chosenPath), toUtf8)
                   : preview::BoardPreviewSvg(board, Title(chosenPath), toUtf8);
      },
      chosenPath, options, callbacks, encoding, batch);
}

void MakePreview(const schematic::THSCH& schematic, const std::string& chosenPath,
                 const ConversionOptions& options, FlowCallbacks& callbacks,
                 const kicad::TextEncoding& encoding, pcad::OutputBatch& batch) {
  Deliver(
      [&](const preview::TextConverter& toUtf8) {
        return IsLibrary(chosenPath)
                   ? preview::SymbolLibraryPreviewSvg(schematic, Title(chosenPath), toUtf8)
                   : preview::SchematicPreviewSvg(schematic, Title(chosenPath), toUtf8);
      },
      chosenPath, options, callbacks, encoding, batch);
}

}  // namespace velmora::app
