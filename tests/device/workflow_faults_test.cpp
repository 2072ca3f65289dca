// Every controller workflow against a simulated controller that fails at every one of its requests in
// every way a controller can: it refuses, acts and falls silent, is pulled out, confirms nothing, or the
// technician cancels. Whatever happens, the workflow ends in bounded time, never reports success after a
// failure, says the controller is unchanged only when it is, and leaves the page's document and the
// guard's baseline as a technician may rely on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/parser/config_document.h"
#include "core/protocol/file_codes.h"
#include "core/protocol/messages.h"
#include "core/text/cp1251.h"
#include "device/backups.h"
#include "device/my_worker.h"
#include "device/session_runner.h"
#include "device/simulated_backend.h"
#include "device/worker_thread.h"
#include "session/failure_words.h"
#include "sim/controller.h"

namespace velk::device::workflow_faults {
namespace {

using session::Outcome;
using session::Question;
using std::chrono::milliseconds;

const std::string SERIAL = "M";
const std::string CONFIG =
    "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0\r\n#Z17=17,'Насос',1,0,0,0,0,0,0,0,0\r\n";
const std::string NEW_CONFIG = "#Z2=2,'Склад',0,0,[],[],[],[],[],[],0\r\n";
const std::string THEIRS = "#Z2=2,'Их правка',0,0,[103],[],[],[],[],[],0\r\n";
const std::string BACKUP = "#Z2=2,'Из копии',0,0,[],[],[],[],[],[],0\r\n";

std::string cp1251(const std::string& text) {
  return text::cp1251_encode(text);
}

Json document_of(const std::string& text) {
  return parser::config_dict_from_text(text).document;
}

// The page and the dialogs as a technician would use them: documents are shown, questions answered.
struct FakePage : WorkflowView {
  std::optional<Json> doc;   // the page's document
  std::optional<Json> base;  // what its changes are counted from
  std::optional<Json> offered;
  std::deque<bool> answers;  // a missing answer is a yes
  std::vector<Question> asked;
  std::vector<session::Failure> failures;  // the journal's
  std::vector<session::Failure> boxes;     // those shown in an "Error" box too
  std::vector<bool> applied;
  std::vector<QByteArray> saved_to_disk;
  int shown = 0;
  int comparisons = 0;
  int copy_sources = 0;
  int written = 0;
  int installed = 0;
  int unreadable = 0;

  void show_document(const Json& document, const session::DocumentSource&) override {
    doc = base = document;
    ++shown;
  }
  void show_comparison(const Json&, session::Comparison, const Json&) override { ++comparisons; }
  void show_copy_source(const Json&, const std::string&) override { ++copy_sources; }
  bool ask(const session::effect::Ask& ask) override {
    asked.push_back(ask.question);
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void answer_apply(bool sent) override { applied.push_back(sent); }
  void report(const session::Failure& failure, bool in_box) override {
    failures.push_back(failure);
    if (in_box) boxes.push_back(failure);
  }
  void note(const session::effect::Note&) override {}
  void save_to_disk(const QByteArray& bytes, const std::string&) override { saved_to_disk.push_back(bytes); }
  void document_written() override {
    base = offered;
    ++written;
  }
  void source_changed(const session::DocumentSource&) override {}
  void config_unreadable(const std::string&) override { ++unreadable; }
  void firmware_confirmed() override { ++installed; }
  void session_changed() override {}
};

// What a fault does to the n-th counted request of a workflow.
enum class Fault { refused, lost, unplugged, cancelled, empty_writes };

const char* name_of(Fault fault) {
  switch (fault) {
    case Fault::refused:
      return "refused";
    case Fault::lost:
      return "acted, then silent";
    case Fault::unplugged:
      return "unplugged";
    case Fault::cancelled:
      return "cancelled";
    case Fault::empty_writes:
      return "confirms nothing";
  }
  return "";
}

// The requests a workflow makes: file requests and object lines, not the state requests around them.
bool counted(const protocol::Message& m) {
  const auto* text = m.as<protocol::TextMessage>();
  return text == nullptr || text->text.starts_with("#Z");
}

// One controller, the worker on its job thread, the session runner and the page.
struct Rig {
  Rig() : controller(make()), backend({controller}), worker(&backend) {
    qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
    worker.set_transfer_timeout(milliseconds(250));
    worker.set_port_source([] { return QString::fromStdString("Velk#" + SERIAL); });
    worker.moveToThread(&thread);
    thread.start();
    runner = std::make_unique<SessionRunner>(thread, worker, page);
    thread.put_job(&MyWorker::connect2Device, &worker);
    runner->run(session::event::ControllerChosen{SERIAL});
    runner->run(session::event::ControllerConnected{SERIAL});
    wait([&] { return !controller->texts().empty(); });
  }
  ~Rig() {
    thread.stop_now();
    thread.wait();
  }

