// Papers for people: the customer's handover report (HTML, or PDF printed by the web engine) and the
// support bundle (a zip archive, listed before it is saved, secrets hidden unless the technician says
// otherwise).
#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <exception>
#include <filesystem>
#include <memory>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/page_call_queue.h"
#include "app/window_texts.h"
#include "app/window_words.h"
#include "bundle/site_facts.h"
#include "bundle/support_bundle.h"
#include "core/parser/config_document.h"
#include "core/report/report.h"
#include "core/text/cp1251.h"
#include "device/history_records.h"
#include "device/session_runner.h"
#include "device/trend_location.h"
#include "platform/files.h"

namespace velk::app {
namespace {

// Below 1024 the exact byte count is shown, above that KiB with one decimal: 1023 gives "1023 B",
// 1536 gives "1.5 KiB". There is no larger unit, so 5 MiB reads "5120.0 KiB".
QString size_text(std::size_t bytes, Language language) {
  const bool english = language == Language::english;
  if (bytes < 1024)
    return QStringLiteral("%1 %2").arg(bytes).arg(english ? QStringLiteral("B") : QStringLiteral("Б"));
  return QStringLiteral("%1 %2").arg(QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1),
                                     english ? QStringLiteral("KiB") : QStringLiteral("КиБ"));
}

// Only the configuration's label depends on the redacted flag. The switch has no default, so a
// compiler can point out a kind added later; the return after it still gives such a value the
// log's label.
Say what_is(bundle::BundleFileKind kind, bool redacted) {
  switch (kind) {
    case bundle::BundleFileKind::manifest:
      return Say::bundle_manifest;
    case bundle::BundleFileKind::configuration:
      return redacted ? Say::bundle_configuration_redacted : Say::bundle_configuration;
    case bundle::BundleFileKind::comparison:
      return Say::bundle_comparison;
    case bundle::BundleFileKind::states:
      return Say::bundle_states;
    case bundle::BundleFileKind::journal:
      return Say::bundle_journal;
    case bundle::BundleFileKind::log:
      break;
  }
  return Say::bundle_log;
}

// "report-SERIAL-2026-12-16.pdf", "support-SERIAL-2026-12-16-0930.zip": names that sort by site and time.
QString paper_name(const QString& kind, const std::string& serial, const QString& time_format,
                   const QString& suffix) {
  QString name = kind;
  // Without a serial its dash goes too, so the name becomes "report-2026-12-16.pdf" and not
  // "report--2026-12-16.pdf".
  if (!serial.empty()) name += QStringLiteral("-") + QString::fromStdString(serial);
  name += QStringLiteral("-") + QDateTime::currentDateTime().toString(time_format) + suffix;
  // A serial may hold what a file name cannot.
  for (QChar& c : name) {
    // Runs over the finished name, so the date format and suffix are covered as well: a serial
    // "A/12" becomes "A_12".
    if (QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
  }
  return name;
}

}  // namespace

void MainWindow::connect_papers() {
  // The report is made from the page's answer, so this action asks the page first and
  // save_customer_report receives the result. The support bundle starts directly and gathers its
  // own inputs.
  connect(form_object<QAction>("customerReport"), &QAction::triggered, this,
          [this] { ask_page_for_config(&MainWindow::save_customer_report); });
  connect(form_object<QAction>("saveSupportBundle"), &QAction::triggered, this,
          &MainWindow::save_support_bundle);
}

// Makes the HTML before asking for a path, so a document that cannot be reported never leads to a
// file dialog. The chosen file's ending then decides between HTML and PDF.
void MainWindow::save_customer_report(const Json& page_result) {
  if (shown_page_error(page_result)) return;
  // The page's answer counts only if it is a non-empty array with an object first; otherwise
  // config_ stands in. The pointer refers into page_result or config_, so neither may change while
  // it is in use.
  const Json* document = page_result.is_array() && !page_result.empty() && page_result[0].is_object()
                             ? &page_result[0]
                             : (config_ ? &*config_ : nullptr);
  // A document without objects is refused only when no config_ is loaded; with one loaded, even an
  // empty document gets its report.
  if (document == nullptr || (!config_ && parser::object_count(*document) == 0)) {
    showMessage(ERROR_CAPTION, say(Say::nothing_to_report, language_));
    return;
  }
  report::ReportOptions options;
  options.language = language_ == Language::english ? report::Language::en : report::Language::ru;
  const session::DocumentSource& source = session().source();
  // For any other source the serial stays unset, and value_or("") below then leaves it out of the
  // file name.
  if (source.kind == session::DocumentSource::Kind::controller) options.serial = source.serial;
  const QDate today = QDate::currentDate();
  options.date = {today.year(), today.month(), today.day()};
  options.technician = device::technician_name();
  std::string html;
  try {
    html = report::handover_report(*document, options);
  } catch (const std::exception& e) {
    showMessage(ERROR_CAPTION, say(Say::cannot_convert, language_).arg(QString::fromStdString(e.what())));
    return;
  }
  const QString path =
      dialogs_.save_file_name_as(this,
                                 paper_name(QStringLiteral("report"), options.serial.value_or(""),
                                            QStringLiteral("yyyy-MM-dd"), QStringLiteral(".pdf")),
                                 say(Say::report_filters, language_));
  if (path.isEmpty()) return;
  // "Report.PDF" is printed too; any other ending, or none, gets the HTML as it is.
  if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
    if (written_or_said_why(path, QByteArray::fromStdString(html)))
      log_said(Say::report_saved, QDir::toNativeSeparators(path));
    return;
  }
  // Returns before the PDF exists; success or failure is told later, from the callbacks in
  // print_report.
  print_report(QString::fromStdString(html), path);
}

