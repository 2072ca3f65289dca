// velk states: the live state of a controller's objects, decoded against its configuration, printed and
// kept in the trend store as velk-utility keeps it.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <thread>

#include "cli/commands.h"
#include "cli/device/device_options.h"
#include "cli/device/device_session.h"
#include "cli/input_files.h"
#include "cli/standard_output.h"
#include "core/parser/config_document.h"
#include "core/state/parse_state.h"
#include "core/text/cp1251.h"
#include "core/text/json_writer.h"
#include "device/transport.h"
#include "device/trend_location.h"
#include "trends/csv.h"
#include "trends/recorder.h"

namespace velk::cli {
namespace {

constexpr std::string_view STATES_USAGE =
    "Usage: velk states [--serial S] [--password-stdin] [--config FILE] [--watch [--interval SECONDS]]\n"
    "                   [--csv] [--no-record]\n"
    "\n"
    "Asks the controller for the state of all its objects and prints one line per object: [id, record]\n"
    "as JSON, decoded against the configuration in FILE or, without --config, against the configuration\n"
    "read from the controller first. Texts that are no state line of a configured object are skipped; a\n"
    "state line that cannot be decoded prints 'error: ' and the reason. With --watch the states are asked\n"
    "for again every 10 seconds, or every SECONDS (fractions allowed), until the program is interrupted\n"
    "(Ctrl+C or SIGTERM): it then writes what it recorded and exits with 0.\n"
    "\n"
    "With --csv the states are printed as CSV (RFC 4180, CR LF line ends) instead, under the header\n"
    "time,serial,id,name,field,value: one row for every number and truth value of each record, with the\n"
    "time it arrived in UTC (2026-12-15T10:00:00.123Z), the controller's serial number, the object's id\n"
    "and name in the configuration, the field (a nested value by its path: ot.bt, status.boiler_fail)\n"
    "and the value (reals in their shortest exact form, truth values as true and false). Texts, lists and\n"
    "empty values have no row. A state line that cannot be decoded is reported on standard error.\n"
    "\n"
    "Every record is also kept in the trend store that velk-utility records into (trends.sqlite in its\n"
    "data folder, beside the backups; see velk trends), and so are the connection, the login and the\n"
    "reading of the configuration, as events. --no-record keeps nothing. A store that cannot be used is\n"
    "reported once on standard error, and recording goes on in a new file.\n";

constexpr std::chrono::seconds WATCH_PERIOD{10};

volatile std::sig_atomic_t states_interrupted = 0;

// What the command knows of the controller's configuration: the decoder's index, and the names of the
// objects that report state.
struct Configuration {
  explicit Configuration(const std::string& text) : document(parser::config_dict_from_text(text).document) {}
  Json document;
  state::StateIndex index{document};

  // The name of the object that a state line of this id is decoded as; empty for none.
  std::string name_of(std::int64_t id) const {
    const state::StateIndex::Entry* entry = index.find(id);
    if (entry == nullptr || entry->object == nullptr) return {};
    const auto name = entry->object->find("name");
    return name != entry->object->end() && name->is_string() ? name->get<std::string>() : std::string();
  }

  std::vector<trends::ObjectName> names() const {
    std::vector<trends::ObjectName> names;
    for (const auto& [type, objects] : document.items()) {
      if (!objects.is_array()) continue;
      for (const Json& object : objects) {
        const auto id = object.is_object() ? object.find("id") : object.end();
        if (id == object.end() || !id->is_number_integer()) continue;
        const state::StateIndex::Entry* entry = index.find(id->get<std::int64_t>());
        // An id two objects share is named after the one its states are decoded as.
        if (entry == nullptr || entry->object != &object) continue;
        if (std::string name = name_of(id->get<std::int64_t>()); !name.empty())
          names.push_back({id->get<std::int64_t>(), std::move(name)});
      }
    }
    return names;
  }
};

// The recorder of this run, or none with --no-record; tells each of its notices once on standard error.
class Recording {
 public:
  Recording(bool on, std::string serial) : serial_(std::move(serial)) {
    if (on) recorder_.emplace(device::trend_store_file());
  }
  ~Recording() { finish(); }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  void event(trends::EventKind kind, std::string detail = {}, trends::Millis time = trends::now_millis()) {
    if (recorder_) recorder_->record_event(trends::make_event(time, serial_, kind, std::move(detail)));
  }
  void names(const Configuration& configuration) {
    if (recorder_) recorder_->record_names(serial_, configuration.names());
  }
  void record(std::int64_t id, const Json& record, trends::Millis time) {
    if (recorder_) recorder_->record(serial_, id, record, time);
  }
  void tell_notices() {
    if (!recorder_) return;
    while (const auto notice = recorder_->take_notice())
      std::cerr << "velk states: " << notice->text() << '\n';
  }
  // Writes what is queued and tells what went wrong; once.
  void finish() {
    if (!recorder_) return;
    recorder_->flush();
    tell_notices();
    recorder_.reset();
  }