  static std::shared_ptr<sim::Controller> make() {
    sim::Identity identity;
    identity.vendor_id = 1155;
    identity.serial_number = SERIAL;
    auto made = std::make_shared<sim::Controller>(identity, cp1251(CONFIG));
    made->put_file("0:OLD.enc", {1, 2, 3});
    return made;
  }

  // Turns the event loop until `done` holds; false when the bound passed.
  bool wait(const std::function<bool()>& done, milliseconds bound = milliseconds(10000)) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > bound.count()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (cancel_wanted.exchange(false)) runner->run(session::event::CancelRequested{});
    }
    return true;
  }
  bool idle() { return runner->session().idle() && !worker.transfer_running(); }
  // Waits until nothing is under way, then lets whatever is still on its way arrive.
  bool settled() {
    if (!wait([&] { return idle(); })) return false;
    wait([] { return false; }, milliseconds(30));
    return idle();
  }

  void read_document() {
    runner->run(session::event::ReadRequested{});
    ASSERT_TRUE(wait([&] { return page.shown > 0 && idle(); }));
  }
  void write(const std::string& text) {
    page.doc = page.offered = document_of(text);
    runner->run(session::event::WriteRequested{cp1251(text)});
  }
  std::optional<std::string> config() const {
    const auto file = controller->file(sim::CONFIG_FILE);
    if (!file) return std::nullopt;
    return std::string(file->begin(), file->end());
  }

  // Breaks the controller at the n-th counted request from now on.
  void break_at(std::size_t n, Fault fault) {
    auto seen = std::make_shared<std::atomic<std::size_t>>(0);
    const auto nth = [seen, n](const protocol::Message& m) { return counted(m) && ++*seen == n; };
    sim::Faults faults;
    switch (fault) {
      case Fault::refused:
        faults.error_code = [nth](const protocol::Message& m) {
          return static_cast<std::uint8_t>(nth(m) ? protocol::FileError::DENIED : 0);
        };
        break;
      case Fault::lost:
        faults.lose_answer_on = nth;
        break;
      case Fault::unplugged:
        faults.unplug_on = nth;
        break;
      case Fault::cancelled:
        faults.lose_answer_on = [nth, this](const protocol::Message& m) {
          if (!nth(m)) return false;
          cancel_wanted = true;
          return true;
        };
        break;
      case Fault::empty_writes: {
        // Every request passes here before a write is kept: from the n-th on, no byte is.
        auto from = std::make_shared<std::atomic<bool>>(false);
        faults.error_code = [nth, from](const protocol::Message& m) {
          if (nth(m)) *from = true;
          return std::uint8_t{0};
        };
        faults.write_accepts = [from](const protocol::Message&) -> std::size_t { return *from ? 0 : 1000; };
        break;
      }
    }
    controller->set_faults(faults);
  }
  // Counts the workflow's requests from now on, without breaking anything.
  void count_requests() {
    counter = std::make_shared<std::vector<std::string>>();
    sim::Faults faults;
    faults.error_code = [c = counter](const protocol::Message& m) {
      if (counted(m)) c->push_back(m.to_string());
      return std::uint8_t{0};
    };
    controller->set_faults(faults);
  }

