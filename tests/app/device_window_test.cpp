// The window's side of the controller link, end to end: real window and page, real worker and
// transport, simulated controllers.
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/config_file.h"
#include "app/window_fixture.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"
#include "core/text/json_writer.h"
#include "device/backups.h"
#include "device/history_records.h"
#include "device/my_worker.h"

namespace velk::app::test {
namespace {

using Texts = std::vector<std::string>;

const std::string ZONE_AND_PUMP_CONFIG =
    "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0\r\n#Z17=17,'Насос',1,0,0,0,0,0,0,0,0\r\n";

protocol::Bytes bytes_of(std::string_view text) {
  return protocol::Bytes(text.begin(), text.end());
}

class DeviceWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    // The backups taken before each write go to a data folder of the test's own.
    ASSERT_TRUE(data_home.isValid());
    qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
    WindowTest::SetUp();
  }

  std::vector<std::shared_ptr<sim::Controller>> make_controllers() override {
    auto second = simulated_controller(8137, "B-8137");
    auto first = simulated_controller(1155, "A-1155", text::cp1251_encode(ZONE_AND_PUMP_CONFIG));
    first->set_password(std::string("secret"));
    dialogs.text_answers = login_answers();
    return {second, first};
  }
  virtual std::deque<std::optional<QString>> login_answers() { return {QStringLiteral("secret")}; }

