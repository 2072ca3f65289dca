// Copying objects into the page's document: from a file, from the controller (read as a transfer of its
// own) or from a template. The window reads the source and hands it to the page; the page chooses the
// objects and asks for a preview, which the core's copy computes here; the page applies the result as
// one edit. Templates are configuration text files the window keeps.
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <cmath>
#include <exception>

#include "app/config_file.h"
#include "app/dialogs.h"
#include "app/js_handler.h"
#include "app/main_window.h"
#include "app/page_json.h"
#include "app/templates.h"
#include "app/window_texts.h"
#include "app/window_words.h"
#include "core/copy/copy_objects.h"
#include "core/copy/selection.h"
#include "core/parser/config_document.h"
#include "core/parser/number_kinds.h"
#include "core/text/json_writer.h"

namespace velk::app {
namespace {

// The words go out as a two-item array, Russian first and English second. Code that shows such an
// error itself picks item 1 for English and item 0 otherwise, so the order of the languages in the
// loop must stay.
Json copy_error(Say what, const QString& detail) {
  Json words = Json::array();
  for (const Language language : {Language::russian, Language::english})
    words.push_back(say(what, language).arg(detail).toStdString());
  return Json{{"error", std::move(words)}};
}

// Kind::file and any kind without a case of its own leave the switch and get the
// template_unchanged words.
Json template_error(const TemplateError& e) {
  switch (e.kind()) {
    case TemplateError::Kind::bad_name:
      return copy_error(Say::template_bad_name, e.detail());
    case TemplateError::Kind::exists:
      return copy_error(Say::template_exists, e.detail());
    case TemplateError::Kind::missing:
      return copy_error(Say::template_missing, e.detail());
    case TemplateError::Kind::file:
      break;
  }
  return copy_error(Say::template_unchanged, e.detail());
}

// The page gets a fixed word, not text in a language. Every reason other than absent comes out as
// "wrong_type", so a new Why value needs its own branch here.
const char* cleared_why_word(copy::ClearedReference::Why why) {
  return why == copy::ClearedReference::Why::absent ? "absent" : "wrong_type";
}

// The answer holds all four lists even when a list is empty, so the page can read each without
// testing for it. A rewritten reference carries the old and the new id; a kept or cleared one
// carries a single id and the type it points to.
Json copy_report_json(const copy::CopyReport& report) {
  Json copied = Json::array();
  for (const auto& c : report.copied)
    copied.push_back({{"type", c.type_name}, {"old_id", c.old_id}, {"new_id", c.new_id}});
  Json rewritten = Json::array();
  for (const auto& r : report.rewritten) {
    rewritten.push_back({{"type", r.type_name},
                         {"object_id", r.object_id},
                         {"field", r.field},
                         {"old_id", r.old_id},
                         {"new_id", r.new_id}});
  }
  Json kept = Json::array();
  for (const auto& k : report.kept) {
    kept.push_back({{"type", k.type_name},
                    {"object_id", k.object_id},
                    {"field", k.field},
                    {"id", k.id},
                    {"target_type", k.target_type_name}});
  }
  Json cleared = Json::array();
  for (const auto& c : report.cleared) {
    cleared.push_back({{"type", c.type_name},
                       {"object_id", c.object_id},
                       {"field", c.field},
                       {"id", c.id},
                       {"why", cleared_why_word(c.why)},
                       {"target_type", c.target_type_name}});
  }
  return Json{{"copied", copied}, {"rewritten", rewritten}, {"kept", kept}, {"cleared", cleared}};
}

// The ids the page chose: numbers reach us as reals; anything but a whole number is no id.
std::optional<std::vector<std::int64_t>> chosen_ids(const Json& ids) {
  // One bad entry refuses the whole list: [4.0, 7.0] gives 4 and 7, while [4.0, 7.5] gives
  // nothing. An empty array is a valid, empty choice; callers that need at least one id test for
  // that themselves.
  if (!ids.is_array()) return std::nullopt;
  std::vector<std::int64_t> out;
  for (const Json& id : ids) {
    if (!id.is_number()) return std::nullopt;
    const double value = id.get<double>();
    // Within 1e15 a double holds every whole number exactly, so the cast below neither rounds nor
    // overflows. Infinity and NaN are refused here as well.
    if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) > 1e15) return std::nullopt;
    out.push_back(static_cast<std::int64_t>(value));
  }
  return out;
}

// Ids 3 and 17 become "3, 17", the form the missing-objects message takes as its detail.
QString joined_ids(const std::vector<std::int64_t>& ids) {
  QStringList texts;
  for (const std::int64_t id : ids) texts << QString::number(id);
  return texts.join(QStringLiteral(", "));
}

}  // namespace

