// The main window on the offscreen platform: its texts and layout, conversions
// started by clicks and drops, the junction question, errors, warnings, and a
// window closed while it converts. The file chooser is answered by the test;
// modal boxes are answered by ModalBoxAnswerer.
#include "app/window/TVelmoraPCBForm.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <atomic>
#include <clocale>
#include <condition_variable>
#include <locale>
#include <mutex>

#include "Version.h"
#include "app/window/DisplayText.h"
#include "app/window/TWarningsList.h"
#include "pcad/Error.h"

using velmora::app::FlowCallbacks;
using velmora::app::Side;
using velmora::app::TVelmoraPCBForm;

namespace {

// A small board in a Mil file, with decimals in every kind of number.
const char kBoard[] = R"PCAD(ACCEL_ASCII "board.pcb"

(asciiHeader
  (asciiVersion 3 0)
  (fileUnits Mil)
)

(library "Library_1"
  (textStyleDef "(Default)"
    (font
      (fontType Stroke)
      (fontFamily SanSerif)
      (fontFace "QUALITY")
      (fontHeight 60.5)
      (strokeWidth 8.25)
    )
  )
)

(pcbDesign "PcbDesign_1"
  (pcbDesignHeader
    (workspaceSize 10.5 mm 8.25 mm)
  )
  (layerDef "Top"
    (layerNum 1)
    (layerType Signal)
  )
  (layerContents (layerNumRef 1)
    (line (pt 100.25 200.5) (pt 1000.75 250.5) (width 10.125) )
    (arc (pt 500.5 500.5) (radius 100.25) (startAngle 10.5) (sweepAngle 90.5) (width 12.5) )
    (text (pt 150.5 300.25) "HELLO" (textStyleRef "(Default)") (rotation 90.5) )
  )
)
)PCAD";

// A sheet without junctions whose two wires of one net form a T: reconstruction
// finds a junction where they meet.
const char kSheet[] = R"PCAD(ACCEL_ASCII "sheet.sch"

(asciiHeader
  (asciiVersion 3 0)
  (fileUnits Mil)
)

(library "Library_1"
)

(schematicDesign "SchDesign_1"
  (sheet "Sheet1" (sheetNum 1)
    (wire (line (pt 100.0 100.0) (pt 500.0 100.0) (width 10.0) (netNameRef "N1") ) )
    (wire (line (pt 300.0 100.0) (pt 300.0 400.0) (width 10.0) (netNameRef "N1") ) )
  )
)
)PCAD";

// Compared character for character, alone in junctionQuestion and behind a file's path in the
// archive test, so its spelling and spacing are part of what is checked.
const QString kJunctionQuestion = QStringLiteral(
    "There are not JUNCTIONS in your schematics file . It can be, that your design is without "
    "Junctions. But it "
    "can be that your input file is in obsolete format. Would you like to run postprocess and "
    "create junctions "
    "from Netlist/Wires information ?    YOU HAVE TO CHECK/CORRECT Juntions in converted design, "
    "placement is "
    "only approximation !");

// A failed check here returns from this helper only: the test is marked as failed, but its caller
// runs on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, so tests that compare contents first check that
// they got some bytes.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names of the files in dir, sorted by their bytes.
QStringList FilesIn(const QString& dir) {
  // Folders are left out, which lets failures() compare the files while its blocking folder still
  // stands. The names are sorted again because QDir's own order is not the one Sorted gives.
  QStringList names = QDir(dir).entryList(QDir::Files);
  names.sort(Qt::CaseSensitive);
  return names;
}

// Gives expected names the order of FilesIn, upper case before lower case ("BOARD.XML" before
// "board.pcb"), so a test may list them in any order.
QStringList Sorted(QStringList names) {
  names.sort(Qt::CaseSensitive);
  return names;
}

// Answers every modal message box that opens, recording what it showed.
class ModalBoxAnswerer : public QObject {
 public:
  // Copies of what the box showed, since the box itself may be gone by the time the test looks.
  struct Box {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
  };

  // A modal box runs an event loop of its own, in which this timer keeps firing; that is how a box
  // gets answered while the test waits. Create the answerer before the conversion that may open a
  // box.
  explicit ModalBoxAnswerer(QMessageBox::StandardButton answer) : mAnswer(answer) {
    connect(&mTimer, &QTimer::timeout, this, &ModalBoxAnswerer::Poll);
    mTimer.start(5);
  }

  QList<Box> boxes;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Other modal widgets are left alone, and a box not yet on screen is looked at again at the
    // next tick.
    if (box == nullptr || !box->isVisible()) return;
    // Recorded before the answer, because the click closes the box.
    boxes.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
    // A box without the wanted button is rejected, so that an unexpected box shows up in the
    // recorded list instead of holding the test for good.
    if (QAbstractButton* button = box->button(mAnswer)) {
      button->click();
    } else {
      box->reject();
    }
  }

  QMessageBox::StandardButton mAnswer;
  QTimer mTimer;
};