  sim::Controller& connected() { return *controllers[1]; }
  QPushButton& button(const char* name) {
    return *window->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  bool buttons_enabled() { return button("loadFromUsb").isEnabled() && button("saveToUsb").isEnabled(); }
  void wait_for_login() {
    ASSERT_TRUE(wait_until([&] { return connected().logged_in(); }));
  }

  // Every failure the worker reports from now on, as the window receives it.
  void record_failures() { record_worker_failures(failures); }

  // A controller that takes requests and never answers; the worker gives up quickly.
  void mute_controller() {
    window->worker().set_transfer_timeout(std::chrono::milliseconds(300));
    sim::Faults faults;
    faults.mute_on = [](const protocol::Message&) { return true; };
    connected().set_faults(faults);
  }

  Texts failures;
  QTemporaryDir data_home;

  // Whether every control that starts a transfer or talks to the controller can be used.
  std::vector<bool> transfer_controls_enabled() {
    std::vector<bool> enabled;
    for (const char* name : {"loadFromUsb", "saveToUsb", "updatePorts"})
      enabled.push_back(button(name).isEnabled());
    enabled.push_back(window->findChild<QComboBox*>(QStringLiteral("portSelection"))->isEnabled());
    for (const char* name : {"loadFirmware", "saveConfigFromDevice", "restoreFromBackup"})
      enabled.push_back(window->findChild<QAction*>(QString::fromLatin1(name))->isEnabled());
    return enabled;
  }

  QString firmware_image() {
    const QString image = file_path(QStringLiteral("NEW.enc"));
    write_file_atomically(image, QByteArray(3000, 'f'));
    return image;
  }

  // Loads the controller's configuration through the load button and waits until the page has it.
  void load_from_controller() {
    ASSERT_TRUE(wait_until([&] { return buttons_enabled(); }));
    button("loadFromUsb").click();
    EXPECT_FALSE(button("loadFromUsb").isEnabled());
    ASSERT_TRUE(
        wait_until([&] { return window->config().has_value() && button("loadFromUsb").isEnabled(); }));
  }
};

TEST_F(DeviceWindowTest, StartUpListsControllersConnectsTheFirstAndLogsIn) {
  const Texts expected_ports = {"Velk controller (simulated)#A-1155", "Velk controller (simulated)#B-8137"};
  Texts ports;
  for (const QString& port : window->all_velk_ports()) ports.push_back(port.toStdString());
  EXPECT_EQ(ports, expected_ports);
  EXPECT_EQ(window->port().toStdString(), expected_ports[0]);

  wait_for_login();
  ASSERT_EQ(dialogs.asked_texts.size(), 1u);
  const AskedText& asked = dialogs.asked_texts[0];
  EXPECT_EQ(asked.title, "Login");
  // The dialog names the controller it is for above its own label.
  EXPECT_EQ(asked.label, "Контроллер: " + expected_ports[0] + "\nService password:");
  EXPECT_EQ(asked.prefill, VELK_DEFAULT_SERVICE_PASSWORD);
  EXPECT_TRUE(asked.masked);
  EXPECT_TRUE(buttons_enabled());
  EXPECT_EQ(connected().texts(), Texts{"GETALLSTATES?"});
  EXPECT_TRUE(controllers[0]->texts().empty());
}

TEST_F(DeviceWindowTest, RefreshingThePortsReconnectsTheFirstController) {
  wait_for_login();
  dialogs.text_answers = {QStringLiteral("secret")};
  window->findChild<QPushButton*>(QStringLiteral("updatePorts"))->click();
  // Clearing the list queues a connection too; it reads the port when it runs, which may already be
  // the new first entry, so the controller may be connected (and the login asked) once or twice.
  ASSERT_TRUE(wait_until([&] { return dialogs.asked_texts.size() >= 2; }));
  ASSERT_TRUE(wait_until([&] { return connected().texts().size() >= 2; }));
  EXPECT_TRUE(controllers[0]->texts().empty());
}

class DeniedLoginTest : public DeviceWindowTest {
 protected:
  std::deque<std::optional<QString>> login_answers() override {
    return {QStringLiteral("wrong"), QStringLiteral("secret")};
  }
};

TEST_F(DeniedLoginTest, ADeniedLoginAsksAgain) {
  wait_for_login();
  EXPECT_EQ(dialogs.asked_texts.size(), 2u);
}

class CancelledLoginTest : public DeviceWindowTest {
 protected:
  std::deque<std::optional<QString>> login_answers() override { return {}; }
};

TEST_F(CancelledLoginTest, ACancelledLoginSendsNothingAndThePollGoesOn) {
  ASSERT_TRUE(wait_until([&] { return dialogs.asked_texts.size() == 1; }));
  window->time();
  ASSERT_TRUE(wait_until([&] { return connected().texts().size() == 2; }));
  EXPECT_FALSE(connected().logged_in());
  for (const std::string& request : connected().requests())
    EXPECT_EQ(request.find("USBPASS"), std::string::npos);
}

TEST_F(DeviceWindowTest, ALoadFillsThePageAndItsStatesReachTheStateMap) {
  wait_for_login();
  load_from_controller();
  EXPECT_EQ(*window->config(), parser::config_dict_from_text(ZONE_AND_PUMP_CONFIG).document);
  // The load asks for the states at once; the controller answers for both of its objects.
  ASSERT_TRUE(wait_until([&] { return window->state().contains("2") && window->state().contains("17"); }));
  EXPECT_TRUE(window->state()["17"].is_object());
}

TEST_F(DeviceWindowTest, ASaveWritesTheDocumentSendsItsCommandsAndOffersARestart) {
  wait_for_login();
  load_from_controller();
  const Json document = parser::config_dict_from_text("#Z2=2,'Склад',0,0,[],[],[],[],[],[],0\r\n").document;
  window->saveConfig2Device(
      Json::array({document, Json::array({Json::array({5, "RunScenario", Json::object()})})}));
  EXPECT_FALSE(button("saveToUsb").isEnabled());
  ASSERT_TRUE(wait_until([&] { return connected().reboots() == 1; }));
  const QByteArray expected = config_file_bytes(document);
  EXPECT_EQ(connected().file(sim::CONFIG_FILE), protocol::Bytes(expected.begin(), expected.end()));
  EXPECT_TRUE(button("saveToUsb").isEnabled());
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].caption, "Confirmation");
  EXPECT_EQ(dialogs.questions[0].text, "Настройки сохранены. Перезагрузить устройство?");
  const Texts texts = connected().texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "#Y5=1"), texts.end());
}

