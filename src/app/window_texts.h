#pragma once

#include <QString>

namespace velk::app {

// The captions of the window's message boxes; the page and the tests rely on these exact texts.
inline const QString ERROR_CAPTION = QStringLiteral("Error");
inline const QString CONFIRMATION_CAPTION = QStringLiteral("Confirmation");
inline const QString CONFIG_UNREADABLE =
    QStringLiteral("Не могу прочитать конфигурационный файл. Возможно он устарел.");

}  // namespace velk::app