// A conversion the test holds until it is released.
class Gate {
 public:
  // The gate stays open once opened, so a conversion that reaches WaitOpen after Open passes
  // straight through. The flag changes under the lock so that a waiter cannot miss the wake-up
  // between its test and its sleep.
  void Open() {
    {
      std::lock_guard lock(mMutex);
      mOpen = true;
    }
    mChanged.notify_all();
  }
  void WaitOpen() {
    std::unique_lock lock(mMutex);
    // The condition is tested again on each wake-up, as a condition variable may wake without a
    // notification.
    mChanged.wait(lock, [this] { return mOpen; });
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mOpen = false;
};

// QSignalSpy::wait waits for a further signal, so one that has already arrived must be looked for
// first; otherwise a quick conversion would cost the whole minute and count as a failure.
bool WaitFinished(QSignalSpy& finished) { return !finished.isEmpty() || finished.wait(60000); }

// Plays a drag from a file manager: the target first sees the enter event and gets the drop only
// when it accepted that. A refusal therefore returns quietly, and the caller has to check what did
// or did not start. Both events are delivered before this returns.
void SendDrop(QWidget* target, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// A std::numpunct that writes decimal commas, for C++ streams of the process.
struct CommaDecimals : std::numpunct<char> {
  // With these three members 1234.5 is written as "1.234,5"; the "\3" asks for groups of three
  // digits.
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

}  // namespace

// One temporary folder serves all the tests. Qt Test calls init() before and cleanup() after each
// test function and each of its data rows, so every run starts with an empty folder and makes its
// own window. A function ending in _data supplies the rows for the test of the same name. Most
// tests swap the conversion, the chooser or the question box for a lambda, start the window, and
// wait for ConversionFinished before they read results.
class TVelmoraPCBFormTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir mDir;

  // The name may hold a subfolder, as in "archive/board.pcb", but that folder must exist already:
  // opening a file for writing does not create it.
  QString Fixture(const QString& name, const QByteArray& text) {
    const QString path = mDir.filePath(name);
    WriteFile(path, text);
    return path;
  }

  // Converts path through a click on the side's button, answering the chooser.
  static bool ClickAndConvert(TVelmoraPCBForm& form, Side side, const QString& path) {
    // The chooser stays set on the form after this call.
    form.SetFileChooser([path](Side) { return path; });
    // Listens before the click, so a conversion that ends at once is not missed.
    QSignalSpy finished(&form, &TVelmoraPCBForm::ConversionFinished);
    // The button must be enabled: a disabled one ignores the click, and the wait then runs out and
    // gives false.
    QTest::mouseClick(side == Side::Board ? form.Button1 : form.Button2, Qt::LeftButton);
    return WaitFinished(finished);
  }

 private Q_SLOTS:
  // Stops each test early when the folder could not be made, since every fixture path is built
  // from it.
  void init() { QVERIFY(mDir.isValid()); }

  void windowAtStart() {
    TVelmoraPCBForm form;
    form.show();
    QCOMPARE(form.windowTitle(),
             QStringLiteral("Velmora - PCad ASCII to KiCad conversion utility"));
    QCOMPARE(form.Button1->text(),
             QStringLiteral("Load and process PCad ASCII PCB BOARD OR PCB LIBRARY File "));
    QCOMPARE(form.Button2->text(),
             QStringLiteral("Load and process PCad ASCII SCH SCHEMATICS OR SCH LIBRARY File "));
    QCOMPARE(form.Label1->text(), QStringLiteral("Actual input file :"));
    QCOMPARE(form.InputFile->text(),
             QStringLiteral("Software version ") + QString::fromLatin1(velmora::kVersion) +
                 QStringLiteral(" :-) . Please be tollerant in case of any bug... or not perfect "
                                "conversion..."));
    QCOMPARE(form.StatusText(), QString());
    QVERIFY(!form.WarningsButton()->isVisible());
    QVERIFY(form.Button1->isEnabled() && form.Button2->isEnabled());
    // The Tab key goes from the first button to the second.
    QCOMPARE(form.Button1->nextInFocusChain(), form.Button2);

    // The layout table at 120 dots per inch, scaled to this screen.
    const double scale = form.logicalDpiY() / 120.0;
    // Each number is rounded on its own. At 96 dots per inch the scale is 0.8, so a button of 901
    // by 33 becomes 721 by 26 (from 720.8 and 26.4).
    const auto scaled = [scale](int x, int y, int w, int h) {
      return QRect(qRound(x * scale), qRound(y * scale), qRound(w * scale), qRound(h * scale));
    };
    QCOMPARE(form.size(), scaled(0, 0, 931, 212).size());
    QCOMPARE(form.Button1->geometry(), scaled(10, 10, 901, 33));
    QCOMPARE(form.Button2->geometry(), scaled(10, 73, 901, 33));
    // The labels start at their design size and widen to their text.
    const std::pair<QLabel*, QRect> labels[] = {{form.Label1, scaled(10, 131, 100, 17)},
                                                {form.InputFile, scaled(10, 156, 53, 17)}};
    for (const auto& [label, design] : labels) {
      // Only the position is exact. The width depends on the font and the text, so it is checked
      // as a lower bound.
      QCOMPARE(label->pos(), design.topLeft());
      QVERIFY(label->width() >= design.width());
      QVERIFY(label->width() >= label->sizeHint().width());
    }
    const QRect bar = form.StatusBar->geometry();
    QCOMPARE(bar.size(), scaled(0, 0, 931, 19).size());
    // QRect::bottom() is top + height - 1, so this says that the bar ends on the window's last
    // pixel row.
    QCOMPARE(bar.bottom(), form.height() - 1);
    // At 96 dots per inch 14 * 0.8 = 11.2, so 11 pixels.
    QCOMPARE(form.font().pixelSize(), qRound(14 * scale));
  }

  void dialogFilters_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("board") << int(Side::Board)
                           << QStringList{"PCad PCB Board ASCII (*.pcb *.PCB)",
                                          "PCad PCB Library ASCII (*.lia *.LIA)"};
    QTest::newRow("schematic") << int(Side::Schematic)
                               << QStringList{"PCad SCH Schematics ASCII (*.sch *.SCH)",
                                              "PCad SCH Library ASCII (*.lia *.LIA)"};
  }

