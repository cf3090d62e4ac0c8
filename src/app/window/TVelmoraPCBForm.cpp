#include "app/window/TVelmoraPCBForm.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <exception>
#include <utility>

#include "Version.h"
#include "app/AllocatorSetup.h"
#include "app/ArchivePlan.h"
#include "app/ArchiveReport.h"
#include "app/ArchiveRunner.h"
#include "app/window/DisplayText.h"
#include "app/window/TPreviewPane.h"
#include "app/window/TWarningsList.h"
#include "app/window/WindowStatusLine.h"
#include "pcad/Error.h"

namespace velmora::app {

const QString TVelmoraPCBForm::kTitle =
    QStringLiteral("Velmora - PCad ASCII to KiCad conversion utility");
const QString TVelmoraPCBForm::kVersionText =
    QStringLiteral("Software version ") + QString::fromLatin1(kVersion) +
    QStringLiteral(" :-) . Please be tollerant in case of any bug... or not perfect conversion...");

namespace {

// The layout was designed at this resolution; everything scales from it.
constexpr double kDesignDpi = 120.0;

QFont WindowFont(int pixelSize) {
  const QString family = QFontDatabase::families().contains(QStringLiteral("Tahoma"))
                             ? QStringLiteral("Tahoma")
                             : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  return font;
}

// The local files and folders that dropped data names; empty when it names
// anything else.
QStringList DroppedPaths(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  QStringList paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.append(url.toLocalFile());
  }
  return paths;
}

bool IsOneFile(const QStringList& paths) {
  return paths.size() == 1 && !QFileInfo(paths.front()).isDir();
}

}  // namespace

