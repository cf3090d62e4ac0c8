// The preview pane of the window on the offscreen platform: shown below the
// status line after a conversion, kept when a later stage fails, emptied when
// the next conversion starts, zoomed by the mouse wheel and fitted again.
#include "app/window/TPreviewPane.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "app/window/TVelmoraPCBForm.h"
#include "pcad/Error.h"
#include "preview/SmallBoard.h"

using velmora::app::FlowCallbacks;
using velmora::app::Side;
using velmora::app::TPreviewPane;
using velmora::app::TVelmoraPCBForm;

namespace {

const char kDrawing[] =
    R"SVG(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2000 1000"><line class="track" x1="0" y1="0" x2="2000" y2="1000" stroke="red"/></svg>)SVG";

// Closes every modal message box that opens.
class BoxCloser : public QObject {
 public:
  BoxCloser() {
    connect(&mTimer, &QTimer::timeout, this, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++closed;
        box->accept();
      }
    });
    mTimer.start(5);
  }
  int closed = 0;

 private:
  QTimer mTimer;
};

bool Convert(TVelmoraPCBForm& form, Side side, const QString& path) {
  QSignalSpy finished(&form, &TVelmoraPCBForm::ConversionFinished);
  if (!form.StartConversion(side, path)) return false;
  return finished.wait(60000);
}

// True when the drawing fits the pane's viewport.
bool Fits(const TPreviewPane& pane) {
  const QSize drawing = pane.Drawing()->size();
  const QSize room = pane.viewport()->size();
  return drawing.width() <= room.width() && drawing.height() <= room.height() &&
         (drawing.width() >= room.width() - 1 || drawing.height() >= room.height() - 1);
}

}  // namespace

class TPreviewPaneTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir mDir;

 private Q_SLOTS:
  void previewShownBelowTheStatusLine() {
    const QString input = mDir.filePath("board.pcb");
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(velmora::preview::test::kSmallBoard);
    file.close();
    TVelmoraPCBForm form;
    form.show();
    const int designHeight = form.height();
    QVERIFY(!form.PreviewPane()->isVisible());
    QVERIFY(Convert(form, Side::Board, input));
    QCOMPARE(form.StatusText(), QStringLiteral("Done."));
    TPreviewPane* pane = form.PreviewPane();
    QVERIFY(pane->isVisible());
    QVERIFY(pane->HasPreview());
    QVERIFY(pane->Drawing()->renderer()->isValid());
    QVERIFY(!pane->Drawing()->renderer()->viewBoxF().isEmpty());
    QVERIFY(form.height() > designHeight);
    QCOMPARE(pane->geometry().top(), form.StatusBar->geometry().bottom() + 1);
    QCOMPARE(pane->geometry().bottom(), form.height() - 1);
    QVERIFY(Fits(*pane));
    QVERIFY(form.grab().save(QStringLiteral(VELMORA_BUILD_DIR "/window-preview.png")));
    // The window shows the preview without writing it.
    QVERIFY(!QFile::exists(mDir.filePath("BOARD.board.preview.svg")));
  }

  void previewKeptWhenALaterStageFails() {
    TVelmoraPCBForm form;
    form.show();
    form.SetConversionRunner([](Side, const std::string& path, FlowCallbacks& callbacks) {
      callbacks.showPreview(kDrawing);
      throw velmora::pcad::Error(path, "cannot write BOARD.BRD");
    });
    BoxCloser closer;
    QVERIFY(Convert(form, Side::Board, mDir.filePath("x.pcb")));
    QCOMPARE(closer.closed, 1);
    QVERIFY(form.PreviewPane()->isVisible());
    QVERIFY(form.PreviewPane()->HasPreview());

    // The next conversion starts with an empty pane, and one that fails
    // before its model is loaded leaves it empty.
    form.SetConversionRunner([](Side, const std::string& path, FlowCallbacks&) {
      throw velmora::pcad::Error(path, "cannot open");
    });
    QVERIFY(Convert(form, Side::Board, mDir.filePath("y.pcb")));
    QVERIFY(!form.PreviewPane()->HasPreview());
  }

  void wheelZoomsAndDoubleClickFits() {
    TVelmoraPCBForm form;
    form.show();
    form.SetConversionRunner([](Side, const std::string&, FlowCallbacks& callbacks) {
      callbacks.showPreview(kDrawing);
    });
    QVERIFY(Convert(form, Side::Board, mDir.filePath("x.pcb")));
    TPreviewPane* pane = form.PreviewPane();
    QVERIFY(pane->HasPreview());
    QCOMPARE(pane->Zoom(), 1.0);
    QVERIFY(Fits(*pane));
    const QSize fitted = pane->Drawing()->size();
    // The drawing is twice as wide as tall, and stays so.
    QVERIFY(qAbs(fitted.width() - 2 * fitted.height()) <= 2);

    const QPointF at = QPointF(pane->viewport()->rect().center());
    for (int notch = 0; notch < 3; ++notch) {
      QWheelEvent wheel(at, pane->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(pane->viewport(), &wheel);
    }
    QVERIFY(pane->Zoom() > 1.9);
    QVERIFY(pane->Drawing()->width() > fitted.width() * 1.9);
    QVERIFY(pane->horizontalScrollBar()->maximum() > 0);

    QTest::mouseDClick(pane->viewport(), Qt::LeftButton);
    QCOMPARE(pane->Zoom(), 1.0);
    QCOMPARE(pane->Drawing()->size(), fitted);

    // Zooming out stops at the fitted size.
    QWheelEvent out(at, pane->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane->viewport(), &out);
    QCOMPARE(pane->Zoom(), 1.0);
  }

  // A big design's drawing would take Qt's renderer gigabytes and seconds: the
  // pane says so instead of showing it, and names the file the command line
  // writes for the side.
  void drawingTooBigToShowIsNamed_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QByteArray>("drawing");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("file");
    const QByteArray tooBig = QByteArray(kDrawing) + "<!--" + QByteArray(5 << 20, 'x') + "-->";
    QTest::newRow("board too big")
        << int(Side::Board) << tooBig << QStringLiteral("has 5.2 MB of drawing")
        << QStringLiteral("NAME.board.preview.svg");
    // What the flow hands over when the drawing outgrew the window's limit.
    QTest::newRow("board outgrew the limit")
        << int(Side::Board) << QByteArray() << QStringLiteral("has more than 4.2 MB of drawing")
        << QStringLiteral("NAME.board.preview.svg");
    QTest::newRow("schematic too big")
        << int(Side::Schematic) << tooBig << QStringLiteral("has 5.2 MB of drawing")
        << QStringLiteral("NAME.schematic.preview.svg");
  }

  void drawingTooBigToShowIsNamed() {
    QFETCH(int, side);
    QFETCH(QByteArray, drawing);
    QFETCH(QString, named);
    QFETCH(QString, file);
    TVelmoraPCBForm form;
    form.show();
    std::size_t limit = 0;
    form.SetConversionRunner([&](Side, const std::string&, FlowCallbacks& callbacks) {
      limit = callbacks.previewLimit;
      callbacks.showPreview(drawing.toStdString());
    });
    QVERIFY(Convert(form, Side(side), mDir.filePath("x.pcb")));
    QCOMPARE(limit, std::size_t(TPreviewPane::kMaxShownBytes));
    TPreviewPane* pane = form.PreviewPane();
    QVERIFY(pane->isVisible());
    QVERIFY(!pane->HasPreview());
    QVERIFY2(pane->Notice().contains(named), qPrintable(pane->Notice()));
    QVERIFY2(pane->Notice().contains(file), qPrintable(pane->Notice()));
  }

  void unreadableDrawingLeavesThePaneEmpty() {
    TPreviewPane pane;
    pane.resize(400, 300);
    QVERIFY(pane.ShowPreview(kDrawing, Side::Board));
    QVERIFY(!pane.ShowPreview("<svg", Side::Board));
    QVERIFY(!pane.HasPreview());
    QVERIFY(!pane.Drawing()->isVisible());
  }
};

QTEST_MAIN(TPreviewPaneTest)
#include "TPreviewPane_test.moc"