  QTemporaryDir data_home;
  QTemporaryDir files;
  std::shared_ptr<sim::Controller> controller;
  SimulatedBackend backend;
  MyWorker worker;
  WorkerThread thread;
  FakePage page;
  std::unique_ptr<SessionRunner> runner;
  std::atomic<bool> cancel_wanted = false;
  std::shared_ptr<std::vector<std::string>> counter;
};

// A workflow: how it is made ready, how it starts, and whether it reached its result.
struct Workflow {
  const char* name;
  std::function<void(Rig&)> prepare;
  std::function<void(Rig&)> start;
  std::function<bool(Rig&)> succeeded;
  bool changes_controller;
};

std::vector<Workflow> workflows() {
  const auto image = [](Rig& rig) {
    const QString path = QDir(rig.files.path()).filePath(QStringLiteral("NEW.enc"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(100, 'f'));
    return path.toStdString();
  };
  return {
      {"read", [](Rig&) {}, [](Rig& r) { r.runner->run(session::event::ReadRequested{}); },
       [](Rig& r) { return r.page.shown == 1; }, false},
      {"compare", [](Rig& r) { r.read_document(); },
       [](Rig& r) { r.runner->run(session::event::CompareRequested{*r.page.doc}); },
       [](Rig& r) { return r.page.comparisons == 1; }, false},
      {"save to disk", [](Rig&) {}, [](Rig& r) { r.runner->run(session::event::SaveToDiskRequested{}); },
       [](Rig& r) { return r.page.saved_to_disk.size() == 1; }, false},
      {"guarded save", [](Rig& r) { r.read_document(); },
       [](Rig& r) {
         r.page.answers = {false};  // no restart
         r.write(NEW_CONFIG);
       },
       [](Rig& r) { return r.page.written == 1; }, true},
      {"save over",
       [](Rig& r) {
         r.read_document();
         const std::string theirs = cp1251(THEIRS);
         r.controller->put_file(sim::CONFIG_FILE, protocol::Bytes(theirs.begin(), theirs.end()));
       },
       [](Rig& r) {
         r.page.answers = {true, false};  // write over, no restart
         r.write(NEW_CONFIG);
       },
       [](Rig& r) { return r.page.written == 1; }, true},
      {"apply", [](Rig& r) { r.read_document(); },
       [](Rig& r) {
         session::Objects objects;
         Json zone = (*r.page.doc)["guard_zones"][0];
         zone["name"] = "Склад";
         objects.changes = Json::array({Json{{"type", "guard_zones"}, {"value", zone}}});
         objects.counter = 4097;
         r.runner->run(session::event::ApplyRequested{objects});
       },
       [](Rig& r) { return r.page.applied == std::vector<bool>{true}; }, true},
      {"restore",
       [](Rig& r) {
         r.read_document();
         write_backup(QString::fromStdString(SERIAL), QByteArray::fromStdString(cp1251(BACKUP)),
                      BackupReason::write);
       },
       [](Rig& r) {
         r.page.answers = {true, false};  // restore, no restart
         r.runner->run(session::event::RestoreRequested{cp1251(BACKUP), "backup"});
       },
       [](Rig& r) { return r.page.shown == 2; }, true},
      {"firmware", [](Rig&) {},
       [image](Rig& r) {
         r.runner->run(session::event::FirmwareRequested{image(r), "NEW.enc", 100, {}});
       },
       [](Rig& r) { return r.page.installed == 1; }, true},
  };
}

class WorkflowFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QCoreApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "workflow_faults";
      static char* argv[] = {name, nullptr};
      app_ = new QCoreApplication(argc, argv);
    }
  }
  static QCoreApplication* app_;
};
QCoreApplication* WorkflowFaults::app_ = nullptr;

// Without a fault every workflow reaches its result: the matrix below breaks what works.
TEST_F(WorkflowFaults, EveryWorkflowWorksOnAControllerThatBehaves) {
  for (const Workflow& workflow : workflows()) {
    Rig rig;
    workflow.prepare(rig);
    rig.count_requests();
    workflow.start(rig);
    ASSERT_TRUE(rig.settled()) << workflow.name;
    EXPECT_TRUE(workflow.succeeded(rig)) << workflow.name;
    EXPECT_TRUE(rig.page.boxes.empty())
        << workflow.name << ": " << session::failure_text(rig.page.boxes.front(), session::Language::english);
    EXPECT_GT(rig.counter->size(), 2u) << workflow.name;
  }
}

