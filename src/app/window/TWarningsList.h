#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace velmora::app {

// The warnings of the last conversion, shown on demand beside the window; it
// does not block the window.
class TWarningsList : public QDialog {
  Q_OBJECT

 public:
  explicit TWarningsList(QWidget* parent);

  void SetWarnings(const QStringList& warnings);
  QStringList Warnings() const;

 private:
  QListWidget* mList;
};

}  // namespace velmora::app