// Someone edits the controller (its own web interface, another technician) after the page read it: the
// page's write stops, shows what changed there and asks; it is not asked when nothing changed.
TEST_F(DeviceWindowTest, AWriteOverChangesMadeOnTheControllerSinceTheReadAsksFirst) {
  wait_for_login();
  load_from_controller();
  record_failures();
  const std::string theirs =
      "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0\r\n#Z17=17,'Насос 2',1,0,0,0,0,0,0,0,0\r\n";
  connected().put_file(sim::CONFIG_FILE, bytes_of(text::cp1251_encode(theirs)));
  const Json mine = parser::config_dict_from_text("#Z2=2,'Склад',0,0,[],[],[],[],[],[],0\r\n").document;
  const Json save = Json::array({mine, Json::array({Json::array({5, "RunScenario", Json::object()})})});
  dialogs.yes_no_answers = {false, false};  // no restarts

  window->saveConfig2Device(save);  // "Отмена"
  ASSERT_TRUE(wait_until([&] { return dialogs.overwrite_questions.size() == 1 && buttons_enabled(); }));
  EXPECT_EQ(connected().file(sim::CONFIG_FILE), bytes_of(text::cp1251_encode(theirs)));
  EXPECT_NE(dialogs.overwrite_questions[0].text.find("A-1155"), std::string::npos);
  ASSERT_TRUE(wait_until([&] {
    return js_text(
               QStringLiteral("(document.querySelector('[data-testid=compare-summary]') || {}).textContent "
                              "|| ''")) == "1 объект изменён";
  }));
  ASSERT_FALSE(failures.empty());
  EXPECT_EQ(failures.back(),
            "SAVE TO DEVICE: конфигурация в контроллере изменилась после чтения; ничего не записано");
  Texts texts = connected().texts();
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "#Y5=1"), texts.end());

  dialogs.overwrite_answers = {true};  // "Записать поверх": the page's document and its commands go out
  window->saveConfig2Device(save);
  ASSERT_TRUE(wait_until([&] { return dialogs.questions.size() == 1; }));
  EXPECT_EQ(dialogs.overwrite_questions.size(), 2u);
  const QByteArray written = config_file_bytes(mine);
  EXPECT_EQ(connected().file(sim::CONFIG_FILE), protocol::Bytes(written.begin(), written.end()));
  ASSERT_TRUE(wait_until([&] {
    texts = connected().texts();
    return std::find(texts.begin(), texts.end(), "#Y5=1") != texts.end();
  }));

  // The controller holds what the page wrote: the next write is not held up.
  const Json next = parser::config_dict_from_text("#Z2=2,'Склад 2',0,0,[],[],[],[],[],[],0\r\n").document;
  window->saveConfig2Device(Json::array({next, Json::array()}));
  ASSERT_TRUE(wait_until([&] { return dialogs.questions.size() == 2; }));
  EXPECT_EQ(dialogs.overwrite_questions.size(), 2u);
  const QByteArray written_next = config_file_bytes(next);
  EXPECT_EQ(connected().file(sim::CONFIG_FILE), protocol::Bytes(written_next.begin(), written_next.end()));
}

