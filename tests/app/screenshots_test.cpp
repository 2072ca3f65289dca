// Pictures of the window's own questions for a look by eye, in both languages: the restore list, the
// empty-write question, the firmware question and the editor's menu; the papers (the customer report as
// PDF and the support bundle's listing); and the Trends view of the living
// demo after a few minutes (VELK_DEMO_SECONDS, 180 by default). Not a check; run by hand:
//   VELK_SCREENSHOTS=DIR build/dev/tests/velk_app_tests --gtest_also_run_disabled_tests
//   --gtest_filter='*Screenshots*'
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <memory>
#include <stdexcept>

#include "app/config_file.h"
#include "app/demo_mode.h"
#include "app/window_fixture.h"
#include "core/text/cp1251.h"
#include "device/backups.h"

namespace velk::app::test {
namespace {

// The real dialogs, each pictured once it shows and then answered as the picture's name says.
class PictureDialogs : public QtDialogs {
 public:
  explicit PictureDialogs(QString folder) : folder_(std::move(folder)) {}

  // The pictures of the next dialogs, in order: a name and whether the dialog is answered yes.
  std::deque<std::pair<QString, bool>> next;
  // Only the prefix of the file names. It does not switch the window, so a test has to change both
  // together or the pictures are filed under the wrong language.
  QString language = QStringLiteral("ru");

  // In each override that shows a real dialog, picture() comes first: it only arms a timer, which
  // then fires while the dialog called next is open.
  bool ask_yes_no(QWidget* parent, const QString& caption, const QString& text,
                  bool yes_by_default) override {
    picture();
    return QtDialogs::ask_yes_no(parent, caption, text, yes_by_default);
  }
  std::optional<int> choose_item(QWidget* parent, const QString& title, const QString& label,
                                 const QStringList& items) override {
    picture();
    return QtDialogs::choose_item(parent, title, label, items);
  }
  void show_message(QWidget* parent, const QString& caption, const QString& text) override {
    picture();
    QtDialogs::show_message(parent, caption, text);
  }
  // Answered without a dialog, so the login at start-up takes no entry from `next`.
  std::optional<QString> ask_text(QWidget*, const QString&, const QString&, const QString&, bool) override {
    return QStringLiteral("any");
  }
  QString open_firmware_name(QWidget*) override { return firmware; }
  std::optional<bool> confirm_listing(QWidget* parent, const Listing& listing) override {
    picture();
    return QtDialogs::confirm_listing(parent, listing);
  }
  // Papers go to the pictures' folder, named by language: ru-report.pdf, en-support.zip.
  QString save_file_name_as(QWidget*, const QString& proposed_name, const QString&) override {
    // Keeps what stands before the first hyphen and after the last dot: with language "ru",
    // "report-7.pdf" becomes "ru-report.pdf". A proposed name without a hyphen would keep its
    // extension twice, as in "ru-report.pdf.pdf".
    return QDir(folder_).filePath(language + QStringLiteral("-") +
                                  proposed_name.section(QLatin1Char('-'), 0, 0) + QStringLiteral(".") +
                                  proposed_name.section(QLatin1Char('.'), -1));
  }

  QString firmware;

 private:
  // Takes the entry for the coming dialog off the queue and leaves the grab and the answer to a
  // timer. The queue is therefore empty as soon as the last dialog is asked for, about 400 ms
  // before its picture is saved. Callers that wait for an empty queue have to allow for that.
  void picture() {
    // A dialog nobody planned for is closed without a picture, otherwise the run would wait for a
    // person to answer it.
    if (next.empty()) {
      QTimer::singleShot(300, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
      });
      return;
    }
    // A copy, not a reference, since pop_front() destroys the entry on the next line.
    auto [name, yes] = next.front();
    next.pop_front();
    const QString path =
        QDir(folder_).filePath(language + QStringLiteral("-") + name + QStringLiteral(".png"));
    // The delay gives the dialog time to open and paint. The lambda owns its path and answer
    // because picture() has returned by the time it runs.
    QTimer::singleShot(400, [path, yes = yes] {
      QWidget* w = QApplication::activeModalWidget();
      if (w == nullptr) return;
      w->grab().save(path);
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        // Buttons are found by role, as their labels change with the language and their order with
        // the platform. A box with nothing but an OK button has only an accepting role, so it is
        // clicked for yes.
        for (QAbstractButton* button : box->buttons()) {
          const QMessageBox::ButtonRole role = box->buttonRole(button);
          if ((yes && (role == QMessageBox::YesRole || role == QMessageBox::AcceptRole)) ||
              (!yes && (role == QMessageBox::NoRole || role == QMessageBox::RejectRole))) {
            button->click();
            return;
          }
        }
      }
      // Reached by dialogs that are not message boxes, such as the restore list, and by a message
      // box without a button of the wanted role.
      if (auto* dialog = qobject_cast<QDialog*>(w)) yes ? dialog->accept() : dialog->reject();
    });
  }