// The form's actions and js_handler_ must exist before this runs. Requests that carry a number are
// answered through answer_page with the same number; those without one report a failure in a
// message box.
void MainWindow::connect_copy() {
  connect(form_object<QAction>("copyFromFile"), &QAction::triggered, this, &MainWindow::copy_from_file);
  // The click only raises a session event. What was read comes back through show_copy_source,
  // which passes it on the same way as a file.
  connect(form_object<QAction>("copyFromController"), &QAction::triggered, this,
          [this] { run_session(session::event::CopySourceRequested{}); });
  connect(form_object<QAction>("showTemplates"), &QAction::triggered, this, &MainWindow::show_templates);
  connect(js_handler_, &JsHandler::copyPreviewRequested, this, &MainWindow::preview_copy);
  connect(js_handler_, &JsHandler::templateSaveRequested, this, &MainWindow::save_template_of);
  connect(js_handler_, &JsHandler::templatesListRequested, this,
          [this](int request) { answer_page(request, templates_json()); });
  connect(js_handler_, &JsHandler::templateInsertRequested, this, &MainWindow::insert_template);
  // A rename answers either ok or the error words, so the page can keep its dialog open and show
  // why the name was refused.
  connect(js_handler_, &JsHandler::templateRenameRequested, this,
          [this](int request, const QString& from, const QString& to) {
            try {
              rename_template(from, to);
              answer_page(request, Json{{"ok", true}});
            } catch (const TemplateError& e) {
              answer_page(request, template_error(e));
            }
          });
  connect(js_handler_, &JsHandler::templateDeleteRequested, this, [this](int request, const QString& name) {
    try {
      delete_template(name);
      answer_page(request, Json{{"ok", true}});
    } catch (const TemplateError& e) {
      answer_page(request, template_error(e));
    }
  });
  // Opening replaces the page's document, unlike inserting, which only offers the template as a
  // copy source. No request number comes with it, so errors go to a message box.
  connect(js_handler_, &JsHandler::templateOpenRequested, this, [this](const QString& name) {
    try {
      const QString path = template_path(name);
      // The path is worked out first, so a name that raises TemplateError is reported before the
      // user is asked about unsaved edits.
      if (may_replace_document()) open_config_file(path);
    } catch (const TemplateError& e) {
      showMessage(ERROR_CAPTION,
                  QString::fromStdString(template_error(e)["error"][language_ == Language::english ? 1 : 0]));
    }
  });
}

// The value becomes JSON text that is pasted into the script as a literal, and the overload below
// sends it.
void MainWindow::answer_page(int request, const Json& value) {
  answer_page(request, QString::fromStdString(text::to_page_json(value)));
}

void MainWindow::answer_page(int request, const QString& json) {
  // If the page has not defined program_answer, the call falls to Object, which does nothing with
  // it. The JSON is filled in last, so a "%1" inside a name or message is not taken for a
  // placeholder.
  run_script(QStringLiteral("(window.program_answer || Object)(%1, %2)").arg(request).arg(json));
}

// The serial number serves as the source's name, where a file gives its path and a template its
// own name.
void MainWindow::show_copy_source(const Json& document, const std::string& serial) {
  hand_copy_source(document, QStringLiteral("controller"), QString::fromStdString(serial));
}

void MainWindow::hand_copy_source(const Json& document, const QString& kind, const QString& name) {
  // Kept because the page returns whole reals as integers: save_template_of needs this document to
  // tell which numbers were reals. Each new source replaces the one before.
  copy_source_document_ = document;
  const Json source{{"kind", kind.toStdString()}, {"name", name.toStdString()}};
  run_script(QStringLiteral("window.copy_source(") + QString::fromStdString(text::to_page_json(source)) +
             QStringLiteral(", ") + QString::fromStdString(text::to_page_json(document)) +
             QStringLiteral(")"));
}

// An empty path means no file was chosen. The user's document is not touched yet, so there is no
// question about unsaved edits here.
void MainWindow::copy_from_file() {
  const QString path = dialogs_.open_file_name(this);
  if (path.isEmpty()) return;
  // On failure the helper has already shown its message, so nothing more is said.
  if (const std::optional<Json> document = config_document_or_said_why(path))
    hand_copy_source(*document, QStringLiteral("file"), QDir::toNativeSeparators(path));
}

