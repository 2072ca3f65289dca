/*
 * Builds a window from a Designer file and moves its parts into an existing QMainWindow. The
 * loaded form is only a temporary owner: each part is handed to the target in turn, and whatever
 * has not been moved is destroyed with the form on return. Parts are taken only from the form's
 * direct children, so those nested inside other widgets travel with their parents.
 */
#include "app/form_loader.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUiLoader>
#include <QWebEngineView>
#include <memory>

namespace velk::app {
namespace {

class FormLoader : public QUiLoader {
 public:
  using QUiLoader::QUiLoader;

  // QUiLoader calls this for each widget in the form; only the web view is made here, and other
  // classes go to the base loader. The object name must be set by hand, or lookups by name would
  // miss the view.
  QWidget* createWidget(const QString& class_name, QWidget* parent, const QString& name) override {
    if (class_name == QLatin1String("QWebEngineView")) {
      auto* view = new QWebEngineView(parent);
      view->setObjectName(name);
      return view;
    }
    return QUiLoader::createWidget(class_name, parent, name);
  }
};

}  // namespace

void load_form_into(QMainWindow& target, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw FormError("cannot open the form " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  FormLoader loader;
  std::unique_ptr<QWidget> loaded(loader.load(&file));
  if (!loaded)
    throw FormError("cannot load the form " + path.toStdString() + ": " + loader.errorString().toStdString());
  auto* form = qobject_cast<QMainWindow*>(loaded.get());
  if (form == nullptr) throw FormError("the form " + path.toStdString() + " is not a main window");

  // Actions are children of the loaded window and would die with it.
  for (QAction* action : form->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
    action->setParent(&target);
    // Reparenting alone settles ownership; adding the action to the window is what lets its
    // shortcut work there.
    target.addAction(action);
  }
  // menuWidget returns null when there is none, whereas menuBar would create an empty bar.
  if (QWidget* menu = form->menuWidget()) target.setMenuWidget(menu);
  // statusBar creates a bar on demand, so its presence is checked first to avoid giving the target
  // one the form lacks.
  if (form->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) {
    target.setStatusBar(form->statusBar());
  }
  for (QToolBar* bar : form->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Asked before the move, since the form no longer knows the bar's area once the target has it.
    const Qt::ToolBarArea area = form->toolBarArea(bar);
    target.addToolBar(area, bar);
  }
  for (QDockWidget* dock : form->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const Qt::DockWidgetArea area = form->dockWidgetArea(dock);
    target.addDockWidget(area, dock);
  }
  // takeCentralWidget releases the widget from the form, so the target becomes its sole owner.
  if (QWidget* central = form->takeCentralWidget()) target.setCentralWidget(central);
  target.setObjectName(form->objectName());
  target.setWindowTitle(form->windowTitle());
  target.setWindowIcon(form->windowIcon());
  target.resize(form->size());
}

}  // namespace velk::app
