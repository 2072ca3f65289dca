/*
 * Switches the form's texts between languages by setting object properties. The constructor pairs
 * each English entry with the text the form holds at that moment, so it must run after the form is
 * loaded and before any English text is applied.
 */
#include "app/form_words.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace velk::app {

FormWords::FormWords(QObject& root) {
  if (auto* window = qobject_cast<QWidget*>(&root)) title_ = window->windowTitle();
  for (const FormWord& word : FORM_WORDS_ENGLISH) {
    QObject* object = root.findChild<QObject*>(QString::fromLatin1(word.object));
    // Entries whose object is not below the root are skipped.
    if (object == nullptr) continue;
    texts_.push_back({object, QByteArray(word.property), object->property(word.property).toString(),
                      QString::fromUtf8(word.english)});
  }
}

void FormWords::apply(session::Language language) {
  for (const Text& text : texts_) {
    // The QPointer turns null once its object is deleted.
    if (text.object)
      text.object->setProperty(text.property.constData(),
                               language == session::Language::english ? text.english : text.russian);
  }
}

QString FormWords::title(session::Language language) const {
  return language == session::Language::english ? QString::fromUtf8(FORM_TITLE_ENGLISH) : title_;
}

}  // namespace velk::app
