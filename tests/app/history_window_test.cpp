// The history in the window: the page's view listed, two versions compared, one opened or restored, the
// technician's name, and the versions shared with a remote after a write.
#include <QAction>
#include <QDir>
#include <QProcess>

#include "app/window_fixture.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"
#include "device/history_records.h"

namespace velk::app::test {
namespace {

// The two texts differ by one edit of each kind: HISTORY_WRITTEN renames object 5 from 'Насос' to
// 'Насос котла' and leaves out object 9. Going from the first to the second is therefore one
// object changed and one removed, the numbers the comparison test expects.
const std::string HISTORY_CONFIG = "#Z5=17,'Насос',7,90000\r\n#Z9=2,'Зона',0,0,[],[],[],[],[],[]\r\n";
const std::string HISTORY_WRITTEN = "#Z5=17,'Насос котла',7,90000\r\n";

// A configuration as the window writes it to the controller.
std::string as_written(const std::string& text) {
  // Parsing and printing before encoding gives the serializer's form of the text, so expected
  // bytes do not depend on how the literal above is spelled.
  return text::cp1251_encode(parser::config_dict_to_text(parser::config_dict_from_text(text).document));
}

// Every test starts with one version of SIM001, made from the controller's own configuration.
// History is opened anew for each look, so the waits see what the window has stored meanwhile.
class HistoryWindowTest : public ReadControllerTest {
 protected:
  std::string controller_config() const override { return HISTORY_CONFIG; }
  void SetUp() override {
    ReadControllerTest::SetUp();
    // The first version must be in place before a test acts, because write_changed and version_id
    // count from it.
    ASSERT_TRUE(wait_until([] { return device::open_history().versions("SIM001").size() == 1; }))
        << device::open_history().versions().size();
  }
  // Writes HISTORY_WRITTEN and waits for its version.
  void write_changed() {
    dialogs.yes_no_answers = {false};  // no restart
    window->saveConfig2Device(
        Json::array({parser::config_dict_from_text(HISTORY_WRITTEN).document, Json::array()}));
    // The count must be exactly two, so this helper fits one call per test, on top of the single
    // version from SetUp.
    ASSERT_TRUE(wait_until([] { return device::open_history().versions("SIM001").size() == 2; }));
    // The version can show up while the transfer still runs; a test that went on at once would
    // meet a busy window.
    ASSERT_TRUE(wait_until([&] { return !window->transfer_running(); }));
  }
  // After write_changed, 0 is the write and 1 the first read. An index past the end throws from
  // at().
  std::string version_id(std::size_t newest_first) {
    return device::open_history().versions("SIM001").at(newest_first).id;
  }
  // A missing file reads as empty text, so a comparison fails with a message instead of
  // dereferencing nothing.
  std::string controller_file() {
    const auto bytes = controllers.front()->file(sim::CONFIG_FILE);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
};

TEST_F(HistoryWindowTest, ThePageListsTheControllersVersions) {
  write_changed();
  const Json listed = answer(QStringLiteral("window.handler.listHistory(7)"));
  EXPECT_EQ(listed["serial"], "SIM001");
  EXPECT_TRUE(listed["remote"].is_null());
  // Stops the test here on a wrong count, since the lines below index both entries.
  ASSERT_EQ(listed["versions"].size(), 2u);
  EXPECT_EQ(listed["versions"][0]["action"], "write");
  // HISTORY_WRITTEN holds object 5 alone.
  EXPECT_EQ(listed["versions"][0]["objects"], 1);
  EXPECT_EQ(listed["versions"][1]["action"], "read");
  EXPECT_EQ(listed["versions"][1]["summary"], "first version");
  EXPECT_TRUE(listed["versions"][1]["time"].get<std::string>().ends_with("Z"));
}

TEST_F(HistoryWindowTest, TwoVersionsOrOneAndTheDocumentAreComparedInTheComparisonView) {
  write_changed();
  // The older version goes first, so object 9, absent from the newer one, counts as removed.
  run_js(page(), QStringLiteral("window.handler.compareVersions('%1', '%2')")
                     .arg(QString::fromStdString(version_id(1)), QString::fromStdString(version_id(0))));
  const QString summary =
      QStringLiteral("document.querySelector('[data-testid=compare-summary]').textContent");
  ASSERT_TRUE(wait_until([&] { return !js_text(summary).empty(); }));
  EXPECT_EQ(js_text(summary), "1 объект изменён, 1 удалён");

  run_js(page(), QStringLiteral("window.__doc = window.save_config()[0]; "
                                "window.handler.compareVersionWithDocument('%1', window.__doc)")
                     .arg(QString::fromStdString(version_id(0))));
  // The first comparison's summary is still on the page, so the wait has to look for a text other
  // than that one.
  ASSERT_TRUE(wait_until([&] {
    return js_text(summary) == "Без изменений" || js_text(summary) != "1 объект изменён, 1 удалён";
  }));
}

TEST_F(HistoryWindowTest, AVersionOpensInTheEditorAsThatVersion) {
  write_changed();
  run_js(page(),
         QStringLiteral("window.handler.openVersion('%1')").arg(QString::fromStdString(version_id(1))));
  ASSERT_TRUE(wait_until([&] { return window->document_source().path.starts_with("history:SIM001@"); }));
  settle();
  // The page shows the older configuration with both objects, while the controller still holds the
  // written one.
  EXPECT_EQ(page_document(), parser::config_dict_from_text(HISTORY_CONFIG).document);
  EXPECT_EQ(controller_file(), as_written(HISTORY_WRITTEN)) << "opening changes nothing on the controller";
}

TEST_F(HistoryWindowTest, AVersionIsRestoredToItsControllerOnly) {
  write_changed();
  // Answers are used in the order of the questions: the first agrees to the restore, the second
  // declines the restart.
  dialogs.yes_no_answers = {true, false};  // restore, no restart
  run_js(page(),
         QStringLiteral("window.handler.restoreVersion('%1')").arg(QString::fromStdString(version_id(1))));
  // Compared with the encoded text itself, not with as_written: the version has to come back with
  // the bytes that were read.
  ASSERT_TRUE(wait_until([&] { return controller_file() == text::cp1251_encode(HISTORY_CONFIG); }));
  // A restore is recorded as a version of its own, and becomes the newest.
  ASSERT_TRUE(
      wait_until([] { return device::open_history().versions("SIM001").front().action == "restore"; }));

  // Another controller's version is another site's configuration.
  device::open_history().commit("OTHER", text::cp1251_encode(HISTORY_WRITTEN), history::Action::read,
                                {"t", "t@x"});
  const std::string other = device::open_history().versions("OTHER").front().id;
  // Counted beforehand, so that only a message shown after this call ends the wait.
  const std::size_t messages = dialogs.messages.size();
  run_js(page(), QStringLiteral("window.handler.restoreVersion('%1')").arg(QString::fromStdString(other)));
  ASSERT_TRUE(wait_until([&] { return dialogs.messages.size() > messages; }));
  EXPECT_NE(dialogs.messages.back().text.find("записана с контроллера OTHER, а подключён SIM001"),
            std::string::npos)
      << dialogs.messages.back().text;
  // The refused restore leaves the file of the previous, successful one in place.
  EXPECT_EQ(controller_file(), text::cp1251_encode(HISTORY_CONFIG));
}

TEST_F(HistoryWindowTest, TheTechniciansNameSignsTheNextVersions) {
  // The spaces around the name are there to be trimmed.
  dialogs.text_answers = {QStringLiteral("  Пётр Иванов ")};
  window->findChild<QAction*>(QStringLiteral("technicianName"))->trigger();
  EXPECT_EQ(device::open_history().chosen_name(), "Пётр Иванов");
  // The name has to be chosen before the write; the version from SetUp already exists by then.
  write_changed();
  EXPECT_EQ(device::open_history().versions("SIM001").front().author.name, "Пётр Иванов");
}

// A nonzero exit gives "failed: " and the error output, so callers can tell by the prefix.
std::string git(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("git"), arguments);
  process.waitForFinished(30000);
  if (process.exitCode() == 0) return QString::fromUtf8(process.readAllStandardOutput()).toStdString();
  return "failed: " + QString::fromUtf8(process.readAllStandardError()).toStdString();
}

TEST_F(HistoryWindowTest, AWrittenVersionIsSharedAndTheHeaderSaysSo) {
  const QString remote = QDir(data_home.path()).filePath(QStringLiteral("shared.git"));
  ASSERT_FALSE(git({QStringLiteral("init"), QStringLiteral("--bare"), remote}).starts_with("failed"));
  // Set before the write, so that the new version has somewhere to go.
  device::open_history().set_remote(remote.toStdString());
  write_changed();
  // The ?. and the fallback give empty text while the badge is not drawn, which keeps the polling
  // free of script errors.
  const QString badge =
      QStringLiteral("document.querySelector('[data-testid=sync-badge]')?.dataset.state || ''");
  ASSERT_TRUE(wait_until([&] { return js_text(badge) == "synced"; })) << js_text(badge);
  // Reads the commit subjects from the bare repository itself, so the test does not rest on the
  // badge alone.
  const std::string shared = git({QStringLiteral("--git-dir"), remote, QStringLiteral("log"),
                                  QStringLiteral("--format=%s"), QStringLiteral("main")});
  EXPECT_NE(shared.find("write SIM001: "), std::string::npos) << shared;

  // A remote that is gone: the write is kept and guarded as ever, the header says why the sync failed.
  device::open_history().set_remote(
      QDir(data_home.path()).filePath(QStringLiteral("gone.git")).toStdString());
  // write_changed cannot serve here: it waits for two versions, and this write comes after the
  // second.
  dialogs.yes_no_answers = {false};
  window->saveConfig2Device(
      Json::array({parser::config_dict_from_text(HISTORY_CONFIG).document, Json::array()}));
  ASSERT_TRUE(wait_until([&] { return js_text(badge) == "failed"; })) << js_text(badge);
  EXPECT_EQ(controller_file(), as_written(HISTORY_CONFIG));
  EXPECT_NE(js_text(QStringLiteral("document.querySelector('[data-testid=sync-badge]').title"))
                .find("Историю не удалось синхронизировать"),
            std::string::npos);
}

}  // namespace
}  // namespace velk::app::test
