#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Flows.h"

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;

namespace velmora::app {

class TPreviewPane;
class TWarningsList;
class WindowStatusLine;

// The program's one window: a button per side, the input path and the status
// line. A conversion runs on a worker thread so the window keeps repainting;
// its status texts, the input path and the junction question come back to the
// user-interface thread. Only one conversion runs at a time: both buttons are
// disabled while it runs. A dropped folder, or several dropped files, is
// converted as a whole archive (each file on the side it calls for), with a
// progress bar and a summary at the end.
class TVelmoraPCBForm : public QWidget {
  Q_OBJECT

 public:
  // Asks for the input file of a side; an empty text means the user cancelled.
  using FileChooser = std::function<QString(Side side)>;
  // A modal yes/no box with a caption; true means Yes.
  using QuestionAsker = std::function<bool(const QString& caption, const QString& text)>;
  // Runs one conversion on the worker thread.
  using ConversionRunner =
      std::function<void(Side side, const std::string& chosenPath, FlowCallbacks& callbacks)>;

  static const QString kTitle;
  static const QString kVersionText;

  explicit TVelmoraPCBForm(QWidget* parent = nullptr);
  ~TVelmoraPCBForm() override;

  // The dialog filter of a side, one description and pattern pair an entry.
  static QStringList DialogFilters(Side side);

  void SetFileChooser(FileChooser chooser) { mChooseFile = std::move(chooser); }
  void SetQuestionBox(QuestionAsker asker) { mAskQuestion = std::move(asker); }
  void SetConversionRunner(ConversionRunner runner) { mRunConversion = std::move(runner); }

  // Starts converting path on side; false (and nothing happens) while busy.
  bool StartConversion(Side side, const QString& path);
  // Starts converting every P-CAD file under paths (files and folders), each on
  // the side its name and content call for; false while busy.
  bool StartArchive(const QStringList& paths);
  bool IsBusy() const { return mWorker.joinable(); }

  QString StatusText() const;
  // Shown after a conversion that raised warnings; opens their list.
  QToolButton* WarningsButton() const { return mWarningsButton; }
  TWarningsList* WarningsList() const { return mWarningsList; }
  // Shown while an archive converts: files done of the files to convert.
  QProgressBar* ProgressBar() const { return mProgressBar; }
  // Below the status line once a conversion has drawn its preview.
  TPreviewPane* PreviewPane() const { return mPreviewPane; }

  QPushButton* Button1;
  QPushButton* Button2;
  QLabel* Label1;
  QLabel* InputFile;
  QStatusBar* StatusBar;
  QFileDialog* OpenPCadFile;

 public Q_SLOTS:
  void ButtonPCBClick();
  void ButtonSCHClick();

 Q_SIGNALS:
  // A conversion ended: done, cancelled, or failed once its error box closed.
  void ConversionFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Outcome { Done, Failed, Cancelled };

  void FormCreate();
  void ButtonClick(Side side);
  QString ShowOpenPCadFile(Side side);
  bool ShowQuestionBox(const QString& caption, const QString& text);
  // Worker thread: runs the conversion and posts its outcome.
  void RunWorker(Side side, std::string path);
  // Worker thread: converts the archive and posts its summary.
  void RunArchiveWorker(std::vector<std::string> paths);
  // Worker threads: asks the question on the user-interface thread and waits;
  // one question at a time.
  bool AskFromWorker(const std::string& caption, const std::string& text);
  void FinishConversion(Outcome outcome, const QString& message, const QStringList& warnings,
                        bool summary = false);
  // The list beside the window: warnings, or an archive's summary (opened at once).
  void ShowWarnings(const QStringList& warnings, bool summary = false);
  // Asks the running conversion or archive to stop at its next progress step.
  void StopWorker();
  // Shows a conversion's preview, opening the pane (and growing the window) the first time.
  void ShowPreview(const QByteArray& svg, Side side);
  void ShowPreviewPane();
  void LayOutBottom();
  void SetBusy(bool busy);
  void PostToWindow(std::function<void()> call);
  // Worker thread: keeps text as the latest status; the window shows the latest
  // at most about 30 times a second, however many texts come.
  void PostStatusText(std::string_view text);
  // Shows the latest status text if it changed; false when there was none.
  bool ShowPendingStatusText();
  void OnStatusTimer();
  // Shows the latest status text now, as a conversion ends or asks a question.
  void FlushStatusText();
  void SetStatusText(const QString& text);
  void SetInputFileText(const QString& text);
  int Scaled(int designPixels) const;

  FileChooser mChooseFile;
  QuestionAsker mAskQuestion;
  ConversionRunner mRunConversion;

  QLabel* mStatusText;
  QToolButton* mWarningsButton;
  TWarningsList* mWarningsList;
  QProgressBar* mProgressBar;
  TPreviewPane* mPreviewPane;
  double mScale = 1.0;

  std::thread mWorker;
  std::unique_ptr<WindowStatusLine> mStatus;  // of a single conversion
  std::atomic<bool> mStopArchive{false};
  bool mCloseRequested = false;

  // The latest status text of the worker and whether it is shown yet; while
  // mStatusPosted, a call or the timer will show it and the worker posts nothing.
  std::mutex mStatusMutex;
  std::string mPendingStatus;
  bool mStatusChanged = false;
  bool mStatusPosted = false;
  QTimer* mStatusTimer;

  // The junction question passed from the worker to the user-interface thread.
  std::mutex mAskMutex;  // held by the thread whose question is out
  std::mutex mQuestionMutex;
  std::condition_variable mQuestionAnswered;
  std::optional<bool> mAnswer;
  bool mStopAsking = false;
};

}  // namespace velmora::app