  QString folder_;
};

// The demo's window with its configuration read, pictures answered by `dialogs`.
struct DemoWindow {
  // Keeps a reference to `dialogs` in the window, so the caller's object has to outlive this one.
  // The data home is redirected before the window is built, so that data paths looked up from then
  // on lie in the temporary folder.
  DemoWindow(PictureDialogs& dialogs, QSize size) {
    qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
    QFile example(QStringLiteral(VELK_EXAMPLES "/config.txt"));
    // An exception, because the ASSERT macros return from the function they stand in and cannot be
    // used in a constructor.
    if (!example.open(QIODevice::ReadOnly)) throw std::runtime_error("no example configuration");
    backend = demo_backend(example.readAll().toStdString());
    window = std::make_unique<MainWindow>(dialogs, test_resources(), backend.get());
    window->resize(size);
    window->show();
  }
  // Connected, the page's bridge up and the configuration read.
  bool ready() {
    // The steps build on each other: the read needs a logged-in controller and the page's handler
    // to receive it. The first wait that times out ends the method with false, which the tests
    // assert on.
    QWebEnginePage& page = *window->web_widget().page();
    if (!wait_until([&] { return window->link() == Link::logged_in; })) return false;
    if (!wait_until([&] { return run_js_text(page, QStringLiteral("String(!!window.handler)")) == "true"; }))
      return false;
    window->findChild<QPushButton*>(QStringLiteral("loadFromUsb"))->click();
    // Both conditions are needed, since a configuration being present does not by itself say that
    // the transfer has ended.
    return wait_until([&] { return window->config().has_value() && !window->transfer_running(); });
  }

  // The page's language switch, clicked when the window speaks the other language (the last run's choice
  // is kept).
  bool speak(session::Language language) {
    if (window->language() == language) return true;
    run_js(*window->web_widget().page(),
           QStringLiteral("document.querySelector('[data-testid=lang]').click(); 0"));
    // The click is handled in the page and the window learns of it later, so the new language is
    // waited for.
    return wait_until([&] { return window->language() == language; });
  }

  // Members are destroyed in reverse order: the window goes first, then the backend it points to,
  // then the folder. Keep this order when adding members.
  QTemporaryDir data_home;
  std::unique_ptr<device::HidBackend> backend;
  std::unique_ptr<MainWindow> window;
};

