#pragma once

#include <QString>

namespace velk::app {

// The captions of the window's message boxes, the same in every language: the page and the tests rely on
// these exact texts.
inline const QString ERROR_CAPTION = QStringLiteral("Error");
inline const QString CONFIRMATION_CAPTION = QStringLiteral("Confirmation");
// Behind the form's window title in every language.
inline const QString PROGRAM_VERSION_SUFFIX = QStringLiteral(" v1.0.3");

}  // namespace velk::app
