/*
 * Joins style keys into one bracketed text; each key is quoted before joining, and no keys give
 * "[]".
 */
#include "app/styles.h"

namespace velk::app {

QString quoted_style_list(const QStringList& keys) {
  QStringList quoted;
  quoted.reserve(keys.size());
  for (const QString& key : keys) quoted << QLatin1Char('\'') + key + QLatin1Char('\'');
  return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace velk::app
