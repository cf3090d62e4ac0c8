#pragma once

#include <QByteArray>
#include <QScrollArea>

#include "app/Flows.h"

class QLabel;
class QSvgWidget;

namespace velmora::app {

// The preview of the last conversion below the status line: the SVG drawing
// zoomed to fit the pane, the mouse wheel zooming in and out about the
// pointer, a double click fitting it again.
class TPreviewPane : public QScrollArea {
  Q_OBJECT

 public:
  // Qt's SVG renderer needs about a hundred times a drawing's size in memory
  // and long seconds for a big board's: drawings beyond this size are not
  // shown, the pane says why instead.
  static constexpr qsizetype kMaxShownBytes = qsizetype{4} << 20;

  explicit TPreviewPane(QWidget* parent = nullptr);

  // Shows svg, a drawing of side, in place of what was shown, zoomed to fit;
  // false (and the pane empty) when it is not a drawing Qt can read.
  bool ShowPreview(const QByteArray& svg, Side side);
  // Empties the pane, as a new conversion starts.
  void Clear();
  // Says that the preview of side, of bytes (0: of more than kMaxShownBytes),
  // is too big to be shown here, and which file the command line writes it to.
  void ShowTooBig(qsizetype bytes, Side side);
  // The text the pane shows in place of a drawing.
  QString Notice() const;
  bool HasPreview() const { return mHasPreview; }
  QSvgWidget* Drawing() const { return mDrawing; }

  // 1 when the drawing fits the pane; larger when zoomed in.
  double Zoom() const { return mZoom; }
  void ZoomToFit();
  // Zooms by factor, keeping the drawing's point under anchor (viewport
  // coordinates) where it is.
  void ZoomBy(double factor, const QPointF& anchor);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ApplyZoom();
  QSize FitSize() const;

  QSvgWidget* mDrawing;
  QLabel* mEmpty;
  bool mHasPreview = false;
  double mZoom = 1.0;
};

}  // namespace velmora::app
