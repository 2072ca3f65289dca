// velk states: the live state of a controller's objects, decoded against its configuration.
#include <csignal>
#include <cstdio>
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

namespace velk::cli {
namespace {

constexpr std::string_view STATES_USAGE =
    "Usage: velk states [--serial S] [--password-stdin] [--config FILE] [--watch]\n"
    "\n"
    "Asks the controller for the state of all its objects and prints one line per object: [id, record]\n"
    "as JSON, decoded against the configuration in FILE or, without --config, against the configuration\n"
    "read from the controller first. Texts that are no state line of a configured object are skipped; a\n"
    "state line that cannot be decoded prints 'error: ' and the reason. With --watch the states are asked\n"
    "for again every 10 seconds until the program is interrupted.\n";

constexpr std::chrono::seconds WATCH_PERIOD{10};

volatile std::sig_atomic_t interrupted = 0;

void print_states(const Json& document, const std::vector<std::string>& texts, std::FILE* out) {
  for (const std::string& text : texts) {
    std::string line;
    try {
      const auto state = state::parse_state(document, text);
      if (!state) continue;
      line = text::to_page_json(state->to_json());
    } catch (const std::exception& e) {
      line = std::string("error: ") + e.what();
    }
    std::fprintf(out, "%s\n", line.c_str());
  }
  // Each burst, so that a watch whose output is lost ends instead of going on unread.
  finish_output(out);
}

}  // namespace

int states_command(const Arguments& args) {
  return run_device_command("states", std::string(STATES_USAGE) + std::string(SERVICE_PASSWORD_HELP), args,
                            "cw", [](const DeviceOptions& options, DataOutput& out) {
                              std::optional<std::string> config_text;
                              if (options.config)
                                config_text = text::decode_config_file(read_input(*options.config));
                              DeviceSession session;
                              session.open(options.serial);
                              session.login(options.password_stdin);
                              bool request = false;
                              if (!config_text) {
                                const QByteArray bytes = session.load();
                                config_text = text::decode_config_file(std::string_view(
                                    bytes.constData(), static_cast<std::size_t>(bytes.size())));
                                request = true;  // the burst of the connection came before the configuration
                              }
                              const Json document = parser::config_dict_from_text(*config_text).document;
                              std::signal(SIGINT, [](int) { interrupted = 1; });
                              std::signal(SIGTERM, [](int) { interrupted = 1; });
                              for (;;) {
                                print_states(document, session.states(request), out.data());
                                if (!options.watch) return;
                                for (auto waited = std::chrono::milliseconds(0);
                                     waited < WATCH_PERIOD && !interrupted;
                                     waited += std::chrono::milliseconds(100)) {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                }
                                if (interrupted) return;
                                request = true;
                              }
                            });
}

}  // namespace velk::cli
