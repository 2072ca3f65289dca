#pragma once

#include <QString>
#include <QStringList>

namespace velk::app {

// "['Fusion', 'Windows']": each key in single quotes, separated by ", ", in square brackets.
QString quoted_style_list(const QStringList& keys);

}  // namespace velk::app
