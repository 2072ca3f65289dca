/*
 * Chooses the word table; any language other than English gets Russian.
 */
#include "app/window_words.h"

namespace velk::app {

QString say(Say what, Language language) {
  return language == Language::english ? window_words::english(what) : window_words::russian(what);
}

}  // namespace velk::app
