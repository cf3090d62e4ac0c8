/*
 * Shows a list of texts in a modeless dialog; the list widget is the only store, so setting texts
 * replaces the old rows and reading them back walks the rows.
 */
#include "app/window/TWarningsList.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace velmora::app {

TWarningsList::TWarningsList(QWidget* parent) : QDialog(parent), mList(new QListWidget(this)) {
  setModal(false);
  setWindowTitle(tr("Warnings"));
  mList->setWordWrap(true);
  mList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close has the reject role, so the button box reports it through rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mList);
  layout->addWidget(buttons);
  resize(640, 320);
}

void TWarningsList::SetWarnings(const QStringList& warnings) {
  mList->clear();
  mList->addItems(warnings);
}

QStringList TWarningsList::Warnings() const {
  QStringList warnings;
  for (int i = 0; i < mList->count(); ++i) warnings.append(mList->item(i)->text());
  return warnings;
}

}  // namespace velmora::app
