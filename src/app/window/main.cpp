/*
 * Starts the window program: it checks for a display first, then sets up the allocator, Qt and the
 * one form, and runs the event loop.
 */
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/AllocatorSetup.h"
#include "app/window/TVelmoraPCBForm.h"

namespace {

// Without any display Qt aborts with a message about platform plugins; say
// plainly what is missing instead.
bool DisplayMissing(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // An explicit platform, such as "-platform offscreen", may need no display, so the variables
    // are not consulted.
    if (std::strcmp(argv[i], "-platform") == 0) return false;
  }
  // A variable set to an empty text counts as unset.
  return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
         qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
  if (DisplayMissing(argc, argv)) {
    std::fputs(
        "velmora: the window needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
        "use velmora-cli to convert from the command line\n",
        stderr);
    return 1;
  }
  velmora::app::ConfigureAllocator();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velmora"));
  QApplication::setApplicationDisplayName(velmora::app::TVelmoraPCBForm::kTitle);
  // Declared after the application, since widgets need one alive; destruction in reverse order
  // keeps that true on exit.
  velmora::app::TVelmoraPCBForm VelmoraPCBForm;
  VelmoraPCBForm.show();
  return QApplication::exec();
}