// Walks one window per language through its questions, each answered so that the controller's
// configuration stays as it was for the next picture. The DISABLED_ prefix keeps it out of
// ordinary runs. The backups are written once, before the loop, and serve both languages.
TEST(Screenshots, DISABLED_TheWindowsQuestions) {
  const QString folder = qEnvironmentVariable("VELK_SCREENSHOTS", QStringLiteral("window-screenshots"));
  QDir().mkpath(folder);
  QTemporaryDir data_home;
  qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
  const std::string config =
      "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0\r\n#Z17=17,'Насос',1,0,0,0,0,0,0,0,0\r\n";
  device::write_backup(QStringLiteral("A-1155"), QByteArray("\r\n#Z2=\r\n"), device::BackupReason::firmware);
  const std::string older = "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0\r\n";
  // Encoded in cp1251 like the controller's own file. It lacks the #Z17 line of `config`, so the
  // two differ by one object.
  device::write_backup(QStringLiteral("A-1155"), QByteArray::fromStdString(text::cp1251_encode(older)),
                       device::BackupReason::restore);
  for (const QString& language : {QStringLiteral("ru"), QStringLiteral("en")}) {
    PictureDialogs dialogs(folder);
    dialogs.language = language;
    dialogs.firmware = QDir(data_home.path()).filePath(QStringLiteral("fw_2_4.enc"));
    write_file_atomically(dialogs.firmware, QByteArray(3000, 'f'));
    // Dialogs, controllers and backend are declared before the window, which uses them and is
    // therefore destroyed first.
    std::vector<std::shared_ptr<sim::Controller>> controllers = {
        simulated_controller(1155, "A-1155", text::cp1251_encode(config))};
    device::SimulatedBackend backend(controllers);
    MainWindow window(dialogs, test_resources(), &backend);
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(wait_until([&] { return window.link() == Link::logged_in; }));
    ASSERT_TRUE(wait_until([&] {
      return run_js_text(*window.web_widget().page(), QStringLiteral("String(!!window.handler)")) == "true";
    }));
    // The control is a toggle, so it is clicked in the English pass only; the Russian pass relies
    // on the window starting in Russian.
    if (language == QLatin1String("en")) {
      run_js(*window.web_widget().page(),
             QStringLiteral("document.querySelector('[data-testid=lang]').click(); 0"));
      ASSERT_TRUE(wait_until([&] { return window.language() == session::Language::english; }));
    }
    window.findChild<QPushButton*>(QStringLiteral("loadFromUsb"))->click();
    ASSERT_TRUE(wait_until([&] { return window.config().has_value() && !window.transfer_running(); }));

    // The restore list, then the question after the comparison (answered no).
    dialogs.next = {{QStringLiteral("restore-list"), true}, {QStringLiteral("restore-question"), false}};
    window.findChild<QAction*>(QStringLiteral("restoreFromBackup"))->trigger();
    ASSERT_TRUE(wait_until([&] { return dialogs.next.empty() && !window.transfer_running(); }));
    pump_events(300);
    // The window itself this time, not a dialog: the comparison is still on the page after the
    // restore was declined.
    window.grab().save(QDir(folder).filePath(language + QStringLiteral("-restore-comparison.png")));

    // An empty document on its way to the controller.
    run_js(*window.web_widget().page(), QStringLiteral("window.load_config({counters: {}})"));
    dialogs.next = {{QStringLiteral("empty-write-question"), false}};
    window.findChild<QPushButton*>(QStringLiteral("saveToUsb"))->click();
    ASSERT_TRUE(wait_until([&] { return dialogs.next.empty(); }));
    // Longer than the 400 ms of picture(), so the dialog is pictured and answered before the next
    // step begins.
    pump_events(600);

    // A firmware image, and a file that is none.
    dialogs.next = {{QStringLiteral("firmware-question"), false}};
    window.findChild<QAction*>(QStringLiteral("loadFirmware"))->trigger();
    pump_events(600);
    // The same action now gets a file that is not named .enc, which leads to a refusal message in
    // place of the question.
    dialogs.firmware = QDir(data_home.path()).filePath(QStringLiteral("config.txt"));
    write_file_atomically(dialogs.firmware, QByteArray::fromStdString(text::cp1251_encode(config)));
    dialogs.next = {{QStringLiteral("firmware-refused"), true}};
    window.findChild<QAction*>(QStringLiteral("loadFirmware"))->trigger();
    pump_events(600);

    // The editor's menu over the page.
    QTimer::singleShot(300, [&] {
      // A menu is a popup and not a modal widget, so picture() could not find it. This timer is
      // armed before the menu is requested for the same reason as there: it has to fire while the
      // menu is open.
      if (QWidget* menu = QApplication::activePopupWidget()) {
        menu->grab().save(QDir(folder).filePath(language + QStringLiteral("-editor-menu.png")));
        menu->close();
      }
    });
    emit window.web_widget().customContextMenuRequested(QPoint(200, 200));
    pump_events(200);
  }
}

