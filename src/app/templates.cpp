/*
 * Keeps templates as plain files in one folder, with no index: the file name is the encoded
 * template name, and listing decodes it again. Saving, renaming and deleting all go through
 * template_path, so a bad name fails before any file is touched. File failures in these three
 * reach the caller as TemplateError, with the reason as its detail.
 */
#include "app/templates.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "app/config_file.h"

namespace velk::app {
namespace {

// Counted in UTF-16 units of the name itself, before escaping lengthens it.
constexpr int TEMPLATE_NAME_LIMIT = 100;
const QString TEMPLATE_SUFFIX = QStringLiteral(".txt");

bool template_name_char_kept(QChar c) {
  // What Windows and Linux both refuse in a file name, the escape itself, and control characters.
  static const QString refused = QStringLiteral("<>:\"/\\|?*%");
  return c.unicode() >= 0x20 && c.unicode() != 0x7f && !refused.contains(c);
}

// The refused characters are all ASCII, so each becomes one %XX: "50%/a" gives "50%25%2Fa.txt".
// Both halves of a surrogate pair pass as kept characters and so stay together.
QString template_file_name(const QString& name) {
  QString out;
  for (const QChar c : name) {
    if (template_name_char_kept(c)) {
      out += c;
      continue;
    }
    for (const char byte : QString(c).toUtf8())
      out += QLatin1Char('%') +
             QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
  }
  return out + TEMPLATE_SUFFIX;
}

// Expects a name that ends in the suffix, as the filter in list_templates ensures: it cuts four
// characters, then decodes, so "50%25.txt" gives "50%".
QString template_name_of_file(const QString& file_name) {
  return QString::fromUtf8(
      QByteArray::fromPercentEncoding(file_name.chopped(TEMPLATE_SUFFIX.size()).toUtf8()));
}

QString existing_template(const QString& name) {
  const QString path = template_path(name);
  if (!QFileInfo::exists(path)) throw TemplateError(TemplateError::Kind::missing, name);
  return path;
}

}  // namespace

QString templates_folder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/velk-utility/templates");
}

QString template_path(const QString& name) {
  // A leading dot would hide the file, and trailing spaces or dots vanish on Windows.
  if (name.trimmed().isEmpty() || name.size() > TEMPLATE_NAME_LIMIT || name.startsWith(QLatin1Char('.')) ||
      name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
    throw TemplateError(TemplateError::Kind::bad_name, name);
  return QDir(templates_folder()).filePath(template_file_name(name));
}

std::vector<TemplateEntry> list_templates() {
  std::vector<TemplateEntry> entries;
  const QFileInfoList files =
      QDir(templates_folder()).entryInfoList({QStringLiteral("*") + TEMPLATE_SUFFIX}, QDir::Files);
  for (const QFileInfo& file : files)
    entries.push_back({template_name_of_file(file.fileName()), file.lastModified()});
  QCollator collator;
  // Digits compare as numbers, so "Boiler 2" comes before "Boiler 10".
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(entries.begin(), entries.end(), [&](const TemplateEntry& a, const TemplateEntry& b) {
    return collator.compare(a.name, b.name) < 0;
  });
  return entries;
}

void save_template(const QString& name, const QByteArray& bytes, bool replace) {
  const QString path = template_path(name);
  if (!replace && QFileInfo::exists(path)) throw TemplateError(TemplateError::Kind::exists, name);
  // mkpath also succeeds when the folder already exists, so the first save and later ones take the
  // same way.
  if (!QDir().mkpath(templates_folder()))
    throw TemplateError(TemplateError::Kind::file, QDir::toNativeSeparators(templates_folder()));
  try {
    // FileError is translated below, so that callers have one error type to handle for templates.
    write_file_atomically(path, bytes);
  } catch (const FileError& e) {
    throw TemplateError(TemplateError::Kind::file, QString::fromStdString(e.what()));
  }
}

void rename_template(const QString& from, const QString& to) {
  const QString old_path = existing_template(from);
  const QString new_path = template_path(to);
  // QFile::rename reports a failure when both names are the same. The check comes after
  // existing_template, so renaming a missing template to itself still fails as missing.
  if (old_path == new_path) return;
  // Names that differ only in case are one file on Windows: the rename changes the case then.
  if (QFileInfo::exists(new_path) && QFileInfo(new_path) != QFileInfo(old_path))
    throw TemplateError(TemplateError::Kind::exists, to);
  QFile file(old_path);
  if (!file.rename(new_path)) throw TemplateError(TemplateError::Kind::file, file.errorString());
}

void delete_template(const QString& name) {
  // A missing template is reported as such here, not as a file error from remove.
  QFile file(existing_template(name));
  if (!file.remove()) throw TemplateError(TemplateError::Kind::file, file.errorString());
}

}  // namespace velk::app