TEST_F(WorkflowFaults, AFailureAtAnyRequestEndsTheWorkflowHonestly) {
  int cases = 0;
  for (const Workflow& workflow : workflows()) {
    // The requests of an undisturbed run, to break each in turn.
    std::vector<std::string> requests;
    {
      Rig rig;
      workflow.prepare(rig);
      rig.count_requests();
      workflow.start(rig);
      ASSERT_TRUE(rig.settled()) << workflow.name;
      requests = *rig.counter;
    }
    for (std::size_t n = 1; n <= requests.size(); ++n) {
      const std::string& request = requests[n - 1];
      for (const Fault fault :
           {Fault::refused, Fault::lost, Fault::unplugged, Fault::cancelled, Fault::empty_writes}) {
        const bool line = request.starts_with("TextMessage");
        const bool reboot = request.starts_with("Reboot");
        // A line of an Apply is no file request: nothing refuses it with a code, and there is no transfer
        // to cancel. A restart request has no answer to lose.
        if (line && (fault == Fault::refused || fault == Fault::cancelled)) continue;
        if (reboot && fault != Fault::unplugged) continue;
        if (fault == Fault::empty_writes && !request.starts_with("FileWrite")) continue;
        const std::string where = std::string(workflow.name) + ", request " + std::to_string(n) + " (" +
                                  request + "): " + name_of(fault);
        ++cases;
        Rig rig;
        workflow.prepare(rig);
        const std::optional<std::string> before = rig.config();
        const std::optional<session::Baseline> baseline_before = rig.runner->session().baseline();
        const std::optional<Json> doc_before = rig.page.doc;
        const std::optional<Json> base_before = rig.page.base;
        const auto images_before = rig.controller->file_names();
        rig.break_at(n, fault);
        workflow.start(rig);
        ASSERT_TRUE(rig.settled()) << where << ": did not end";

        // The Apply's lines went before the file is read again after them: that read failing is
        // reported, but the Apply stands.
        const bool after_result =
            std::string(workflow.name) == "apply" && rig.page.applied == std::vector<bool>{true};
        if (reboot) continue;  // pulled out at the restart: the controller restarts all the same
        ASSERT_FALSE(rig.page.failures.empty()) << where << ": nothing reported";
        const session::Failure& failure = rig.page.failures.back();
        const std::string said = session::failure_text(failure, session::Language::english);
        if (after_result) {
          EXPECT_EQ(failure.outcome, Outcome::objects_sent_unread) << where << ": " << said;
        } else {
          EXPECT_FALSE(workflow.succeeded(rig)) << where << ": success reported";
        }

        // Unchanged is said only of a controller that is unchanged.
        const bool config_changed = rig.config() != before;
        const bool images_changed = rig.controller->file_names() != images_before;
        if (config_changed || images_changed) {
          EXPECT_NE(failure.outcome, Outcome::unchanged) << where << ": " << said;
        }
        if (!workflow.changes_controller) {
          EXPECT_FALSE(config_changed) << where;
          EXPECT_EQ(failure.outcome, Outcome::unchanged) << where << ": " << said;
        }
        // A write that left the controller untouched keeps the guard; one that may have changed it drops it.
        if (workflow.changes_controller && std::string(workflow.name) != "apply" &&
            std::string(workflow.name) != "firmware") {
          if (failure.outcome == Outcome::unchanged) {
            EXPECT_EQ(rig.runner->session().baseline(), baseline_before) << where << ": " << said;
          } else {
            EXPECT_FALSE(rig.runner->session().baseline()) << where << ": " << said;
          }
        }
        // The page keeps what it had: a failed read shows nothing, a failed write is no new baseline.
        if (std::string(workflow.name) != "guarded save" && std::string(workflow.name) != "save over") {
          EXPECT_EQ(rig.page.doc, doc_before) << where;
        }
        EXPECT_EQ(rig.page.base, base_before) << where;
        EXPECT_EQ(rig.page.written, 0) << where;
        EXPECT_TRUE(rig.page.saved_to_disk.empty()) << where;
        if (std::string(workflow.name) == "apply" && !after_result) {
          EXPECT_EQ(rig.page.applied, std::vector<bool>{false}) << where;
        }
      }
    }
  }
  EXPECT_GT(cases, 150);
}

}  // namespace
}  // namespace velk::device::workflow_faults
