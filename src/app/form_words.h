#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <vector>

#include "session/language.h"

class QObject;

namespace velk::app {

// The texts of the window's form (button captions, group titles, menus, actions, tooltips) in the chosen
// language. The form holds them in Russian; the English ones are kept in form_words_en.cpp, by object name.
class FormWords {
 public:
  // Remembers the Russian texts of the form's objects below `root` that have English ones.
  explicit FormWords(QObject& root);

  void apply(session::Language language);
  // The form's window title in that language, without the program's version.
  QString title(session::Language language) const;

 private:
  struct Text {
    QPointer<QObject> object;
    QByteArray property;
    QString russian;
    QString english;
  };
  std::vector<Text> texts_;
  QString title_;
};

// One English text of the form: the object's name, the property and the text.
struct FormWord {
  const char* object;
  const char* property;
  const char* english;
};
extern const std::vector<FormWord> FORM_WORDS_ENGLISH;
// The form's window title in English.
extern const char* const FORM_TITLE_ENGLISH;

}  // namespace velk::app
