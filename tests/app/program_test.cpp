// The program as a technician starts it: banner, log file, window with its page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/gui_helpers.h"

namespace velk::app::test {
namespace {

TEST(Program, StartsWithTheBannerAndWritesItsLogInTheWorkingFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString log_path = QDir(folder.path()).filePath(QStringLiteral("q5t_utility.log"));
  // The log already holds a line before the start, so the check further down can tell a file begun
  // anew from one that was appended to.
  QFile stale(log_path);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("stale line of an earlier run\n");
  stale.close();

  QProcess program;
  program.setWorkingDirectory(folder.path());
  program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  program.start(QStringLiteral(VELK_UTILITY_PATH), {});
  ASSERT_TRUE(program.waitForStarted());
  // The outcome is kept and asserted only after kill() and waitForFinished(), because a failed
  // ASSERT returns from the test at once and would skip both.
  const bool styles_logged =
      wait_until([&] { return read_text(log_path).contains(QStringLiteral("Available styles: ")); });
  QByteArray out;
  // Output arrives in pieces of any size, so they are gathered until the banner's 25 bytes are
  // there, 24 characters and the line end. The result of the wait is ignored: the comparison below
  // fails on short output and prints what came.
  wait_until([&] {
    out += program.readAllStandardOutput();
    return out.size() >= 25;
  });
  program.kill();
  program.waitForFinished();
  ASSERT_TRUE(styles_logged);
  EXPECT_TRUE(out.startsWith("Velk utility version 0.0\n")) << out.toStdString();

  const QString log = read_text(log_path);
  EXPECT_FALSE(log.contains(QStringLiteral("stale line")));
  // MultilineOption lets ^ and $ match at line ends inside the log, so one whole line has to fit
  // the pattern, wherever it stands.
  const QRegularExpression line_format(
      QStringLiteral(
          R"(^main\.cpp\[LINE:\d+\] INFO     \[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3}\] Currently used style: Q\w+Style$)"),
      QRegularExpression::MultilineOption);
  EXPECT_TRUE(line_format.match(log).hasMatch()) << log.toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(\] Available styles: \['\w+'(, '\w+')*\]$)"),
                                 QRegularExpression::MultilineOption)
                  .match(log)
                  .hasMatch())
      << log.toStdString();
}

TEST(Program, ConnectsTheSimulatedControllerItIsGiven) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString config_path = QDir(folder.path()).filePath(QStringLiteral("controller.txt"));
  ASSERT_TRUE(write_bytes(config_path, "#Z17=17,'Pump',1,0,0,0,0,0,0,0,0\r\n"));

  QProcess program;
  program.setWorkingDirectory(folder.path());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The value joins three parts with colons, the last being the path of the file just written. It
  // is added to a copy of this process's environment, so the other variables still reach the
  // program.
  environment.insert(QStringLiteral("VELK_SIMULATOR"), QStringLiteral("1155:BLACKBOX:") + config_path);
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(VELK_UTILITY_PATH), {});
  ASSERT_TRUE(program.waitForStarted());
  const QString log_path = QDir(folder.path()).filePath(QStringLiteral("q5t_utility.log"));
  // The port is listed, the controller connected and asked for its states, which it answers.
  const bool answered = wait_until([&] { return read_text(log_path).contains(QStringLiteral(">> #Y17$")); });
  program.kill();
  program.waitForFinished();
  const QString log = read_text(log_path);
  ASSERT_TRUE(answered) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("#BLACKBOX"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("GETALLSTATES?"))) << log.toStdString();
}

}  // namespace
}  // namespace velk::app::test
