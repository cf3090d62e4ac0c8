/*
 * Converts conversion texts from bytes to QString, and chosen paths from QString to bytes in
 * QFile's encoding.
 */
#include "app/window/DisplayText.h"

#include <QFile>
#include <QStringDecoder>

namespace velmora::app {

QString ToDisplayText(std::string_view bytes) {
  // Stateless makes a sequence cut off at the end count as an error, instead of being held for a
  // next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToFileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace velmora::app