// The page's Apply sends object lines only, and is guarded the same way: the controller's file is read
// first and compared with the one the page's document came from.
TEST_F(DeviceWindowTest, AnApplyOverChangesMadeOnTheControllerSinceTheReadAsksFirst) {
  wait_for_login();
  load_from_controller();
  js_text(
      QStringLiteral("window.objects_applied = (sent) => { window.__answers = (window.__answers || [])"
                     ".concat([sent]); }; ''"));
  const auto answers = [&] { return js_text(QStringLiteral("JSON.stringify(window.__answers || [])")); };
  const auto apply_pump_named = [&](const std::string& name) {
    Json pump = parser::config_dict_from_text(ZONE_AND_PUMP_CONFIG).document["pumps"][0];
    pump["name"] = name;
    const QString script = QStringLiteral("handler.applyObjects([], [{type: 'pumps', value: %1}], 7); ''")
                               .arg(QString::fromStdString(text::to_page_json(pump)));
    js_text(script);
  };
  const auto sent = [&](const std::string& name) {
    for (const std::string& text : connected().texts())
      if (text.find(name) != std::string::npos) return true;
    return false;
  };

  // Unchanged since the read: the lines go at once, and the file is read again after them.
  apply_pump_named("Pump 3");
  ASSERT_TRUE(wait_until([&] { return answers() == "[true]" && sent("Pump 3") && buttons_enabled(); }));
  EXPECT_TRUE(dialogs.overwrite_questions.empty());
  // The controller's file after the Apply is what the next write is compared with: no question.
  dialogs.yes_no_answers = {false};
  const Json mine = parser::config_dict_from_text("#Z2=2,'Склад',0,0,[],[],[],[],[],[],0\r\n").document;
  window->saveConfig2Device(Json::array({mine, Json::array()}));
  ASSERT_TRUE(wait_until([&] { return dialogs.questions.size() == 1; }));
  EXPECT_TRUE(dialogs.overwrite_questions.empty());
  ASSERT_TRUE(wait_until([&] { return buttons_enabled(); }));

  // Changed by someone else since: the compare view and the question; "Отмена" sends nothing.
  const std::string theirs =
      "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0\r\n#Z17=17,'Pump 2',1,0,0,0,0,0,0,0,0\r\n";
  connected().put_file(sim::CONFIG_FILE, bytes_of(text::cp1251_encode(theirs)));
  apply_pump_named("Pump 4");
  ASSERT_TRUE(wait_until([&] { return answers() == "[true,false]" && buttons_enabled(); }));
  ASSERT_EQ(dialogs.overwrite_questions.size(), 1u);
  EXPECT_NE(dialogs.overwrite_questions[0].text.find("A-1155"), std::string::npos);
  EXPECT_FALSE(sent("Pump 4"));
  EXPECT_EQ(connected().file(sim::CONFIG_FILE), bytes_of(text::cp1251_encode(theirs)));
  const std::string journal = js_text(QStringLiteral(
      "Array.from(document.querySelectorAll('.log-lines li .log-text'), e => e.textContent).join('|')"));
  EXPECT_NE(journal.find("CHANGE OBJECTS: не отправлено; конфигурация в контроллере не изменена"),
            std::string::npos)
      << journal;

  // "Записать поверх": the lines go.
  dialogs.overwrite_answers = {true};
  apply_pump_named("Pump 5");
  ASSERT_TRUE(
      wait_until([&] { return answers() == "[true,false,true]" && sent("Pump 5") && buttons_enabled(); }));
  EXPECT_EQ(dialogs.overwrite_questions.size(), 2u);
}

// The read before an Apply meets a controller that refuses, falls silent or goes away: the page is told
// nothing went, nothing is sent, and the failure is shown.
TEST_F(DeviceWindowTest, AnApplyWhoseReadFailsSendsNothingAndSaysSo) {
  wait_for_login();
  load_from_controller();
  window->worker().set_transfer_timeout(std::chrono::milliseconds(300));
  js_text(
      QStringLiteral("window.objects_applied = (sent) => { window.__answers = (window.__answers || [])"
                     ".concat([sent]); }; ''"));
  const auto answers = [&] { return js_text(QStringLiteral("(window.__answers || []).length")); };
  const auto refused = [](sim::MessageTest kind) {
    return [kind](const protocol::Message& m) {
      return static_cast<std::uint8_t>(kind(m) ? protocol::FileError::DENIED : 0);
    };
  };
  const auto is_open = [](const protocol::Message& m) { return m.is<protocol::FileOpen>(); };
  const auto is_read = [](const protocol::Message& m) { return m.is<protocol::FileRead>(); };
  struct Case {
    const char* what;
    sim::Faults faults;
  };
  Case cases[4];
  cases[0].what = "the open refused";
  cases[0].faults.error_code = refused(is_open);
  cases[1].what = "a read refused";
  cases[1].faults.error_code = refused(is_read);
  cases[2].what = "silence";
  cases[2].faults.mute_on = is_read;
  cases[3].what = "unplugged";
  cases[3].faults.unplug_on = is_read;
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    connected().set_faults(c.faults);
    Json pump = parser::config_dict_from_text(ZONE_AND_PUMP_CONFIG).document["pumps"][0];
    pump["name"] = "Pump " + std::to_string(n);
    js_text(QStringLiteral("handler.applyObjects([], [{type: 'pumps', value: %1}], 7); ''")
                .arg(QString::fromStdString(text::to_page_json(pump))));
    ASSERT_TRUE(wait_until([&] { return answers() == std::to_string(n) && !window->transfer_running(); }))
        << c.what;
    EXPECT_EQ(js_text(QStringLiteral("String(window.__answers.at(-1))")), "false") << c.what;
    ASSERT_EQ(dialogs.messages.size(), static_cast<std::size_t>(n)) << c.what;
    EXPECT_EQ(dialogs.messages.back().caption, "Error") << c.what;
    EXPECT_TRUE(dialogs.messages.back().text.starts_with("LOAD FROM DEVICE: "))
        << dialogs.messages.back().text;
    for (const std::string& text : connected().texts())
      EXPECT_EQ(text.find("Pump"), std::string::npos) << c.what << ": " << text;
    connected().set_faults({});
    connected().plug_in();
  }
}