// Works in steps that each return at once: setHtml starts the load, loadFinished starts the
// printing, and the print callback writes the file. The page must outlive this call, so it is made
// on the heap.
void MainWindow::print_report(const QString& html, const QString& path) {
  // A page of its own, off the screen: the editor's page is never navigated away from the document.
  auto* printer = new QWebEnginePage(this);
  printer->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  // The print callback is a plain function, not a connection that ends with the window. The
  // QPointer turns null when the window is destroyed, and the callbacks test it before they use
  // the window.
  const QPointer<MainWindow> self(this);
  const auto failed = [self, path] {
    if (self) self->showMessage(ERROR_CAPTION, say(Say::report_not_printed, self->language_).arg(path));
  };
  connect(printer, &QWebEnginePage::loadFinished, this, [self, printer, path, failed](bool ok) {
    if (!ok) {
      failed();
      // Deleted later, not at once, because the page is still in the middle of emitting this
      // signal.
      printer->deleteLater();
      return;
    }
    // The web engine prints with the layout's margins, not the page's @page rule: the same 15 mm by 12 mm,
    // so that a browser's print of the HTML and this PDF look alike.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 15, 12, 15),
                         QPageLayout::Millimeter);
    // QMarginsF takes left, top, right, bottom, so a4 has 12 mm at the sides and 15 mm above and
    // below.
    printer->printToPdf(
        [self, printer, path, failed](const QByteArray& pdf) {
          printer->deleteLater();
          if (!self) return;
          // An empty array is how printToPdf reports that printing failed.
          if (pdf.isEmpty()) {
            failed();
          } else if (self->written_or_said_why(path, pdf)) {
            self->log_said(Say::report_saved, QDir::toNativeSeparators(path));
          }
        },
        a4);
  });
  // Must come after the connection above, or the end of the load could be missed.
  printer->setHtml(html, QUrl(QStringLiteral("about:blank")));
}