TVelmoraPCBForm::TVelmoraPCBForm(QWidget* parent)
    : QWidget(parent),
      Button1(new QPushButton(this)),
      Button2(new QPushButton(this)),
      Label1(new QLabel(this)),
      InputFile(new QLabel(this)),
      StatusBar(new QStatusBar(this)),
      OpenPCadFile(new QFileDialog(this)),
      mStatusText(new QLabel(StatusBar)),
      mWarningsButton(new QToolButton(StatusBar)),
      mWarningsList(new TWarningsList(this)),
      mProgressBar(new QProgressBar(StatusBar)),
      mPreviewPane(new TPreviewPane(this)),
      mStatusTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("VelmoraPCBForm"));
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2->setObjectName(QStringLiteral("Button2"));
  Label1->setObjectName(QStringLiteral("Label1"));
  InputFile->setObjectName(QStringLiteral("InputFile"));
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  OpenPCadFile->setObjectName(QStringLiteral("OpenPCadFile"));

  mScale = logicalDpiY() / kDesignDpi;
  setWindowTitle(kTitle);
  setFont(WindowFont(Scaled(14)));
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setAutoFillBackground(true);

  Button1->setText(QStringLiteral("Load and process PCad ASCII PCB BOARD OR PCB LIBRARY File "));
  Button1->setGeometry(Scaled(10), Scaled(10), Scaled(901), Scaled(33));
  Button2->setText(
      QStringLiteral("Load and process PCad ASCII SCH SCHEMATICS OR SCH LIBRARY File "));
  Button2->setGeometry(Scaled(10), Scaled(73), Scaled(901), Scaled(33));
  setTabOrder(Button1, Button2);
  for (QPushButton* button : {Button1, Button2}) {
    button->setAcceptDrops(true);
    button->installEventFilter(this);
  }
  connect(Button1, &QPushButton::clicked, this, &TVelmoraPCBForm::ButtonPCBClick);
  connect(Button2, &QPushButton::clicked, this, &TVelmoraPCBForm::ButtonSCHClick);

  Label1->setText(QStringLiteral("Actual input file :"));
  // Both labels widen to their text, as the design's fonts may be wider here.
  Label1->setGeometry(Scaled(10), Scaled(131), Scaled(100), Scaled(17));
  Label1->setMinimumSize(Label1->size());
  Label1->adjustSize();
  InputFile->setText(QStringLiteral("FileName"));
  InputFile->setGeometry(Scaled(10), Scaled(156), Scaled(53), Scaled(17));
  InputFile->setMinimumSize(Scaled(53), Scaled(17));

  // One text, no panels; a second widget appears only when there are warnings.
  mStatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  mStatusText->setTextFormat(Qt::PlainText);
  StatusBar->addWidget(mStatusText, 1);
  // Drawn as a link so that it fits the status bar's design height.
  mWarningsButton->setAutoRaise(true);
  mWarningsButton->setCursor(Qt::PointingHandCursor);
  mWarningsButton->setStyleSheet(QStringLiteral(
      "QToolButton { border: none; padding: 0px 4px; margin: 0px; text-decoration: underline; }"));
  mWarningsButton->setToolTip(tr("Show the warnings of the last conversion"));
  mWarningsButton->hide();
  mProgressBar->setMaximumHeight(Scaled(15));
  mProgressBar->setMaximumWidth(Scaled(240));
  mProgressBar->setFormat(tr("%v of %m files"));
  mProgressBar->hide();
  StatusBar->addPermanentWidget(mProgressBar);
  StatusBar->addPermanentWidget(mWarningsButton);
  connect(mWarningsButton, &QToolButton::clicked, this, [this] {
    mWarningsList->show();
    mWarningsList->raise();
    mWarningsList->activateWindow();
  });

  // The pace of status texts from the worker, as the status line's own throttle.
  mStatusTimer->setSingleShot(true);
  mStatusTimer->setInterval(33);
  connect(mStatusTimer, &QTimer::timeout, this, &TVelmoraPCBForm::OnStatusTimer);

  // Qt's own dialog: the platform dialogs insist that an opened file exists,
  // while here a typed name that does not exist ends in the error box.
  OpenPCadFile->setOption(QFileDialog::DontUseNativeDialog);
  OpenPCadFile->setFileMode(QFileDialog::AnyFile);
  OpenPCadFile->setAcceptMode(QFileDialog::AcceptOpen);
  OpenPCadFile->setSizeGripEnabled(true);

  mPreviewPane->hide();

  mChooseFile = [this](Side side) { return ShowOpenPCadFile(side); };
  mAskQuestion = [this](const QString& caption, const QString& text) {
    return ShowQuestionBox(caption, text);
  };
  mRunConversion = [](Side side, const std::string& chosenPath, FlowCallbacks& callbacks) {
    RunConversion(side, chosenPath, callbacks);
  };

  resize(Scaled(931), Scaled(212));
  move(0, 0);
  FormCreate();
}

TVelmoraPCBForm::~TVelmoraPCBForm() {
  if (!mWorker.joinable()) return;
  StopWorker();
  mWorker.join();
}

void TVelmoraPCBForm::StopWorker() {
  {
    std::lock_guard lock(mQuestionMutex);
    mStopAsking = true;
  }
  mQuestionAnswered.notify_all();
  mStopArchive.store(true);
  if (mStatus) mStatus->Cancel();
}

void TVelmoraPCBForm::FormCreate() {
  // Numbers print and parse with "." whatever the user's locale; Qt has set the
  // C library's locale from the environment by now.
  std::setlocale(LC_NUMERIC, "C");
  SetInputFileText(kVersionText);
}

QStringList TVelmoraPCBForm::DialogFilters(Side side) {
  // The patterns also name the upper-case extension: names on this file system
  // keep their case, and P-CAD files often come as BOARD.PCB.
  if (side == Side::Board) {
    return {QStringLiteral("PCad PCB Board ASCII (*.pcb *.PCB)"),
            QStringLiteral("PCad PCB Library ASCII (*.lia *.LIA)")};
  }
  return {QStringLiteral("PCad SCH Schematics ASCII (*.sch *.SCH)"),
          QStringLiteral("PCad SCH Library ASCII (*.lia *.LIA)")};
}

void TVelmoraPCBForm::ButtonPCBClick() { ButtonClick(Side::Board); }

void TVelmoraPCBForm::ButtonSCHClick() { ButtonClick(Side::Schematic); }

