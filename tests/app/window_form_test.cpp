/*
 * Checks the main window as built from its form: title, named child objects, the starting state of
 * the device controls and the menu action. The fixtures build the window and wait for its page
 * before each test body, with one simulated controller or with none. Objects are looked up by
 * name, so renaming one in the form breaks these tests. The last test uses no fixture, because
 * there the window's construction itself must fail.
 */
#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

#include "app/window_fixture.h"

namespace velk::app::test {
namespace {

TEST_F(WindowTest, TitleIsTheFormsTitleWithTheVersion) {
  EXPECT_EQ(window->windowTitle().toStdString(), "Утилита настройки Velk v1.0.3");
}

TEST_F(WindowTest, EveryObjectOfTheFormContractIsThereWithItsKind) {
  const std::pair<const char*, const char*> contract[] = {
      {"web_widget", "QWebEngineView"},    {"loadConfigBtn", "QPushButton"}, {"saveConfigBtn", "QPushButton"},
      {"loadFromUsb", "QPushButton"},      {"saveToUsb", "QPushButton"},     {"updatePorts", "QPushButton"},
      {"portSelection", "QComboBox"},      {"progressBar", "QProgressBar"},  {"loadFirmware", "QAction"},
      {"saveConfigFromDevice", "QAction"},
  };
  // The name goes along with each check, as a bare failure in a loop would not tell which object
  // it was.
  for (const auto& [name, kind] : contract) {
    const QObject* object = window->findChild<QObject*>(QString::fromLatin1(name));
    ASSERT_NE(object, nullptr) << name;
    // `inherits` also accepts a subclass, so a widget may be replaced by one derived from the
    // expected kind.
    EXPECT_TRUE(object->inherits(kind)) << name << " is a " << object->metaObject()->className();
  }
  // The accessor and the lookup by name must give the same object, not two views.
  EXPECT_EQ(&window->web_widget(), window->findChild<QWebEngineView*>(QStringLiteral("web_widget")));
}

TEST_F(NoControllerTest, DeviceControlsStartDisabledAndTheProgressBarHidden) {
  EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("loadFromUsb"))->isEnabled());
  EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("saveToUsb"))->isEnabled());
  // `isHidden` reads the widget's own flag, so the result does not depend on whether the window is
  // shown.
  EXPECT_TRUE(window->findChild<QProgressBar*>(QStringLiteral("progressBar"))->isHidden());
  EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("portSelection"))->sizeAdjustPolicy(),
            QComboBox::AdjustToContents);
}

TEST_F(WindowTest, ActionsSurviveTheFormAndSitInTheMenu) {
  auto* action = window->findChild<QAction*>(QStringLiteral("loadFirmware"));
  ASSERT_NE(action, nullptr);
  // The window must own the action, so that it lives as long as the window does.
  EXPECT_EQ(action->parent(), window.get());
  // An action belongs to a menu or toolbar only once it is added there; an empty list would mean
  // the user cannot reach it.
  EXPECT_FALSE(action->associatedObjects().isEmpty());
}

TEST(FormLoading, AMissingFormFailsWithoutEndingTheProgram) {
  FakeDialogs dialogs;
  // The constructor has to report the missing form by an exception that a caller can catch.
  EXPECT_THROW(MainWindow(dialogs, Resources{QStringLiteral("/nonexistent"), QUrl()}), std::exception);
}

}  // namespace
}  // namespace velk::app::test