TEST_F(DeviceWindowTest, TheJournalNamesTheControllerOfEachReadAndWrite) {
  const auto events = [&] {
    return text::read_json(
               js_text(QStringLiteral("JSON.stringify(Array.from(document.querySelectorAll('.log-lines "
                                      "li:not(.log-error) .log-text'), e => e.textContent))")))
        .get<Texts>();
  };
  const auto logged = [&](const std::string& line) {
    const Texts now = events();
    return std::find(now.begin(), now.end(), line) != now.end();
  };
  wait_for_login();
  load_from_controller();
  ASSERT_TRUE(wait_until([&] { return logged("Прочитано из контроллера A-1155"); }));
  dialogs.yes_no_answers = {true};
  window->saveConfig2Device(Json::array({*window->config(), Json::array()}));
  ASSERT_TRUE(wait_until([&] { return logged("Перезагрузка контроллера A-1155"); }));
  const Texts all = events();
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& line) {
    return line.starts_with("Записано в контроллер A-1155 и проверено чтением, байт: ");
  }));
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& line) {
    return line.starts_with("резервная копия конфигурации: ");
  })) << all.size();
}

TEST_F(DeviceWindowTest, APageErrorInsteadOfADocumentSavesNothing) {
  wait_for_login();
  window->saveConfig2Device(Json("Ошибка в объекте 2"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Error");
  EXPECT_TRUE(button("saveToUsb").isEnabled());
}

TEST_F(DeviceWindowTest, FirmwareReplacesTheImagesShowsProgressAndRestarts) {
  wait_for_login();
  connected().put_file("0:OLD.enc", bytes_of("old image"));
  connected().put_file("0:B.ENC", bytes_of("kept"));
  const QString image = file_path(QStringLiteral("NEW.enc"));
  QByteArray content(10000, '\0');
  for (int i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  write_file_atomically(image, content);
  dialogs.firmware_answers = {image};

  window->findChild<QAction*>(QStringLiteral("loadFirmware"))->trigger();
  auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progressBar"));
  ASSERT_TRUE(wait_until([&] { return !dialogs.messages.empty(); }));
  EXPECT_EQ(dialogs.messages[0].text, "Устройство перепрошито. Перезагружается.");
  EXPECT_EQ(progress->maximum(), 10000);
  EXPECT_TRUE(progress->isHidden());
  EXPECT_EQ(connected().file("0:NEW.enc"), protocol::Bytes(content.begin(), content.end()));
  EXPECT_FALSE(connected().file("0:OLD.enc").has_value());
  EXPECT_TRUE(connected().file("0:B.ENC").has_value());
  EXPECT_TRUE(connected().file(sim::CONFIG_FILE).has_value());
  ASSERT_TRUE(wait_until([&] { return connected().reboots() == 1; }));
}

TEST_F(DeviceWindowTest, TheControllersConfigurationIsSavedToAFileByteForByte) {
  wait_for_login();
  // 0x98 has no character: the page drops it, the file keeps it.
  std::string raw = text::cp1251_encode(ZONE_AND_PUMP_CONFIG) + "\x98";
  connected().put_file(sim::CONFIG_FILE, bytes_of(raw));
  const QString path = file_path(QStringLiteral("from-controller.txt"));
  dialogs.save_answers = {path};
  window->findChild<QAction*>(QStringLiteral("saveConfigFromDevice"))->trigger();
  ASSERT_TRUE(wait_until([&] { return !dialogs.messages.empty(); }));
  EXPECT_EQ(read_bytes(path), raw);
  EXPECT_EQ(dialogs.messages[0].text, "Настройки сохранены в файл " + path.toStdString());
  // The dialog proposes the controller's serial number and the day.
  const QString serial = window->port().section(QLatin1Char('#'), 1);
  ASSERT_EQ(dialogs.proposed_names.size(), 1u);
  EXPECT_EQ(dialogs.proposed_names[0],
            (serial + QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + ".txt")
                .toStdString());
  EXPECT_FALSE(serial.isEmpty());
  EXPECT_TRUE(window->config().has_value());
}

TEST_F(DeviceWindowTest, ALoadThatFailsWritesNoFile) {
  wait_for_login();
  record_failures();
  mute_controller();
  dialogs.save_answers = {file_path(QStringLiteral("never.txt"))};
  window->findChild<QAction*>(QStringLiteral("saveConfigFromDevice"))->trigger();
  ASSERT_TRUE(wait_until([&] { return !failures.empty(); }));
  pump_events(100);
  EXPECT_EQ(dialogs.save_questions, 0);
  EXPECT_FALSE(QFile::exists(file_path(QStringLiteral("never.txt"))));
}

TEST_F(DeviceWindowTest, AControllerThatStopsAnsweringGivesTheButtonsBack) {
  wait_for_login();
  record_failures();
  mute_controller();
  button("loadFromUsb").click();
  ASSERT_TRUE(wait_until([&] { return button("loadFromUsb").isEnabled(); }));
  ASSERT_FALSE(failures.empty());
  EXPECT_FALSE(window->config().has_value());
}

TEST_F(DeviceWindowTest, ClosingDuringASaveAsksFirst) {
  wait_for_login();
  load_from_controller();
  mute_controller();
  window->worker().set_transfer_timeout(std::chrono::minutes(10));
  window->show();
  window->saveConfig2Device(
      Json::array({parser::config_dict_from_text(ZONE_AND_PUMP_CONFIG).document, Json::array()}));
  ASSERT_TRUE(wait_until([&] { return window->worker().transfer_mode() == device::SAVE_TO; }));
  dialogs.yes_no_answers = {false};
  window->close();
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].caption, "Confirmation");
  dialogs.yes_no_answers = {true};
  window->close();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(DeviceWindowTest, EveryTransferDisablesTheControlsUntilItIsCancelled) {
  const std::vector<std::pair<const char*, std::function<void()>>> kinds = {
      {"load", [&] { button("loadFromUsb").click(); }},
      {"save",
       [&] {
         window->saveConfig2Device(
             Json::array({parser::config_dict_from_text(ZONE_AND_PUMP_CONFIG).document, Json::array()}));
       }},
      {"firmware",
       [&] {
         dialogs.firmware_answers = {firmware_image()};
         window->findChild<QAction*>(QStringLiteral("loadFirmware"))->trigger();
       }},
      {"save to file",
       [&] {
         dialogs.save_answers = {file_path(QStringLiteral("never.txt"))};
         window->findChild<QAction*>(QStringLiteral("saveConfigFromDevice"))->trigger();
       }},
  };
  wait_for_login();
  load_from_controller();
  record_failures();
  auto* cancel = &button("cancelTransfer");
  EXPECT_TRUE(cancel->isHidden());
  EXPECT_EQ(transfer_controls_enabled(), std::vector<bool>(7, true));
  for (const auto& [name, start] : kinds) {
    mute_controller();
    window->worker().set_transfer_timeout(std::chrono::minutes(10));
    dialogs.messages.clear();
    failures.clear();
    start();
    ASSERT_TRUE(wait_until([&] { return window->worker().transfer_running(); })) << name;
    EXPECT_EQ(transfer_controls_enabled(), std::vector<bool>(7, false)) << name;
    EXPECT_FALSE(cancel->isHidden()) << name;

    // A second transfer cannot be started, not even by calling the window's handlers. The running one's
    // first request may still be on its way when the worker says it runs.
    pump_events(100);
    const std::size_t requests = connected().requests().size();
    window->loadFromUsbClicked();
    window->onLoadFirmware();
    window->save_config_from_device();
    window->time();
    // The page's bridge refuses too, before the worker hears of it.
    run_js(page(), QStringLiteral("window.handler.sendCommand([5, 'RunScenario', {}])"));
    pump_events(100);
    EXPECT_EQ(connected().requests().size(), requests) << name;
    const Texts log = page_log();
    EXPECT_NE(
        std::find(log.begin(), log.end(),
                  "SEND COMMAND: идёт передача файла; команда не отправлена, повторите её после передачи"),
        log.end())
        << name;

    cancel->click();
    ASSERT_TRUE(wait_until([&] { return !dialogs.messages.empty(); })) << name;
    EXPECT_EQ(dialogs.messages[0].caption, "Error") << name;
    EXPECT_NE(dialogs.messages[0].text.find("передача отменена"), std::string::npos)
        << dialogs.messages[0].text;
    EXPECT_EQ(failures, Texts{dialogs.messages[0].text}) << name;
    EXPECT_EQ(transfer_controls_enabled(), std::vector<bool>(7, true)) << name;
    EXPECT_TRUE(cancel->isHidden()) << name;
    EXPECT_FALSE(window->worker().transfer_running()) << name;
    connected().plug_in();  // answers again
    connected().set_faults({});
  }
  EXPECT_FALSE(QFile::exists(file_path(QStringLiteral("never.txt"))));
}

TEST_F(DeviceWindowTest, ARefusedSaveIsShownInAnErrorBoxAndTheButtonsComeBack) {
  wait_for_login();
  load_from_controller();
  record_failures();
  sim::Faults faults;
  faults.error_code = [](const protocol::Message& m) {
    return static_cast<std::uint8_t>(m.is<protocol::FileWrite>() ? protocol::FileError::DENIED : 0);
  };
  connected().set_faults(faults);
  window->saveConfig2Device(Json::array({parser::config_dict_from_text(ZONE_AND_PUMP_CONFIG).document,
                                         Json::array({Json::array({5, "RunScenario", Json::object()})})}));
  // The box and the test's own record of the failure come from two deliveries of the same signal.
  ASSERT_TRUE(wait_until([&] { return !dialogs.messages.empty() && !failures.empty(); }));
  const ShownMessage& shown = dialogs.messages[0];
  EXPECT_EQ(shown.caption, "Error");
  EXPECT_TRUE(
      shown.text.starts_with("SAVE TO DEVICE: контроллер отказал при записи 0:config.txt: DENIED; файл "
                             "конфигурации в контроллере неполный; резервная копия: "))
      << shown.text;
  EXPECT_TRUE(shown.text.ends_with("; запишите конфигурацию снова")) << shown.text;
  EXPECT_EQ(failures.front(), shown.text);
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_TRUE(buttons_enabled());
  // The commands that came with the save are not sent into a broken configuration.
  pump_events(100);
  const Texts texts = connected().texts();
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "#Y5=1"), texts.end());
}

