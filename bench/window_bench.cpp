// velmora-window-bench: converts one file through the window N times, as a user
// would (a click on the side's button, the file chooser answering the file), and
// prints the wall time of each run, the best and the median, for bench/run.
//
//   velmora-window-bench board|schematic [-n N] [--junctions=yes|no] FILE
//
// Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen). Each run converts
// a fresh copy of FILE in a folder of its own, so the outputs of earlier runs never
// count; the copy is made before the clock starts. A run is timed from the click
// to the window's end of the conversion, and counts only when the status line
// shows "Done." and no error box opened.
//
// Output: per run "run I SECONDS WORKER_SECONDS POSTED", where WORKER_SECONDS is
// the time spent inside the conversion on the worker thread (the rest is the
// window's own cost) and POSTED the number of calls the worker queued to the
// window (status texts, the input path, the end); then "best SECONDS" and
// "median SECONDS". Exit code 1 when a run failed (its error is printed), 2 on
// bad arguments.
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AllocatorSetup.h"
#include "app/window/TVelmoraPCBForm.h"

namespace {

using velmora::app::Side;
using velmora::app::TVelmoraPCBForm;

// Counts the queued calls that reach the window.
class PostedCounter : public QObject {
 public:
  explicit PostedCounter(QObject* watched) : mWatched(watched) {}
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == mWatched && event->type() == QEvent::MetaCall) ++count;
    return false;
  }

 private:
  QObject* mWatched;
};

struct Options {
  Side side = Side::Board;
  int runs = 3;
  bool junctions = false;
  std::string file;
};

int Usage() {
  std::fprintf(stderr,
               "usage: velmora-window-bench board|schematic [-n N] [--junctions=yes|no] FILE\n");
  return 2;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  if (argc < 3) return false;
  const std::string side = argv[1];
  if (side == "board") {
    options.side = Side::Board;
  } else if (side == "schematic") {
    options.side = Side::Schematic;
  } else {
    return false;
  }
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-n" && i + 1 < argc) {
      options.runs = std::atoi(argv[++i]);
      if (options.runs < 1) return false;
    } else if (arg == "--junctions=yes" || arg == "--junctions=no") {
      options.junctions = arg == "--junctions=yes";
    } else if (options.file.empty() && !arg.empty() && arg[0] != '-') {
      options.file = arg;
    } else {
      return false;
    }
  }
  return !options.file.empty();
}

// One conversion through a click; the seconds it took, or a negative number with
// the reason in error.
double TimedConversion(TVelmoraPCBForm& form, Side side, const QString& path, QString& error) {
  QEventLoop loop;
  QObject::connect(&form, &TVelmoraPCBForm::ConversionFinished, &loop, &QEventLoop::quit);
  // An error box would wait for a user; close it and remember its text.
  QTimer boxCloser;
  QObject::connect(&boxCloser, &QTimer::timeout, [&error] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    error = box->text();
    box->done(QMessageBox::Ok);
  });
  boxCloser.start(50);
  form.SetFileChooser([path](Side) { return path; });

  const auto start = std::chrono::steady_clock::now();
  (side == Side::Board ? form.Button1 : form.Button2)->click();
  if (form.IsBusy()) loop.exec();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (error.isEmpty() && form.StatusText() != QStringLiteral("Done.")) {
    error = QStringLiteral("the conversion ended with the status \"%1\"").arg(form.StatusText());
  }
  return error.isEmpty() ? seconds : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the window program starts.
  velmora::app::ConfigureAllocator();
  QApplication app(argc, argv);
  Options options;
  if (!ParseOptions(argc, argv, options)) return Usage();
  std::error_code status;
  if (!std::filesystem::is_regular_file(options.file, status)) {
    std::fprintf(stderr, "velmora-window-bench: %s: no such file\n", options.file.c_str());
    return 2;
  }

  TVelmoraPCBForm form;
  form.SetQuestionBox([&options](const QString&, const QString&) { return options.junctions; });
  // The window's own runner, with a clock around it on the worker thread.
  std::atomic<double> workerSeconds{0};
  form.SetConversionRunner([&workerSeconds](Side side, const std::string& path,
                                            velmora::app::FlowCallbacks& callbacks) {
    const auto start = std::chrono::steady_clock::now();
    try {
      velmora::app::RunConversion(side, path, callbacks);
    } catch (...) {
      workerSeconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      throw;
    }
    workerSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  PostedCounter posted(&form);
  app.installEventFilter(&posted);
  form.show();
  QApplication::processEvents();

  const std::filesystem::path input(options.file);
  std::vector<double> times;
  for (int run = 1; run <= options.runs; ++run) {
    QTemporaryDir folder;
    if (!folder.isValid()) {
      std::fprintf(stderr, "velmora-window-bench: cannot make a temporary folder\n");
      return 1;
    }
    const std::filesystem::path copy =
        std::filesystem::path(folder.path().toStdString()) / input.filename();
    std::filesystem::copy_file(input, copy, status);
    if (status) {
      std::fprintf(stderr, "velmora-window-bench: %s: %s\n", copy.c_str(),
                   status.message().c_str());
      return 1;
    }
    QString error;
    posted.count = 0;
    const double seconds =
        TimedConversion(form, options.side, QString::fromStdString(copy.string()), error);
    if (seconds < 0) {
      std::fprintf(stderr, "velmora-window-bench: run %d: %s\n", run,
                   error.toLocal8Bit().constData());
      return 1;
    }
    std::printf("run %d %.6f %.6f %d\n", run, seconds, workerSeconds.load(), posted.count);
    std::fflush(stdout);
    times.push_back(seconds);
  }
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  std::printf("best %.6f\nmedian %.6f\n", times.front(), median);
  return 0;
}
