#pragma once

#include <QMainWindow>
#include <QString>
#include <stdexcept>

namespace velk::app {

class FormError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads a Designer form whose top level is a main window into `target`: central widget, menu bar,
// status bar, tool bars, docks, actions, object name, title, icon and size. The web view is made here,
// so no designer plugin is needed at run time. Fails with FormError.
void load_form_into(QMainWindow& target, const QString& path);

}  // namespace velk::app