// Gathers everything once, shows what would go in, and only after the technician agrees and picks
// a path builds the zip.
void MainWindow::save_support_bundle() {
  bundle::BundleInputs inputs;
  bundle::set_program_facts(inputs, "velk-utility");
  const session::DocumentSource& source = session().source();
  inputs.serial = port_serial();
  // The port's serial comes first; the document's source only fills in when the port gives none.
  if (inputs.serial.empty()) inputs.serial = source.serial;
  const auto& baseline = session().baseline();
  if (source.kind == session::DocumentSource::Kind::controller && baseline) {
    // The controller's own bytes, as read or last written: what support must see.
    inputs.configuration = text::decode_config_file(baseline->bytes);
    inputs.origin = bundle::ConfigurationOrigin::controller;
  } else if (config_) {
    try {
      // If this throws, neither the configuration nor its origin has been assigned. Text made from
      // config_ is not labelled as the controller's, even when the source is a controller but no
      // baseline is kept.
      inputs.configuration = parser::config_dict_to_text(*config_);
      inputs.origin = source.kind == session::DocumentSource::Kind::file ? bundle::ConfigurationOrigin::file
                                                                         : bundle::ConfigurationOrigin::none;
    } catch (const std::exception&) {
      // A document that cannot be written as text cannot go in; the rest still helps.
    }
  }
  for (const auto& [id, line] : last_state_lines_) inputs.state_lines.push_back(line);
  // The script tests for the function first, so a page without it answers with the fallback text
  // and not with a script error.
  const QVariant journal = page_result(QStringLiteral("window.journal_text ? window.journal_text() : ''"));
  inputs.journal = journal.toString().toStdString();
  if (!inputs.journal.empty()) inputs.journal += "\n";
  bundle::set_journal_from_trend_store(inputs, device::trend_store_file());
  bundle::set_comparison_from_history(inputs, device::history_folder());
  bundle::set_logs_from(inputs, platform::path_from_utf8(QDir::currentPath().toStdString()));

  // Shared and const, so the listing and the zip are made from the same facts, however often the
  // listing is asked for. From here on inputs has been moved from and must not be read.
  const auto facts = std::make_shared<const bundle::BundleInputs>(std::move(inputs));
  const auto files_for = [facts](bool redact) {
    // Works on a copy, because the same facts may be asked for with secrets hidden and then shown.
    bundle::BundleInputs asked = *facts;
    asked.redact = redact;
    return bundle::support_bundle_files(asked);
  };
  Listing listing;
  listing.title = say(Say::bundle_title, language_);
  listing.text = say(Say::bundle_text, language_);
  listing.headers = say(Say::bundle_headers, language_).split(QLatin1Char('|'));
  listing.option = say(Say::bundle_hide_secrets, language_);
  listing.accept = say(Say::bundle_save, language_);
  const Language language = language_;
  // Makes one row per file: name, size and meaning. A failure becomes a row with its text in the
  // third column, so no std::exception passes out through the dialog that calls this.
  listing.rows = [files_for, language](bool redact) {
    std::vector<QStringList> rows;
    try {
      for (const bundle::BundleFile& file : files_for(redact)) {
        rows.push_back({QString::fromStdString(file.name), size_text(file.bytes.size(), language),
                        say(what_is(file.kind, redact), language)});
      }
    } catch (const std::exception& e) {
      rows.push_back(
          {QString(), QString(), say(Say::bundle_failed, language).arg(QString::fromStdString(e.what()))});
    }
    return rows;
  };
  const std::optional<bool> redact = dialogs_.confirm_listing(this, listing);
  // Only a missing answer stops here; false is an answer too and saves the bundle with redact off.
  if (!redact) return;
  const QString path =
      dialogs_.save_file_name_as(this,
                                 paper_name(QStringLiteral("support"), facts->serial,
                                            QStringLiteral("yyyy-MM-dd-HHmm"), QStringLiteral(".zip")),
                                 say(Say::bundle_filters, language_));
  if (path.isEmpty()) return;
  std::string zip;
  try {
    // The files are built again with the technician's final choice, so this can fail even after a
    // listing that worked.
    zip = bundle::support_bundle_zip(files_for(*redact), facts->created);
  } catch (const std::exception& e) {
    showMessage(ERROR_CAPTION, say(Say::bundle_failed, language_).arg(QString::fromStdString(e.what())));
    return;
  }
  if (written_or_said_why(path, QByteArray::fromStdString(zip)))
    log_said(Say::bundle_saved, QDir::toNativeSeparators(path));
}

}  // namespace velk::app