 private:
  std::string serial_;
  std::optional<trends::Recorder> recorder_;
};

trends::Millis millis_of(std::chrono::system_clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

void print_burst(const Configuration& configuration, const std::vector<DeviceSession::ReceivedText>& texts,
                 bool csv, const std::string& serial, Recording& recording, std::FILE* out) {
  std::string printed;
  for (const auto& [text, at] : texts) {
    std::optional<state::ObjectState> state;
    try {
      state = state::parse_state(configuration.index, text);
    } catch (const std::exception& e) {
      if (csv) {
        // The CSV stays a table: the reason goes where a reader of the table looks for trouble.
        std::cerr << "velk states: " << text << ": " << e.what() << '\n';
      } else {
        printed += std::string("error: ") + e.what() + "\n";
      }
      continue;
    }
    if (!state) continue;
    const trends::Millis time = millis_of(at);
    recording.record(state->object_id, state->record, time);
    if (!csv) {
      printed += text::to_page_json(state->to_json()) + "\n";
      continue;
    }
    const std::string name = configuration.name_of(state->object_id);
    trends::for_each_field(state->record, [&](std::string_view field, const trends::Value& value) {
      trends::append_value_record(printed, time, serial, state->object_id, name, field, value);
    });
  }
  std::fwrite(printed.data(), 1, printed.size(), out);
  // Each burst, so that a watch whose output is lost ends instead of going on unread.
  finish_output(out);
}

void watch_states(const DeviceOptions& options, DataOutput& out) {
  std::optional<std::string> config_text;
  if (options.config) config_text = text::decode_config_file(read_input(*options.config));
  DeviceSession session;
  // The controller answers the state request of the connection at once: its records must not come
  // before the connection on the time axis.
  const trends::Millis connecting = trends::now_millis();
  session.open(options.serial);
  const std::string serial = device::serial_of_port(session.port());
  Recording recording(!options.no_record, serial);
  recording.event(trends::EventKind::connected, session.port(), connecting);
  try {
    if (session.login(options.password_stdin)) recording.event(trends::EventKind::login);
    bool request = false;
    if (!config_text) {
      const QByteArray bytes = session.load();
      config_text = text::decode_config_file(
          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      recording.event(trends::EventKind::configuration_read, std::to_string(bytes.size()) + " bytes");
      request = true;  // the burst of the connection came before the configuration
    }
    const Configuration configuration(*config_text);
    recording.names(configuration);
    if (options.csv) {
      std::fputs(trends::VALUE_HEADER_RECORD, out.data());
      finish_output(out.data());
    }
    std::signal(SIGINT, [](int) { states_interrupted = 1; });
    std::signal(SIGTERM, [](int) { states_interrupted = 1; });
#ifdef SIGPIPE
    // A reader that goes away (velk states --watch --csv | head) ends the watch through the failed
    // write, which leaves what was recorded written, instead of killing the program with it unwritten.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const auto period = options.interval.value_or(WATCH_PERIOD);
    for (;;) {
      print_burst(configuration, session.states(request), options.csv, serial, recording, out.data());
      recording.tell_notices();
      if (!options.watch) break;
      const auto next = std::chrono::steady_clock::now() + period;
      while (!states_interrupted && std::chrono::steady_clock::now() < next) {
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(100), next - std::chrono::steady_clock::now()));
      }
      if (states_interrupted) break;
      request = true;
    }
  } catch (const DeviceCommandError&) {
    if (session.lost()) recording.event(trends::EventKind::gone, session.port());
    throw;
  }
  recording.finish();
}

}  // namespace

int states_command(const Arguments& args) {
  return run_device_command("states", std::string(STATES_USAGE) + std::string(SERVICE_PASSWORD_HELP), args,
                            "cwviR", watch_states);
}

}  // namespace velk::cli
