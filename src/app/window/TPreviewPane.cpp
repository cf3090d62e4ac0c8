/*
 * Shows an SVG drawing in a scroll area, or a label with a message in its place. mHasPreview says
 * which of the two is up, and zooming does nothing without a drawing. mZoom is relative to the
 * size that fits the viewport, so ApplyZoom works out the drawing's size afresh from both whenever
 * the zoom or the pane changes.
 */
#include "app/window/TPreviewPane.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace velmora::app {

namespace {

// Zoom limits and the step of one wheel notch.
constexpr double kMaxZoom = 200.0;
constexpr double kWheelStep = 1.25;

}  // namespace

TPreviewPane::TPreviewPane(QWidget* parent)
    : QScrollArea(parent), mDrawing(new QSvgWidget), mEmpty(new QLabel(this)) {
  setObjectName(QStringLiteral("PreviewPane"));
  // The pane sizes the drawing itself; a resizable widget would be stretched to the viewport and
  // the zoom lost. setWidget below takes ownership of mDrawing, which is created without a parent.
  setWidgetResizable(false);
  setAlignment(Qt::AlignCenter);
  setWidget(mDrawing);
  mDrawing->hide();
  mEmpty->setAlignment(Qt::AlignCenter);
  mEmpty->setText(tr("The preview of a conversion appears here"));
  setToolTip(tr("Mouse wheel: zoom; double click: zoom to fit"));
}

bool TPreviewPane::ShowPreview(const QByteArray& svg, Side side) {
  // Checked before load, which is where the renderer's cost begins. A drawing of exactly the limit
  // is still loaded; a larger one also returns false.
  if (svg.size() > kMaxShownBytes) {
    ShowTooBig(svg.size(), side);
    return false;
  }
  mDrawing->load(svg);
  mHasPreview = mDrawing->renderer()->isValid();
  mEmpty->setVisible(!mHasPreview);
  mDrawing->setVisible(mHasPreview);
  if (!mHasPreview) mEmpty->setText(tr("The preview could not be shown"));
  ZoomToFit();
  return mHasPreview;
}

void TPreviewPane::ShowTooBig(qsizetype bytes, Side side) {
  Clear();
  // With bytes 0 the true size is unknown and the limit stands in for it: 4194304 bytes give "more
  // than 4.2 MB", while 6000000 bytes give "6.0 MB".
  const QString size =
      (bytes > 0 ? QString() : tr("more than ")) +
      tr("%1 MB").arg(static_cast<double>(bytes > 0 ? bytes : kMaxShownBytes) / 1e6, 0, 'f', 1);
  mEmpty->setText(
      tr("This design's preview has %1 of drawing, too much to show here;\n"
         "velmora-cli --preview writes it as NAME.%2.preview.svg for a web browser.")
          .arg(size, side == Side::Board ? QStringLiteral("board") : QStringLiteral("schematic")));
}

QString TPreviewPane::Notice() const { return mEmpty->isVisible() ? mEmpty->text() : QString(); }

void TPreviewPane::Clear() {
  mDrawing->load(QByteArray());
  mDrawing->hide();
  mHasPreview = false;
  mEmpty->setText(tr("The preview of a conversion appears here"));
  mEmpty->show();
}

QSize TPreviewPane::FitSize() const {
  const QSizeF view = mDrawing->renderer()->viewBoxF().size();
  const QSize room = viewport()->size();
  if (view.isEmpty() || room.isEmpty()) return room;
  // The smaller ratio keeps the proportions and fits both ways: a 200 x 100 drawing in a 400 x 400
  // viewport scales by 2 to 400 x 200. A very thin drawing keeps at least one pixel each way.
  const double scale = std::min(room.width() / view.width(), room.height() / view.height());
  return QSize(std::max(1, static_cast<int>(view.width() * scale)),
               std::max(1, static_cast<int>(view.height() * scale)));
}

void TPreviewPane::ZoomToFit() {
  mZoom = 1.0;
  ApplyZoom();
}

void TPreviewPane::ZoomBy(double factor, const QPointF& anchor) {
  if (!mHasPreview) return;
  // The anchor as a fraction of the drawing, before and after.
  const QPointF inDrawing = anchor - QPointF(mDrawing->pos());
  const double fx = mDrawing->width() > 0 ? inDrawing.x() / mDrawing->width() : 0.5;
  const double fy = mDrawing->height() > 0 ? inDrawing.y() / mDrawing->height() : 0.5;
  // The lower bound of 1 stops zooming out at the fitted size. For a drawing 400 wide at position
  // 0 with the anchor at x = 100, fx is 0.25; a factor of 1.25 makes it 500 wide, and scrolling to
  // 0.25 * 500 - 100 = 25 keeps the same point under the anchor.
  mZoom = std::clamp(mZoom * factor, 1.0, kMaxZoom);
  ApplyZoom();
  horizontalScrollBar()->setValue(
      static_cast<int>(std::lround(fx * mDrawing->width() - anchor.x())));
  verticalScrollBar()->setValue(
      static_cast<int>(std::lround(fy * mDrawing->height() - anchor.y())));
}

void TPreviewPane::ApplyZoom() {
  // The label is no part of the scrolled content, so it is placed by hand, and before the return
  // below, since it is needed just when there is no drawing.
  mEmpty->setGeometry(viewport()->geometry());
  if (!mHasPreview) return;
  const QSize fit = FitSize();
  mDrawing->resize(static_cast<int>(fit.width() * mZoom), static_cast<int>(fit.height() * mZoom));
}

void TPreviewPane::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  ApplyZoom();
}

void TPreviewPane::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 units for one wheel notch. The power lets finer steps add up: 60 units zoom by
  // about 1.118, and two such steps by 1.25.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0 || !mHasPreview) {
    QScrollArea::wheelEvent(event);
    return;
  }
  ZoomBy(std::pow(kWheelStep, notches), viewport()->mapFrom(this, event->position()));
  event->accept();
}

void TPreviewPane::mouseDoubleClickEvent(QMouseEvent* event) {
  ZoomToFit();
  event->accept();
}

}  // namespace velmora::app