  // The real dialog of each button: its filter, upper-case names listed, and a
  // typed name that does not exist accepted (the conversion then reports it).
  void dialogFilters() {
    QFETCH(int, side);
    QFETCH(QStringList, filters);
    TVelmoraPCBForm form;
    // The conversion does nothing, as only the dialog is tested and MISSING.PCB does not exist.
    form.SetConversionRunner([](Side, const std::string&, FlowCallbacks&) {});
    QStringList seenFilters;
    QString chosen;
    // Queued before the click, because the click does not return while the dialog is open; the
    // dialog's own event loop runs this. It only records the filters, and the comparison waits
    // until the click has returned.
    QTimer::singleShot(0, &form, [&] {
      seenFilters = form.OpenPCadFile->nameFilters();
      form.OpenPCadFile->setDirectory(mDir.path());
      form.OpenPCadFile->selectFile(mDir.filePath("MISSING.PCB"));
      static_cast<QDialog*>(form.OpenPCadFile)->accept();  // QFileDialog hides accept()
    });
    QSignalSpy finished(&form, &TVelmoraPCBForm::ConversionFinished);
    QTest::mouseClick(Side(side) == Side::Board ? form.Button1 : form.Button2, Qt::LeftButton);
    QCOMPARE(seenFilters, filters);
    QVERIFY(WaitFinished(finished));
    // The name comes back as typed, with its folder and upper-case letters.
    QCOMPARE(form.OpenPCadFile->selectedFiles(), QStringList{mDir.filePath("MISSING.PCB")});
  }

