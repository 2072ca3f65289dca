// The GUI suite's entry: a real application object on the offscreen platform, with the web engine's
// sandbox off (tests run as root in CI; the program itself keeps the sandbox).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

namespace {

void set_default(const char* name, const char* value) {
  if (!qEnvironmentVariableIsSet(name)) qputenv(name, value);
}

bool only_listing(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display and no application.
  if (only_listing(argc, argv)) return RUN_ALL_TESTS();

  set_default("QT_QPA_PLATFORM", "offscreen");
  set_default("QTWEBENGINE_DISABLE_SANDBOX", "1");
  set_default("QT_LOGGING_RULES", "qt.webenginecontext.info=false");
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
  set_default("QT_QUICK_BACKEND", "software");
#endif
  // The window remembers the technician's language in the user's settings: the tests keep theirs apart.
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
  // And records trends in the user's data folder.
  QTemporaryDir data;
  if (!qEnvironmentVariableIsSet("XDG_DATA_HOME")) qputenv("XDG_DATA_HOME", data.path().toUtf8());
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