void TVelmoraPCBForm::ButtonClick(Side side) {
  if (IsBusy()) return;
  const QString chosen = mChooseFile(side);
  if (chosen.isEmpty()) return;
  StartConversion(side, chosen);
}

QString TVelmoraPCBForm::ShowOpenPCadFile(Side side) {
  const QStringList filters = DialogFilters(side);
  OpenPCadFile->setNameFilters(filters);
  OpenPCadFile->selectNameFilter(filters.front());
  if (OpenPCadFile->exec() != QDialog::Accepted) return {};
  const QStringList files = OpenPCadFile->selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

bool TVelmoraPCBForm::ShowQuestionBox(const QString& caption, const QString& text) {
  return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

bool TVelmoraPCBForm::StartConversion(Side side, const QString& path) {
  if (IsBusy() || mCloseRequested) return false;
  ShowWarnings({});
  mPreviewPane->Clear();
  SetBusy(true);
  mStatus =
      std::make_unique<WindowStatusLine>([this](std::string_view text) { PostStatusText(text); });
  {
    std::lock_guard lock(mQuestionMutex);
    mStopAsking = false;
  }
  mWorker = std::thread(&TVelmoraPCBForm::RunWorker, this, side, ToFileSystemPath(path));
  return true;
}

void TVelmoraPCBForm::RunWorker(Side side, std::string path) {
  pcad::CollectingDiagnostics diagnostics;
  FlowCallbacks callbacks{
      *mStatus, diagnostics,
      [this](const std::string& caption, const std::string& text) {
        return AskFromWorker(caption, text);
      },
      [this](const std::string& shownPath) {
        PostToWindow([this, shown = ToDisplayText(shownPath)] { SetInputFileText(shown); });
      },
      [this, side](const std::string& svg) {
        // A drawing too big to show is not copied for the window; an empty one
        // outgrew the limit while it was drawn.
        if (svg.empty() || static_cast<qsizetype>(svg.size()) > TPreviewPane::kMaxShownBytes) {
          PostToWindow([this, bytes = static_cast<qsizetype>(svg.size()), side] {
            mPreviewPane->ShowTooBig(bytes, side);
            ShowPreviewPane();
          });
          return;
        }
        PostToWindow(
            [this, drawing = QByteArray::fromStdString(svg), side] { ShowPreview(drawing, side); });
      }};
  callbacks.previewLimit = static_cast<std::size_t>(TPreviewPane::kMaxShownBytes);
  Outcome outcome = Outcome::Done;
  QString message;
  try {
    mRunConversion(side, path, callbacks);
  } catch (const pcad::StatusLine::Cancelled&) {
    outcome = Outcome::Cancelled;
  } catch (const std::exception& error) {
    outcome = Outcome::Failed;
    message = ToDisplayText(error.what());
  } catch (...) {
    outcome = Outcome::Failed;
    message = ToDisplayText(path) + QStringLiteral(": the conversion failed with an unknown error");
  }
  QStringList warnings;
  for (const std::string& warning : diagnostics.Messages()) warnings.append(ToDisplayText(warning));
  PostToWindow(
      [this, outcome, message, warnings] { FinishConversion(outcome, message, warnings); });
}

bool TVelmoraPCBForm::StartArchive(const QStringList& paths) {
  if (IsBusy() || mCloseRequested || paths.isEmpty()) return false;
  ShowWarnings({});
  mPreviewPane->Clear();
  SetBusy(true);
  mStopArchive.store(false);
  {
    std::lock_guard lock(mQuestionMutex);
    mStopAsking = false;
  }
  std::vector<std::string> walked;
  for (const QString& path : paths) walked.push_back(ToFileSystemPath(path));
  SetInputFileText(paths.size() == 1 ? paths.front()
                                     : tr("%1 files and folders").arg(paths.size()));
  mProgressBar->setRange(0, 0);  // busy until the files are counted
  mProgressBar->show();
  mWorker = std::thread(&TVelmoraPCBForm::RunArchiveWorker, this, std::move(walked));
  return true;
}

void TVelmoraPCBForm::RunArchiveWorker(std::vector<std::string> paths) {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<ArchiveEntry> entries = PlanArchive(paths, ConversionOptions{});
  int files = 0;
  for (const ArchiveEntry& entry : entries) files += entry.state != ArchiveEntry::State::Skip;
  PostToWindow([this, files] {
    mProgressBar->setRange(0, files);
    mProgressBar->setValue(0);
  });

  ArchiveEvents events;
  events.status = [&](std::size_t i, std::string_view text) {
    PostStatusText(entries[i].input + ": " + std::string(text));
  };
  // Several files convert at once: the question names the one it is about.
  events.question = [&](std::size_t i, const std::string& caption, const std::string& text) {
    return AskFromWorker(caption, entries[i].input + ": " + text);
  };
  QStringList warnings;
  events.finished = [&](std::size_t i, const ArchiveOutcome& outcome) {
    for (const std::string& warning : outcome.warnings) {
      warnings.append(ToDisplayText(entries[i].input + ": warning: " + warning));
    }
    if (entries[i].state != ArchiveEntry::State::Skip) {
      PostToWindow([this] { mProgressBar->setValue(mProgressBar->value() + 1); });
    }
  };
  const unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  const std::vector<ArchiveOutcome> outcomes =
      RunArchive(entries, ConversionOptions{}, jobs, events, mStopArchive);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  QStringList lines;
  for (const std::string& line : SummaryTable(Summarize(entries, outcomes, seconds)))
    lines.append(ToDisplayText(line));
  lines += warnings;
  const Outcome outcome = mStopArchive.load() ? Outcome::Cancelled : Outcome::Done;
  if (outcome == Outcome::Done) PostStatusText("Done.");
  PostToWindow([this, outcome, lines] { FinishConversion(outcome, QString(), lines, true); });
}

bool TVelmoraPCBForm::AskFromWorker(const std::string& caption, const std::string& text) {
  std::lock_guard asking(mAskMutex);
  std::unique_lock lock(mQuestionMutex);
  if (mStopAsking) return false;
  mAnswer.reset();
  lock.unlock();
  PostToWindow([this, caption = ToDisplayText(caption), text = ToDisplayText(text)] {
    FlushStatusText();
    // A window that is closing answers No without showing the box.
    const bool answer = !mCloseRequested && mAskQuestion(caption, text);
    {
      std::lock_guard guard(mQuestionMutex);
      mAnswer = answer;
    }
    mQuestionAnswered.notify_all();
  });
  lock.lock();
  mQuestionAnswered.wait(lock, [this] { return mAnswer.has_value() || mStopAsking; });
  return mAnswer.value_or(false);
}

void TVelmoraPCBForm::FinishConversion(Outcome outcome, const QString& message,
                                       const QStringList& warnings, bool summary) {
  mWorker.join();
  mStatus.reset();
  FlushStatusText();
  SetBusy(false);
  mProgressBar->hide();
  ShowWarnings(warnings, summary && !mCloseRequested);
  if (mCloseRequested) {
    close();
  } else if (outcome == Outcome::Failed) {
    QMessageBox::critical(this, kTitle, message);
  }
  Q_EMIT ConversionFinished();
  // The window lives on: the memory the conversion freed goes back to the system.
  ReleaseFreedMemory();
}

void TVelmoraPCBForm::ShowWarnings(const QStringList& warnings, bool summary) {
  mWarningsList->SetWarnings(warnings);
  if (warnings.isEmpty()) {
    mWarningsButton->hide();
    mWarningsList->hide();
    return;
  }
  mWarningsButton->setText(summary                ? tr("Summary")
                           : warnings.size() == 1 ? tr("1 warning")
                                                  : tr("%1 warnings").arg(warnings.size()));
  mWarningsButton->show();
  if (summary) mWarningsList->show();
}

void TVelmoraPCBForm::ShowPreview(const QByteArray& svg, Side side) {
  mPreviewPane->ShowPreview(svg, side);
  ShowPreviewPane();
}

void TVelmoraPCBForm::ShowPreviewPane() {
  if (mPreviewPane->isVisible()) return;
  mPreviewPane->show();
  // Room for the pane below the design's layout, unless the user made some.
  if (height() < Scaled(212 + 200)) resize(width(), Scaled(212 + 560));
  LayOutBottom();
  mPreviewPane->ZoomToFit();
}

void TVelmoraPCBForm::SetBusy(bool busy) {
  Button1->setEnabled(!busy);
  Button2->setEnabled(!busy);
}

void TVelmoraPCBForm::PostToWindow(std::function<void()> call) {
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void TVelmoraPCBForm::PostStatusText(std::string_view text) {
  // Stages set some fixed texts once per element; a queued call per text would
  // keep the window repainting and slow the conversion down.
  {
    std::lock_guard lock(mStatusMutex);
    mPendingStatus.assign(text);
    mStatusChanged = true;
    if (mStatusPosted) return;
    mStatusPosted = true;
  }
  // Queued before any later call of the worker, so the texts and the end of a
  // conversion keep their order.
  PostToWindow([this] {
    ShowPendingStatusText();
    mStatusTimer->start();
  });
}

bool TVelmoraPCBForm::ShowPendingStatusText() {
  QString shown;
  {
    std::lock_guard lock(mStatusMutex);
    if (!mStatusChanged) return false;
    shown = ToDisplayText(mPendingStatus);
    mStatusChanged = false;
  }
  SetStatusText(shown);
  return true;
}

void TVelmoraPCBForm::OnStatusTimer() {
  if (ShowPendingStatusText()) {
    mStatusTimer->start();
    return;
  }
  std::lock_guard lock(mStatusMutex);
  if (mStatusChanged) {
    // A text came between the look and the lock: show it at the next tick.
    mStatusTimer->start();
  } else {
    mStatusPosted = false;
  }
}

void TVelmoraPCBForm::FlushStatusText() {
  // Only while the worker waits or has ended: nothing it posted is still queued.
  mStatusTimer->stop();
  ShowPendingStatusText();
  std::lock_guard lock(mStatusMutex);
  mStatusPosted = false;
}

QString TVelmoraPCBForm::StatusText() const { return mStatusText->text(); }

void TVelmoraPCBForm::SetStatusText(const QString& text) { mStatusText->setText(text); }

void TVelmoraPCBForm::SetInputFileText(const QString& text) {
  InputFile->setText(text);
  InputFile->adjustSize();
}

int TVelmoraPCBForm::Scaled(int designPixels) const { return qRound(designPixels * mScale); }

void TVelmoraPCBForm::closeEvent(QCloseEvent* event) {
  if (!IsBusy()) {
    mWarningsList->close();
    event->accept();
    return;
  }
  // Stop the conversion at its next progress step; the window closes once the
  // worker has ended, so nothing it still posts reaches a destroyed window.
  event->ignore();
  mCloseRequested = true;
  StopWorker();
}

bool TVelmoraPCBForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Button1 && watched != Button2) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::DragEnter) {
    auto* drag = static_cast<QDragEnterEvent*>(event);
    if (!IsBusy() && !DroppedPaths(drag->mimeData()).isEmpty()) {
      drag->acceptProposedAction();
    } else {
      drag->ignore();
    }
    return true;
  }
  if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    // One file converts on the button's side; a folder or several files as an archive.
    const QStringList paths = DroppedPaths(drop->mimeData());
    const bool started =
        IsOneFile(paths)
            ? StartConversion(watched == Button1 ? Side::Board : Side::Schematic, paths.front())
            : StartArchive(paths);
    if (!started) {
      drop->ignore();
    } else {
      drop->acceptProposedAction();
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TVelmoraPCBForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutBottom();
}

void TVelmoraPCBForm::LayOutBottom() {
  // The status bar runs along the bottom edge until the preview pane opens
  // below it; the pane then takes the rest of the window.
  const int barHeight = Scaled(19);
  if (!mPreviewPane->isVisible()) {
    StatusBar->setGeometry(0, height() - barHeight, width(), barHeight);
    return;
  }
  const int paneTop = Scaled(212);
  StatusBar->setGeometry(0, paneTop - barHeight, width(), barHeight);
  mPreviewPane->setGeometry(0, paneTop, width(), std::max(0, height() - paneTop));
}

}  // namespace velmora::app
