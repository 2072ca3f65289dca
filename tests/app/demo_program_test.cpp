// velk-utility --demo as a newcomer starts it: one simulated controller, connected, reporting states.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "app/gui_helpers.h"
#include "bundle/support_bundle.h"

namespace velk::app::test {
namespace {

// Runs the built utility as a separate process with --demo in a temporary folder and judges it by
// the log it writes there. Both tests wait for a simulated state line to appear, kill the program,
// then read the log again for the checks. The first uses the demo's own controller and a log left
// by an earlier run; the second hands over a support bundle whose configuration and states must be
// served instead.
TEST(DemoProgram, ListsConnectsAndPollsTheDemoControllerAndKeepsThePreviousLog) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString log_path = QDir(folder.path()).filePath(QStringLiteral("q5t_utility.log"));
  ASSERT_TRUE(write_bytes(log_path, "line of the previous run\n"));

  QProcess program;
  program.setWorkingDirectory(folder.path());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The demo needs nothing from the environment: a simulator setting there must not count.
  environment.remove(QStringLiteral("VELK_SIMULATOR"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(VELK_UTILITY_PATH), {QStringLiteral("--demo")});
  ASSERT_TRUE(program.waitForStarted());
  // Heating circuits of the example answer the state request of the connection.
  const bool answered = wait_until([&] { return read_text(log_path).contains(QStringLiteral(">> #Y")); });
  program.kill();
  program.waitForFinished();
  // Read after the process has ended, so the log no longer grows. The wait's result is checked
  // only now, so a timeout still stops the program and the failure prints the log.
  const QString log = read_text(log_path);
  ASSERT_TRUE(answered) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("#DEMO"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("GETALLSTATES?"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("previous run")));
  EXPECT_EQ(read_text(log_path + QStringLiteral(".1")), QStringLiteral("line of the previous run\n"));
}

TEST(DemoProgram, ABundleGivenToTheDemoIsTheSitesController) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  bundle::BundleInputs site;
  site.serial = "SITE-0042";
  site.configuration = "#Z5=17,'Насос',7,90000\r\n";
  // A state for pump 5 of the configuration above; the same line has to come back in the log after
  // ">> ".
  site.state_lines = {"#Y5$1$1$0$0$0$0$0$0$0"};
  const std::string zip = bundle::support_bundle_zip(bundle::support_bundle_files(site), 0);
  ASSERT_TRUE(write_bytes(QDir(folder.path()).filePath(QStringLiteral("site.zip")), zip));

  QProcess program;
  program.setWorkingDirectory(folder.path());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("VELK_SIMULATOR"));
  program.setProcessEnvironment(environment);
  // The bundle's name is relative and is found through the working directory set above.
  program.start(QStringLiteral(VELK_UTILITY_PATH), {QStringLiteral("--demo"), QStringLiteral("site.zip")});
  ASSERT_TRUE(program.waitForStarted());
  const QString log_path = QDir(folder.path()).filePath(QStringLiteral("q5t_utility.log"));
  const bool answered =
      wait_until([&] { return read_text(log_path).contains(QStringLiteral(">> #Y5$1$1$0$0$0$0$0$0$0")); });
  program.kill();
  program.waitForFinished();
  const QString log = read_text(log_path);
  ASSERT_TRUE(answered) << log.toStdString();
  // The serial comes from the bundle, where the plain demo logs #DEMO.
  EXPECT_TRUE(log.contains(QStringLiteral("#SITE-0042"))) << log.toStdString();
}

}  // namespace
}  // namespace velk::app::test