// A restore shows what it would change before anything is written, and afterwards the editor holds what
// the controller holds: a later write does not undo it.
TEST_F(DeviceWindowTest, ABackupIsShownComparedAndWrittenBackAndTheEditorFollows) {
  wait_for_login();
  load_from_controller();
  const QByteArray original = QByteArray::fromStdString(text::cp1251_encode(ZONE_AND_PUMP_CONFIG));
  window->saveConfig2Device(Json::array(
      {parser::config_dict_from_text("#Z2=2,'Склад',0,0,[],[],[],[],[],[],0\r\n").document, Json::array()}));
  ASSERT_TRUE(wait_until([&] { return dialogs.questions.size() == 1; }));
  ASSERT_NE(connected().file(sim::CONFIG_FILE), protocol::Bytes(original.begin(), original.end()));

  // Looked at, then left: nothing is written. The history lists the write and, before it, the read; the
  // write's version is kept once the transfer is over.
  ASSERT_TRUE(wait_until([] { return device::open_history().versions("A-1155").size() == 2; }));
  dialogs.item_answers = {1};
  dialogs.yes_no_answers = {false};
  window->findChild<QAction*>(QStringLiteral("restoreFromBackup"))->trigger();
  ASSERT_TRUE(wait_until([&] { return dialogs.offered_items.size() == 1; }));
  ASSERT_EQ(dialogs.offered_items[0].size(), 2);
  EXPECT_NE(dialogs.offered_items[0][0].indexOf(QStringLiteral(" — запись — ")), -1);
  const std::string item = dialogs.offered_items[0][1].toStdString();
  // When, what it was kept at, its version and author, what changed, what it holds.
  EXPECT_NE(item.find(" — чтение — "), std::string::npos) << item;
  EXPECT_NE(item.find(": first version — объектов: 2"), std::string::npos) << item;
  ASSERT_TRUE(wait_until([&] { return dialogs.questions.size() == 2; }));
  EXPECT_TRUE(dialogs.questions[1].text.starts_with("Записать в контроллер A-1155 резервную копию "))
      << dialogs.questions[1].text;
  EXPECT_EQ(js_text(QStringLiteral("document.querySelector('[data-testid=compare-summary]').textContent")),
            "1 объект изменён, 1 добавлен");
  pump_events(100);
  EXPECT_NE(connected().file(sim::CONFIG_FILE), protocol::Bytes(original.begin(), original.end()));

  dialogs.item_answers = {1};
  dialogs.yes_no_answers = {true, false};  // restore, no restart
  window->findChild<QAction*>(QStringLiteral("restoreFromBackup"))->trigger();
  ASSERT_TRUE(wait_until([&] { return dialogs.questions.size() == 4 && !window->transfer_running(); }));
  EXPECT_EQ(dialogs.questions[3].text, "Настройки сохранены. Перезагрузить устройство?");
  EXPECT_EQ(connected().file(sim::CONFIG_FILE), protocol::Bytes(original.begin(), original.end()));
  settle();
  EXPECT_EQ(page_document(), parser::config_dict_from_text(ZONE_AND_PUMP_CONFIG).document);
  EXPECT_EQ(js_text(QStringLiteral("document.querySelector('[data-testid=changed-count]').textContent")),
            "Без изменений");
  EXPECT_EQ(window->document_source().serial, "A-1155");
  // Not a failure: the journal's line for it is no error.
  const std::string errors =
      js_text(QStringLiteral("Array.from(document.querySelectorAll('.log-lines li.log-error .log-text'), e "
                             "=> e.textContent).join('|')"));
  EXPECT_EQ(errors.find("RESTORE"), std::string::npos) << errors;
  // The restore is a version of its own, the newest; what it replaced was the write's version already.
  ASSERT_TRUE(wait_until([] { return device::open_history().versions("A-1155").size() == 3; }));
  dialogs.item_answers = {};
  window->findChild<QAction*>(QStringLiteral("restoreFromBackup"))->trigger();
  ASSERT_TRUE(wait_until([&] { return dialogs.offered_items.size() == 3; }));
  ASSERT_EQ(dialogs.offered_items[2].size(), 3);
  EXPECT_NE(dialogs.offered_items[2][0].indexOf(QStringLiteral(" — восстановление — ")), -1);
}

// Without a history (nothing read or written since the backups were taken) the backup files are the list.
TEST_F(DeviceWindowTest, WithoutAHistoryTheBackupFilesAreListed) {
  wait_for_login();
  const QByteArray kept = QByteArray::fromStdString(text::cp1251_encode(ZONE_AND_PUMP_CONFIG));
  device::write_backup(QStringLiteral("A-1155"), kept, device::BackupReason::write);
  window->findChild<QAction*>(QStringLiteral("restoreFromBackup"))->trigger();
  ASSERT_TRUE(wait_until([&] { return dialogs.offered_items.size() == 1; }));
  ASSERT_EQ(dialogs.offered_items[0].size(), 1);
  const std::string item = dialogs.offered_items[0][0].toStdString();
  EXPECT_NE(item.find(" — перед записью — A-1155 — объектов: 2 — " + std::to_string(kept.size()) + " байт"),
            std::string::npos)
      << item;
}

}  // namespace
}  // namespace velk::app::test
