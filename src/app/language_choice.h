#pragma once

#include "session/language.h"

class QTranslator;

// The language the technician chose, kept between runs, and Qt's own words in Russian.
namespace velk::app {

// The language chosen last; Russian until one was chosen. Kept in the user's settings of velk-utility.
session::Language remembered_language();
void remember_language(session::Language language);

// Loads Qt's Russian translations (its standard buttons, file dialogs and input dialogs) from where the
// system or the installed program keeps them; false when they are not there, and Qt stays English.
bool load_qt_russian(QTranslator& translator);

}  // namespace velk::app