// The demo's customer report as PDF (ru-report.pdf, en-report.pdf: pdftoppm makes pictures of them) and the
// support bundle's listing.
TEST(Screenshots, DISABLED_ThePapersOfTheDemo) {
  const QString folder = qEnvironmentVariable("VELK_SCREENSHOTS", QStringLiteral("window-screenshots"));
  QDir().mkpath(folder);
  PictureDialogs dialogs(folder);
  DemoWindow demo(dialogs, QSize(1200, 800));
  ASSERT_TRUE(demo.ready());
  MainWindow& window = *demo.window;
  pump_events(3000);
  for (const QString& language : {QStringLiteral("ru"), QStringLiteral("en")}) {
    dialogs.language = language;
    // The window's language decides what the papers say and `dialogs.language` what they are
    // called, so both are set before either paper is made.
    ASSERT_TRUE(demo.speak(language == QLatin1String("en") ? session::Language::english
                                                           : session::Language::russian));
    const QString report = QDir(folder).filePath(language + QStringLiteral("-report.pdf"));
    // A report left by an earlier run would end the wait below at once. The path has to equal the
    // one save_file_name_as() builds.
    QFile::remove(report);
    window.findChild<QAction*>(QStringLiteral("customerReport"))->trigger();
    ASSERT_TRUE(wait_until([&] { return QFile::exists(report); }, 60000));
    dialogs.next = {{QStringLiteral("support-listing"), true}};
    window.findChild<QAction*>(QStringLiteral("saveSupportBundle"))->trigger();
    ASSERT_TRUE(wait_until([&] { return dialogs.next.empty(); }));
    pump_events(600);
  }
}

TEST(Screenshots, DISABLED_TheTrendsOfTheLivingDemo) {
  const QString folder = qEnvironmentVariable("VELK_SCREENSHOTS", QStringLiteral("window-screenshots"));
  QDir().mkpath(folder);
  PictureDialogs dialogs(folder);
  DemoWindow demo(dialogs, QSize(1400, 950));
  ASSERT_TRUE(demo.ready());
  MainWindow& window = *demo.window;
  QWebEnginePage& page = *window.web_widget().page();

  // The view open, polling every 2 s; then temperatures, the boiler's modulation and a pump or two.
  run_js(page, QStringLiteral("document.querySelector('[data-testid=trends-button]').click(); 0"));
  // At least four series to pick from show that the view has been filled.
  ASSERT_TRUE(wait_until([&] {
    return run_js_text(page, QStringLiteral(
                                 "String(document.querySelectorAll('.trends-pick').length > 3)")) == "true";
  }));
  // Setting a value from a script fires no event, so the change is announced by hand; it bubbles
  // to reach listeners on enclosing elements too.
  run_js(page, QStringLiteral("const s = document.querySelector('[data-testid=poll]'); s.value = '2'; "
                              "s.dispatchEvent(new Event('change', {bubbles: true})); 0"));
  // A variable that is set but is no number reads as 0, and the test then goes on without
  // gathering any history.
  const int seconds = qEnvironmentVariableIsSet("VELK_DEMO_SECONDS")
                          ? qEnvironmentVariableIntValue("VELK_DEMO_SECONDS")
                          : 180;
  pump_events(seconds * 1000);
  // Picks at most seven series by their visible text: five with a unit of °C or %, two with a
  // running or flame flag. The patterns hold both languages because the page may be in either at
  // this point.
  run_js(page, QStringLiteral(R"(
    const picks = [...document.querySelectorAll('.trends-pick')];
    const measured = picks.filter(b => /°C|%/.test(b.innerText)).slice(0, 5);
    const flags = picks.filter(b => /Работает|Running|Пламя|Flame/.test(b.innerText)).slice(0, 2);
    [...measured, ...flags].forEach(b => b.click()); 0)"));
  pump_events(3000);
  for (const QString& language : {QStringLiteral("ru"), QStringLiteral("en")}) {
    ASSERT_TRUE(demo.speak(language == QLatin1String("en") ? session::Language::english
                                                           : session::Language::russian));
    for (const QSize size : {QSize(1024, 700), QSize(1400, 950)}) {
      window.resize(size);
      pump_events(1500);
      // Gives names such as "ru-1024x700-demo-trends.png". The size is the one asked for, even if
      // the window manager grants another.
      window.grab().save(QDir(folder).filePath(
          QStringLiteral("%1-%2x%3-demo-trends.png").arg(language).arg(size.width()).arg(size.height())));
    }
  }
}

}  // namespace
}  // namespace velk::app::test
