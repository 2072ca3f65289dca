/*
 * Carries configuration data between files on disk and the program's text. Reading and writing
 * deal in raw bytes and turn Qt's errors into FileError, while the three conversions below them
 * only translate between those bytes and text and touch no file.
 */
#include "app/config_file.h"

#include <QFile>
#include <QSaveFile>

#include "core/parser/config_document.h"
#include "core/text/cp1251.h"

namespace velk::app {

QByteArray read_whole_file(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw FileError(file.errorString().toStdString());
  QByteArray bytes = file.readAll();
  // readAll has no way to report an error of its own and returns what it got, so without this
  // check a partial read would pass for the whole file.
  if (file.error() != QFileDevice::NoError) throw FileError(file.errorString().toStdString());
  return bytes;
}

void write_file_atomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw FileError(file.errorString().toStdString());
  if (file.write(bytes) != bytes.size()) {
    // Copied first, because cancelWriting replaces the error string with its own.
    const std::string why = file.errorString().toStdString();
    file.cancelWriting();
    throw FileError(why);
  }
  // The bytes sit in a temporary file until commit renames it over the target; leaving earlier
  // discards them.
  if (!file.commit()) throw FileError(file.errorString().toStdString());
}

std::string config_text_of_file(const QByteArray& bytes) {
  return text::decode_config_file(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::string controller_file_text(const QByteArray& bytes) {
  return text::cp1251_decode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                             text::UndefinedByte::drop);
}

QByteArray config_file_bytes(const Json& document) {
  const std::string bytes = text::cp1251_encode(parser::config_dict_to_text(document));
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace velk::app
