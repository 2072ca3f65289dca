/*
 * Keeps the interface language as "ru" or "en" in a per-user INI file, and fills a translator
 * owned by the caller with Qt's Russian texts; installing that translator is left to the caller.
 */
#include "app/language_choice.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

namespace velk::app {
namespace {

constexpr const char* LANGUAGE_KEY = "language";

// Reading and writing both go through here, so a stored choice is looked up in the same file it
// went to.
QSettings settings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velk-utility"),
                   QStringLiteral("velk-utility"));
}

QString qt_translations_folder() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
  return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

}  // namespace

session::Language remembered_language() {
  // A missing key reads as an empty string and gives Russian, as does anything but the exact "en".
  return settings().value(QString::fromLatin1(LANGUAGE_KEY)).toString() == QLatin1String("en")
             ? session::Language::english
             : session::Language::russian;
}

void remember_language(session::Language language) {
  settings().setValue(QString::fromLatin1(LANGUAGE_KEY),
                      language == session::Language::english ? QStringLiteral("en") : QStringLiteral("ru"));
}

bool load_qt_russian(QTranslator& translator) {
  // The system's Qt keeps them with its libraries (Debian's qt6-translations-l10n); an installed program
  // on Windows beside itself, where windeployqt put them.
  for (const QString& folder :
       {qt_translations_folder(), QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}) {
    // In each folder qt_ru is tried before qtbase_ru, and the first that loads ends the search.
    if (translator.load(QStringLiteral("qt_ru"), folder) ||
        translator.load(QStringLiteral("qtbase_ru"), folder))
      return true;
  }
  return false;
}

}  // namespace velk::app