  void cancelledDialogChangesNothing() {
    const QString board = Fixture("board.pcb", kBoard);
    TVelmoraPCBForm form;
    // A real conversion first, so that there is a path and a "Done." which a cancelled dialog
    // could wrongly clear.
    QVERIFY(ClickAndConvert(form, Side::Board, board));
    QCOMPARE(form.StatusText(), QStringLiteral("Done."));
    const QString shown = form.InputFile->text();

    int runs = 0;
    form.SetConversionRunner([&runs](Side, const std::string&, FlowCallbacks&) { ++runs; });
    // An empty path stands for a cancelled dialog.
    form.SetFileChooser([](Side) { return QString(); });
    QSignalSpy finished(&form, &TVelmoraPCBForm::ConversionFinished);
    for (QPushButton* button : {form.Button1, form.Button2})
      QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!form.IsBusy());
    // Gives a conversion that was started by mistake time to run and be counted, so that the zeros
    // below mean something.
    QTest::qWait(50);
    QCOMPARE(runs, 0);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(form.InputFile->text(), shown);
    QCOMPARE(form.StatusText(), QStringLiteral("Done."));
  }

  void conversions_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("outputs");
    // The outputs take the input's base name in upper case: board.pcb gives BOARD.BRD.
    QTest::newRow("board") << int(Side::Board) << "board.pcb" << QByteArray(kBoard)
                           << QStringList{"BOARD.BRD", "BOARD.XML", "BOARD.kicad_pcb",
                                          "BOARD.kicad_pro"};
    QTest::newRow("schematic") << int(Side::Schematic) << "sheet.sch" << QByteArray(kSheet)
                               << QStringList{"SHEET.KiCad.DCM", "SHEET.KiCad.LIB",
                                              "SHEET.KiCad.SCH", "SHEET.XML",
                                              "SHEET.kicad_pro", "SHEET.kicad_sch",
                                              "SHEET.kicad_sym"};
  }

  void conversions() {
    QFETCH(int, side);
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, outputs);
    const QString input = Fixture(name, text);
    TVelmoraPCBForm form;
    form.show();
    // kSheet has no junctions and would open the question; answering it here keeps a modal box
    // from stopping the test. The board row gives the same answer if asked.
    form.SetQuestionBox([](const QString&, const QString&) { return false; });
    QVERIFY(ClickAndConvert(form, Side(side), input));
    // The label shows the whole path in upper case, folders included.
    QCOMPARE(form.InputFile->text(), input.toUpper());
    QCOMPARE(form.StatusText(), QStringLiteral("Done."));
    // The folder must hold exactly the input and its outputs, so a temporary file left behind
    // fails the test as well.
    QCOMPARE(FilesIn(mDir.path()), Sorted(QStringList{name} + outputs));
    QVERIFY(form.Button1->isEnabled() && form.Button2->isEnabled());
  }

  void junctionQuestion_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes reconstructs junctions") << true;
    QTest::newRow("No leaves the sheet without") << false;
  }

  void junctionQuestion() {
    QFETCH(bool, yes);
    const QString input = Fixture("sheet.sch", kSheet);
    TVelmoraPCBForm form;
    QStringList asked;
    bool busyWhileAsked = false;
    // Notes the window's state during the question, because after the conversion the buttons are
    // enabled again and the fact could no longer be seen.
    form.SetQuestionBox([&](const QString& caption, const QString& text) {
      asked << caption << text;
      busyWhileAsked = form.IsBusy() && !form.Button1->isEnabled() && !form.Button2->isEnabled();
      return yes;
    });
    QVERIFY(ClickAndConvert(form, Side::Schematic, input));
    // One caption and one text: the question comes exactly once.
    QCOMPARE(asked, (QStringList{"Question", kJunctionQuestion}));
    QVERIFY(busyWhileAsked);
    QCOMPARE(form.StatusText(), QStringLiteral("Done."));
    const QByteArray sheet = ReadFile(mDir.filePath("SHEET.KiCad.SCH"));
    QVERIFY(!sheet.isEmpty());
    // Checked both ways. In kSheet the second wire starts at (300, 100), in the middle of the
    // first, which runs from (100, 100) to (500, 100), so Yes must write a connection there and No
    // must write none.
    QCOMPARE(sheet.contains("Connection ~ "), yes);
  }

  void questionBoxRelaysTheAnswer_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
  }

  // The window's own box: caption, text and the buttons Yes and No, shown on the
  // window's thread while the conversion waits for it.
  void questionBoxRelaysTheAnswer() {
    QFETCH(int, button);
    QFETCH(bool, answer);
    TVelmoraPCBForm form;
    form.show();
    // Starts at -1 so that a question never answered differs from No (0) and Yes (1). It is atomic
    // because the runner works outside the window's thread.
    std::atomic<int> received{-1};
    form.SetConversionRunner([&](Side, const std::string&, FlowCallbacks& callbacks) {
      // The two-byte sequences are UTF-8 for an accented letter; comparing the box's text below
      // shows that they are decoded as such.
      received = callbacks.question("Question", "Reconstruct \xc3\xa9l\xc3\xa9ments?") ? 1 : 0;
    });
    ModalBoxAnswerer answerer{QMessageBox::StandardButton(button)};
    QVERIFY(ClickAndConvert(form, Side::Schematic, mDir.filePath("any.sch")));
    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes[0].caption, QStringLiteral("Question"));
    QCOMPARE(answerer.boxes[0].text, QString::fromUtf8("Reconstruct \xc3\xa9l\xc3\xa9ments?"));
    QCOMPARE(answerer.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(received.load(), answer ? 1 : 0);
  }

  // Each row names an input, what stands in the way, and what must be seen afterwards. An empty
  // blocker means that nothing is put in the way.
  void failures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("blocker");  // a folder made where an output goes
    QTest::addColumn<QString>("named");    // the file the message names
    QTest::addColumn<QString>("failedStage");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("missing input") << "missing.pcb"
                                   << ""
                                   << "missing.pcb"
                                   << "Opening file : " << QStringList{};
    QTest::newRow("XML file cannot be written") << "board.pcb"
                                                << "BOARD.XML"
                                                << "BOARD.XML"
                                                << "Saving XML file : " << QStringList{"board.pcb"};
    // Only the input is expected to remain, so a failure at the board file must not leave
    // BOARD.XML behind either.
    QTest::newRow("board file cannot be written")
        << "board.pcb"
        << "BOARD.BRD"
        << "BOARD.BRD"
        << "Generating output file.... " << QStringList{"board.pcb"};
  }

  // The error box names the file, the status line keeps the stage that failed,
  // no file is replaced, and the window converts again afterwards.
  void failures() {
    QFETCH(QString, name);
    QFETCH(QString, blocker);
    QFETCH(QString, named);
    QFETCH(QString, failedStage);
    QFETCH(QStringList, left);
    const QString input = mDir.filePath(name);
    // The first row needs its input to be absent, so it is not written.
    if (name != "missing.pcb") Fixture(name, kBoard);
    // A folder that bears the output's name makes writing the file fail, whatever rights the user
    // running the test has.
    if (!blocker.isEmpty()) QVERIFY(QDir(mDir.path()).mkdir(blocker));

    TVelmoraPCBForm form;
    form.show();
    ModalBoxAnswerer answerer{QMessageBox::Ok};
    QVERIFY(ClickAndConvert(form, Side::Board, input));
    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(answerer.boxes[0].text.contains(mDir.filePath(named)),
             qPrintable(answerer.boxes[0].text));
    // Only the start is compared, as a stage may add a path or a count to its text.
    QVERIFY2(form.StatusText().startsWith(failedStage), qPrintable(form.StatusText()));
    QCOMPARE(FilesIn(mDir.path()), left);
    QVERIFY(form.Button1->isEnabled() && form.Button2->isEnabled());

    // The blocking folder still stands, but the outputs of good.pcb have other names and do not
    // meet it.
    const QString good = Fixture("good.pcb", kBoard);
    QVERIFY(ClickAndConvert(form, Side::Board, good));
    QCOMPARE(form.StatusText(), QStringLiteral("Done."));
    // Still the one box from the first conversion: the second raised none.
    QCOMPARE(answerer.boxes.size(), 1);
  }

  void statusTextsAndBusyButtons() {
    TVelmoraPCBForm form;
    form.show();
    Gate gate;
    std::atomic<bool> reached{false};
    std::atomic<int> runs{0};
    // Sends its texts, then holds the window in its busy state until the gate opens. reached is
    // set last, so once the test sees it both texts have been sent.
    form.SetConversionRunner([&](Side, const std::string&, FlowCallbacks& callbacks) {
      ++runs;
      callbacks.showInputFile("/TMP/\xc3\x89T\xc3\x89.PCB");
      // The byte \xa9 alone is not valid UTF-8, unlike the letters in the path above it.
      callbacks.status.Set("Processing input file - actual line : 3/12 (copyright \xa9)");
      reached = true;
      gate.WaitOpen();
      callbacks.status.Set("Done.");
    });
    int chooserCalls = 0;
    form.SetFileChooser([&](Side) {
      ++chooserCalls;
      return mDir.filePath("x.pcb");
    });
    QSignalSpy finished(&form, &TVelmoraPCBForm::ConversionFinished);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Handles window events while it waits, as do the comparisons that retry below; the texts need
    // them to arrive.
    QTRY_VERIFY(reached.load());
    // A byte that is not UTF-8 is shown by its code.
    QTRY_COMPARE(form.StatusText(),
                 QStringLiteral("Processing input file - actual line : 3/12 (copyright \\xA9)"));
    QCOMPARE(form.InputFile->text(), QString::fromUtf8("/TMP/\xc3\x89T\xc3\x89.PCB"));
    QVERIFY(form.IsBusy());
    QVERIFY(!form.Button1->isEnabled());
    QVERIFY(!form.Button2->isEnabled());
    // Three ways to start a second conversion: a click on the disabled button, the click handler
    // called directly, which a disabled button does not prevent, and a drop. None may get through.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    form.ButtonSCHClick();
    SendDrop(form.Button2, {mDir.filePath("x.sch")});
    // Only the first click asked for a file.
    QCOMPARE(chooserCalls, 1);
    gate.Open();
    QVERIFY(WaitFinished(finished));
    // A conversion queued behind the first one would start and be counted in this time.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(runs.load(), 1);
    QCOMPARE(form.StatusText(), QStringLiteral("Done."));
    QVERIFY(form.Button1->isEnabled() && form.Button2->isEnabled());
  }

  void dropOnButton_data() {
    QTest::addColumn<bool>("onButton1");
    QTest::addColumn<int>("side");
    QTest::newRow("Button1 converts a board") << true << int(Side::Board);
    QTest::newRow("Button2 converts a schematic") << false << int(Side::Schematic);
  }

  void dropOnButton() {
    QFETCH(bool, onButton1);
    QFETCH(int, side);
    // The same .pcb name is dropped on both buttons, so the second row shows that for a single
    // file the button decides the side, not the extension.
    const QString input = Fixture("dropped.pcb", kBoard);
    TVelmoraPCBForm form;
    form.show();
    std::atomic<int> convertedSide{-1};
    // A plain string filled in by the runner, so it is read only after the conversion has
    // finished.
    std::string convertedPath;
    form.SetConversionRunner([&](Side s, const std::string& path, FlowCallbacks&) {
      convertedSide = int(s);
      convertedPath = path;
    });
    QSignalSpy finished(&form, &TVelmoraPCBForm::ConversionFinished);
    SendDrop(onButton1 ? form.Button1 : form.Button2, {input});
    QVERIFY(WaitFinished(finished));
    QCOMPARE(convertedSide.load(), side);
    QCOMPARE(QString::fromStdString(convertedPath), input);
  }

  void droppedFolderOrFilesConvertAsAnArchive_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("a folder") << true;
    QTest::newRow("several files") << false;
  }

  // Each file on the side it calls for, whichever button; the buttons stay
  // disabled until the end, then the summary opens in the warnings list.
  void droppedFolderOrFilesConvertAsAnArchive() {
    QFETCH(bool, folder);
    QVERIFY(QDir(mDir.path()).mkpath("archive/sheets"));
    const QString board = Fixture("archive/board.pcb", kBoard);
    const QString sheet = Fixture("archive/sheets/SHEET.SCH", kSheet);
    // The length is given because the bytes include zeros, at which a plain C string would end: 1
    // + 1 + 6 + 1 = 9.
    const QString binary = Fixture("archive/binary.pcb", QByteArray("\0\1binary\0", 9));
    const QString notes = Fixture("archive/notes.txt", "not a design");
    TVelmoraPCBForm form;
    form.show();
    // An archive must not go through the runner for single files, so a call to it fails the test.
    form.SetConversionRunner(
        [](Side, const std::string&, FlowCallbacks&) { QFAIL("converted as one file"); });
    // Files convert side by side: the question names the one it is about.
    QStringList asked;
    // The comma notes the text and then answers No.
    form.SetQuestionBox([&](const QString&, const QString& text) { return asked << text, false; });
    QSignalSpy finished(&form, &TVelmoraPCBForm::ConversionFinished);
    // Dropped on the schematic button although a board is among the files. Both rows must give the
    // same result, so the folder's subfolder has to be searched too.
    SendDrop(form.Button2, folder ? QStringList{mDir.filePath("archive")}
                                  : QStringList{board, sheet, binary, notes});
    // Checked before events are handled again: the drop itself must have made the window busy.
    QVERIFY(form.IsBusy());
    QVERIFY(!form.Button1->isEnabled() && !form.Button2->isEnabled());
    QVERIFY(form.ProgressBar()->isVisible());
    QVERIFY(WaitFinished(finished));

    QVERIFY(form.Button1->isEnabled() && form.Button2->isEnabled());
    QVERIFY(!form.ProgressBar()->isVisible());
    // The board, the sheet and the binary file count; notes.txt is skipped and does not.
    QCOMPARE(form.ProgressBar()->maximum(), 3);
    QCOMPARE(asked, QStringList{sheet + ": " + kJunctionQuestion});
    // binary.pcb fails, so nothing is written for it, and the notes stay untouched.
    QCOMPARE(FilesIn(mDir.filePath("archive")),
             Sorted({"BOARD.BRD", "BOARD.XML", "BOARD.kicad_pcb", "BOARD.kicad_pro", "binary.pcb",
                     "board.pcb", "notes.txt"}));
    QCOMPARE(FilesIn(mDir.filePath("archive/sheets")),
             Sorted({"SHEET.KiCad.DCM", "SHEET.KiCad.LIB", "SHEET.KiCad.SCH", "SHEET.SCH",
                     "SHEET.XML", "SHEET.kicad_pro", "SHEET.kicad_sch", "SHEET.kicad_sym"}));
    QCOMPARE(form.StatusText(), QStringLiteral("Done."));
    QCOMPARE(form.WarningsButton()->text(), QStringLiteral("Summary"));
    QVERIFY(form.WarningsList()->isVisible());
    const QString summary = form.WarningsList()->Warnings().join('\n');
    // The sheet is the one converted, the board the one with warnings, and the binary file the one
    // that failed.
    for (const QString& row :
         // The board's copper arc has no place in the legacy board: a warning.
         {QStringLiteral("  converted                       1"),
          QStringLiteral("  converted with warnings         1"),
          QStringLiteral("  failed                          1"),
          "    " + binary + ": not a P-CAD ASCII file", QStringLiteral("  skipped   ")}) {
      QVERIFY2(summary.contains(row), qPrintable(row + "\n" + summary));
    }
  }

  // Closing while an archive converts stops it: the window closes once the
  // running files end, and no half-written file is left.
  void closeWhileConvertingAnArchive() {
    QVERIFY(QDir(mDir.path()).mkpath("many"));
    QSet<QString> allowed;
    // Enough files that some are still waiting when the window is told to close.
    for (int i = 0; i < 40; ++i) {
      const QString name = QStringLiteral("b%1").arg(i);
      Fixture("many/" + name + ".pcb", kBoard);
      allowed << name + ".pcb" << name.toUpper() + ".XML" << name.toUpper() + ".BRD";
    }
    TVelmoraPCBForm form;
    form.show();
    QSignalSpy finished(&form, &TVelmoraPCBForm::ConversionFinished);
    QVERIFY(form.StartArchive({mDir.filePath("many")}));
    // The first close is refused because files are still being converted; the window must then
    // close by itself, without a second call.
    QVERIFY(!form.close());
    QVERIFY(WaitFinished(finished));
    QVERIFY(!form.isVisible());
    QVERIFY(!form.IsBusy());
    const QStringList left = FilesIn(mDir.filePath("many"));
    for (const QString& name : left) QVERIFY2(allowed.contains(name), qPrintable(name));
    // Fewer than 40 boards written shows that the close cut the archive short instead of waiting
    // for its end.
    QVERIFY(left.filter(".BRD").size() < 40);
  }

  void warningsOnDemand() {
    TVelmoraPCBForm form;
    form.show();
    // The runner reads this list by reference, so changing it between conversions changes what the
    // next one reports. It must not change while one runs.
    QStringList emitted{"BOARD.PCB: pattern \"R1\": no pattern definition \"RES\"; dropped",
                        "BOARD.PCB: pattern \"R2\": no pattern definition \"RES\"; dropped",
                        "BOARD.PCB: copper pour 1: outline cannot be filled"};
    form.SetConversionRunner([&](Side, const std::string&, FlowCallbacks& callbacks) {
      for (const QString& warning : emitted) callbacks.diagnostics.Warning(warning.toStdString());
      callbacks.status.Set("Done.");
    });
    QVERIFY(ClickAndConvert(form, Side::Board, mDir.filePath("x.pcb")));
    QCOMPARE(form.StatusText(), QStringLiteral("Done."));
    QVERIFY(form.WarningsButton()->isVisible());
    // The first two messages differ only in the pattern's name and still count as two.
    QCOMPARE(form.WarningsButton()->text(), QStringLiteral("3 warnings"));
    // Warnings neither open the list nor raise a box; they wait for the button.
    QVERIFY(!form.WarningsList()->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    form.WarningsButton()->click();
    QVERIFY(form.WarningsList()->isVisible());
    QVERIFY(!form.WarningsList()->isModal());
    QCOMPARE(form.WarningsList()->Warnings(), emitted);
    // The list is not modal, so another conversion can start while it is open.
    QVERIFY(form.Button1->isEnabled());

    // The list stays open over this conversion and must show the new warning in place of the old
    // three, not after them.
    emitted = {emitted.front()};
    QVERIFY(ClickAndConvert(form, Side::Board, mDir.filePath("x.pcb")));
    QCOMPARE(form.WarningsButton()->text(), QStringLiteral("1 warning"));
    QCOMPARE(form.WarningsList()->Warnings(), emitted);

    // Without warnings the button goes, and the list that was open goes with it.
    emitted.clear();
    QVERIFY(ClickAndConvert(form, Side::Board, mDir.filePath("x.pcb")));
    QVERIFY(!form.WarningsButton()->isVisible());
    QVERIFY(!form.WarningsList()->isVisible());
  }

  // Closing while converting cancels the conversion and closes the window once
  // it has stopped; a question still to come is answered No without a box.
  void closeWhileConverting() {
    TVelmoraPCBForm form;
    form.show();
    std::atomic<bool> running{false};
    std::atomic<bool> cancelled{false};
    std::atomic<int> answer{-1};
    bool boxShown = false;
    // Would answer Yes if it were called, so the answer 0 below cannot have come from here.
    form.SetQuestionBox([&](const QString&, const QString&) { return boxShown = true; });
    form.SetConversionRunner([&](Side, const std::string&, FlowCallbacks& callbacks) {
      running = true;
      try {
        // Has no end of its own: only the Cancelled that Update throws after the close leads out
        // of it.
        for (;;) callbacks.status.Update([] { return std::string("Creating XML file : 1"); });
      } catch (const velmora::pcad::StatusLine::Cancelled&) {
        cancelled = true;
      }
      // Asked after the cancellation, when the window must answer by itself.
      answer = callbacks.question("Question", "?") ? 1 : 0;
      // Thrown again so that the run ends as a cancelled one, not as a finished one.
      throw velmora::pcad::StatusLine::Cancelled{};
    });
    QSignalSpy finished(&form, &TVelmoraPCBForm::ConversionFinished);
    QVERIFY(form.StartConversion(Side::Board, mDir.filePath("x.pcb")));
    QTRY_VERIFY(running.load());
    // close() gives false and the window stays up, because the runner still uses it; it goes only
    // once the runner has stopped.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QVERIFY(WaitFinished(finished));
    QVERIFY(cancelled.load());
    QCOMPARE(answer.load(), 0);
    QVERIFY(!boxShown);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.IsBusy());
  }

  void destroyWhileConverting() {
    // The flags stand outside the block because the runner writes to them while the form is being
    // destroyed.
    std::atomic<bool> running{false};
    std::atomic<bool> cancelled{false};
    {
      TVelmoraPCBForm form;
      form.SetConversionRunner([&](Side, const std::string&, FlowCallbacks& callbacks) {
        running = true;
        try {
          for (;;) callbacks.status.Update([] { return std::string("Optimizing  : 1"); });
        } catch (const velmora::pcad::StatusLine::Cancelled&) {
          cancelled = true;
          // Passed on, so that the caller of the runner sees the cancellation too.
          throw;
        }
      });
      QVERIFY(form.StartConversion(Side::Board, mDir.filePath("x.pcb")));
      QTRY_VERIFY(running.load());
    }
    // Read as soon as the form is gone, so its destructor has to cancel the conversion and wait
    // for it to stop.
    QVERIFY(cancelled.load());
  }

  // The core reads numbers with "." whatever the locale: a board converts to
  // the same bytes under a locale that writes decimal commas.
  void decimalCommaLocale() {
    TVelmoraPCBForm plain;
    QVERIFY(ClickAndConvert(plain, Side::Board, Fixture("board.pcb", kBoard)));
    const QByteArray expected = ReadFile(mDir.filePath("BOARD.BRD"));
    QVERIFY(!expected.isEmpty());
    // Removed so that the last comparison cannot read the first conversion's file again.
    QVERIFY(QFile::remove(mDir.filePath("BOARD.BRD")));

    const QLocale oldDefault;
    // Three settings are changed, as each governs other code: this one C++ streams, the next Qt,
    // and setlocale the C functions. The new locale owns the CommaDecimals facet and deletes it.
    const std::locale oldGlobal =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // False where the German locale is not installed; the C functions then keep their point, and
    // only the other two settings are tested.
    const bool cGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    {
      TVelmoraPCBForm form;
      // Making the window must have put the C decimal point back, even after the call above.
      QCOMPARE(std::localeconv()->decimal_point, ".");
      // Sets the comma again behind the window's back, so that the conversion itself is tested. A
      // reader bound to the locale would stop at the point and take 8.25 as 8.
      if (cGerman) QVERIFY(std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr);
      QVERIFY(ClickAndConvert(form, Side::Board, mDir.filePath("board.pcb")));
      QCOMPARE(form.StatusText(), QStringLiteral("Done."));
    }
    // Put back before the last comparison, because a mismatch there leaves the function and later
    // tests would inherit the German settings.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(oldDefault);
    std::locale::global(oldGlobal);
    QCOMPARE(ReadFile(mDir.filePath("BOARD.BRD")), expected);
  }

  void displayText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8 path") << QByteArray("/TMP/\xc3\x89T\xc3\x89.PCB")
                                << QString::fromUtf8("/TMP/\xc3\x89T\xc3\x89.PCB");
    // A byte that is not part of valid UTF-8 becomes the character of the same code: \xa9 turns
    // into U+00A9, which is C2 A9 in UTF-8. The status line shows such a byte as \xA9 instead.
    QTest::newRow("code page byte")
        << QByteArray("Copyright \xa9 1991") << QString::fromUtf8("Copyright \xc2\xa9 1991");
    // A sequence cut off after its first byte is treated the same way: C3 alone becomes U+00C3.
    QTest::newRow("cut UTF-8 sequence") << QByteArray("A\xc3") << QString::fromUtf8("A\xc3\x83");
  }

  void displayText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(velmora::app::ToDisplayText(std::string_view(bytes.constData(), bytes.size())), shown);
  }

  // Saves the window after a conversion as window.png in the build folder, to
  // look at the layout.
  void screenshot() {
    TVelmoraPCBForm form;
    form.show();
    QVERIFY(ClickAndConvert(form, Side::Board, Fixture("board.pcb", kBoard)));
    // Set by hand, so that the picture has the button in it whatever the conversion reported.
    form.WarningsButton()->setText(QStringLiteral("2 warnings"));
    form.WarningsButton()->show();
    const QString png = QStringLiteral(VELMORA_BUILD_DIR "/window.png");
    QVERIFY(form.grab().save(png));
  }

  void cleanup() {
    // Also takes away the folders that tests made, such as archive and the blocking ones.
    // NoDotAndDotDot matters: without it the list would hold "..", and the recursive removal would
    // reach the parent folder.
    for (const QString& name :
         QDir(mDir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
      const QString path = mDir.filePath(name);
      if (QFileInfo(path).isDir()) {
        QDir(path).removeRecursively();
      } else {
        QFile::remove(path);
      }
    }
  }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TVelmoraPCBFormTest)
#include "TVelmoraPCBForm_test.moc"