// The source and target are the ones the page sent, not the window's own copies, and the result
// goes back only as an answer. Nothing in the window changes, so a preview can be repeated with
// other choices.
void MainWindow::preview_copy(int request, const QVariant& arguments) {
  const Json args = json_from_variant(arguments);
  const std::optional<std::vector<std::int64_t>> ids = chosen_ids(args.value("ids", Json()));
  // An absent source or target reads as null and is refused by the object test. An empty id list
  // passes here, though save_template_of refuses one.
  if (!args.is_object() || !args.value("target", Json()).is_object() ||
      !args.value("source", Json()).is_object() || !ids) {
    answer_page(request, copy_error(Say::copy_failed, QStringLiteral("?")));
    return;
  }
  copy::CopyOptions options;
  options.with_references = args.value("with_references", false);
  try {
    copy::CopyResult result = copy::copy_objects(args["source"], args["target"], *ids, options);
    // Only the document member is moved out; the report is a separate member and is still whole
    // when it is read next.
    answer_page(request,
                Json{{"document", std::move(result.document)}, {"report", copy_report_json(result.report)}});
  } catch (const copy::MissingObjectError& e) {
    answer_page(request, copy_error(Say::copy_missing_objects, joined_ids(e.ids())));
  } catch (const std::exception& e) {
    answer_page(request, copy_error(Say::copy_failed, QString::fromStdString(e.what())));
  }
}

// A template is a copy into an empty document: the same core call as a preview, but with no target
// from the page and with references always on, whatever the page sent.
void MainWindow::save_template_of(int request, const QString& name, const QVariant& arguments) {
  const Json args = json_from_variant(arguments);
  const std::optional<std::vector<std::int64_t>> ids = chosen_ids(args.value("ids", Json()));
  // An empty choice is refused, since it would store a template without objects.
  if (!args.is_object() || !args.value("source", Json()).is_object() || !ids || ids->empty()) {
    answer_page(request, copy_error(Say::copy_failed, QStringLiteral("?")));
    return;
  }
  try {
    copy::CopyOptions options;
    options.with_references = true;
    // With an empty object as the target, the result holds nothing from the open document but what
    // the copy brings over.
    Json kept = copy::copy_objects(args["source"], Json::object(), *ids, options).document;
    // The page gives whole reals back as integers; the documents they came from know which were reals.
    if (config_) parser::restore_number_kinds(*config_, kept);
    // The chosen objects may come from the open document or from the last copy source, and the
    // request does not say which, so both are consulted. The test skips this until a source has
    // been handed over.
    if (copy_source_document_.is_object()) parser::restore_number_kinds(copy_source_document_, kept);
    // Without an explicit "replace" from the page the save is asked not to overwrite.
    save_template(name, config_file_bytes(kept), args.value("replace", false));
    // Both languages are logged, whichever one the window shows. Name and path are filled in by
    // one arg call, so a percent sign in the name cannot disturb the path.
    log_event(
        say(Say::template_saved, Language::russian).arg(name, QDir::toNativeSeparators(template_path(name))),
        say(Say::template_saved, Language::english).arg(name, QDir::toNativeSeparators(template_path(name))));
    answer_page(request, Json{{"ok", true}});
  } catch (const TemplateError& e) {
    answer_page(request, template_error(e));
  } catch (const copy::MissingObjectError& e) {
    answer_page(request, copy_error(Say::copy_missing_objects, joined_ids(e.ids())));
  } catch (const std::exception& e) {
    answer_page(request, copy_error(Say::copy_failed, QString::fromStdString(e.what())));
  }
}

Json MainWindow::templates_json() const {
  Json list = Json::array();
  for (const TemplateEntry& entry : list_templates()) {
    // Times go out in UTC: 12:30 in a UTC+3 zone is sent as 09:30 with a trailing Z, leaving the
    // page to turn it into local time.
    list.push_back({{"name", entry.name.toStdString()},
                    {"modified", entry.modified.toUTC().toString(Qt::ISODate).toStdString()}});
  }
  return list;
}

// The list travels with the call, so the page need not ask for it; a page without show_templates
// ignores the call.
void MainWindow::show_templates() {
  run_script(QStringLiteral("window.show_templates && window.show_templates(") +
             QString::fromStdString(text::to_page_json(templates_json())) + QStringLiteral(")"));
}

// The template takes the same road as a file: it becomes the copy source and the page chooses from
// it. The open document stays as it is until the page applies a copy.
void MainWindow::insert_template(const QString& name) {
  try {
    const QString path = template_path(name);
    if (const std::optional<Json> document = config_document_or_said_why(path))
      hand_copy_source(*document, QStringLiteral("template"), name);
  } catch (const TemplateError& e) {
    showMessage(ERROR_CAPTION,
                QString::fromStdString(template_error(e)["error"][language_ == Language::english ? 1 : 0]));
  }
}

}  // namespace velk::app
