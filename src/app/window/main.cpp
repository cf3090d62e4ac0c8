#include <QApplication>

#include "app/window/TVelmoraPCBForm.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velmora"));
  QApplication::setApplicationDisplayName(velmora::app::TVelmoraPCBForm::kTitle);
  velmora::app::TVelmoraPCBForm VelmoraPCBForm;
  VelmoraPCBForm.show();
  return QApplication::exec();
}
