// The window's papers: the customer's report as PDF and HTML, and the support bundle listed before it is
// saved, with no secret in it unless the technician lets them in.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>

#include "app/window_fixture.h"
#include "bundle/support_bundle.h"
#include "bundle/zip_archive.h"
#include "core/text/cp1251.h"

namespace velk::app::test {
namespace {

// One marker sits in the server login, the user's code and, in the bundle test, a log line, so a
// single search finds a leak from any of them.
constexpr const char* PAPERS_SECRET = "PLANTED-SECRET";

// A pump, a sensor and a user with a code; the server login with a password.
const std::string PAPERS_CONFIG =
    "#S36=3\r\n#S202=installer PLANTED-SECRET-server\r\n#Z5=17,'Насос котла',7,90000\r\n"
    "#Z9=2,'Периметр дома',0,0,[],[],[],[],[],[]\r\n"
    "#Z11=4,'Хозяин дома','+70000000000',[],[],'PLANTED-SECRET-code'\r\n";

class PapersTest : public ReadControllerTest {
 protected:
  std::string controller_config() const override { return PAPERS_CONFIG; }
  // The name must be the object name of an existing action, as findChild gives null otherwise.
  void trigger(const char* action) { window->findChild<QAction*>(QString::fromLatin1(action))->trigger(); }
};

// What one of poppler's tools prints of a PDF.
QString poppler(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  // A tool that is missing or takes over 30 seconds gives empty text, which fails the callers'
  // searches for expected words.
  if (!process.waitForFinished(30000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdf_text(const QString& path) {
  // The last argument sends the text to standard output; UTF-8 is asked for because the object
  // names are Cyrillic.
  return poppler(QStringLiteral("pdftotext"),
                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
}

TEST_F(PapersTest, TheCustomerReportPrintsToAnA4PdfThatNamesTheObjects) {
  const QString path = file_path(QStringLiteral("report.pdf"));
  // Queued before the action is triggered, so that the answer is ready when the save question
  // comes.
  dialogs.save_as_answers = {path};
  trigger("customerReport");
  // Printing through the web engine gets a longer bound than the default 20 seconds.
  ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(path); }, 60000));
  ASSERT_EQ(dialogs.save_as_questions.size(), 1u);
  EXPECT_TRUE(dialogs.save_as_questions[0].first.starts_with("report-SIM001-"))
      << dialogs.save_as_questions[0].first;
  EXPECT_NE(dialogs.save_as_questions[0].second.find("*.pdf"), std::string::npos);
  EXPECT_TRUE(read_bytes(path).starts_with("%PDF-"));
  EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), {path}).contains(QStringLiteral("(A4)")));

  const QString text = pdf_text(path);
  for (const char* name : {"Насос котла", "Периметр дома", "Хозяин дома", "SIM001"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name << " in:\n" << text.toStdString();
  // Has meaning only beside the names found above: an empty text would pass it too.
  EXPECT_FALSE(text.contains(QString::fromLatin1(PAPERS_SECRET))) << text.toStdString();
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PapersTest, TheCustomerReportAsAnHtmlPageInTheLanguageShown) {
  window->set_language(Language::english);
  const QString path = file_path(QStringLiteral("report.html"));
  // The same action as for the PDF, with a file name that ends in .html.
  dialogs.save_as_answers = {path};
  trigger("customerReport");
  ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(path); }));
  const std::string html = read_bytes(path);
  EXPECT_NE(html.find("Насос котла"), std::string::npos);
  EXPECT_NE(html.find("lang=\"en\""), std::string::npos);
  EXPECT_EQ(html.find(PAPERS_SECRET), std::string::npos);
}

// The folder velk-utility was started in, with its logs, for as long as this lives.
class StartedIn {
 public:
  // The old folder is stored before the change. The current path belongs to the whole process, so
  // without the way back later tests would run in this folder.
  explicit StartedIn(const QString& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder.toStdString());
  }
  ~StartedIn() { std::filesystem::current_path(previous_); }
  // A copy would set the folder back a second time, perhaps in the middle of another test.
  StartedIn(const StartedIn&) = delete;
  StartedIn& operator=(const StartedIn&) = delete;

 private:
  std::filesystem::path previous_;
};

TEST_F(PapersTest, TheSupportBundleIsListedFirstAndHoldsNoSecret) {
  // Object 5 must have a state first, or the bundle could have no state lines for the check at the
  // end.
  ASSERT_TRUE(wait_until([&] { return window->state().contains("5"); }));
  QTemporaryDir started;
  // The log carries the marker as a USB password, so the bundle has to clean logs as well as the
  // configuration.
  ASSERT_TRUE(write_bytes(QDir(started.path()).filePath(QStringLiteral("q5t_utility.log")),
                          "x.cpp[LINE:1] INFO     << USBPASS=PLANTED-SECRET-usb\n"));
  // Declared after the temporary folder and so destroyed before it: the process leaves the folder
  // before it is deleted, also when an ASSERT returns early.
  const StartedIn in_folder(started.path());

  const QString path = file_path(QStringLiteral("support.zip"));
  // True accepts the listing with its option on, which takes the secrets out; the next test
  // answers false and keeps them.
  dialogs.listing_answers = {true};
  dialogs.save_as_answers = {path};
  trigger("saveSupportBundle");
  ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(path); }));

  ASSERT_EQ(dialogs.listings.size(), 1u);
  const auto& listing = dialogs.listings[0];
  std::vector<std::string> listed;
  // A row holds the entry's name first and its size second.
  for (const QStringList& row : listing.rows_with_option) listed.push_back(row[0].toStdString());
  EXPECT_EQ(listed, (std::vector<std::string>{"manifest.json", "config.txt", "states.txt", "journal.txt",
                                              "logs/q5t_utility.log"}));
  // The list follows the option: the configuration with its secrets is another size.
  EXPECT_NE(listing.rows_with_option[1][1], listing.rows_without_option[1][1]);
  EXPECT_TRUE(dialogs.save_as_questions[0].first.starts_with("support-SIM001-"));

  const auto entries = bundle::read_zip(read_bytes(path));
  std::vector<std::string> names;
  for (const auto& entry : entries) {
    names.push_back(entry.name);
    // The configuration is decoded from its file encoding so that a failure prints readable
    // Cyrillic.
    const std::string text = entry.name == "config.txt" ? text::decode_config_file(entry.bytes) : entry.bytes;
    EXPECT_EQ(text.find(PAPERS_SECRET), std::string::npos) << entry.name << ":\n" << text;
  }
  // The archive holds just what was listed, in the same order.
  EXPECT_EQ(names, listed);
  const auto opened = bundle::open_support_bundle(read_bytes(path));
  EXPECT_EQ(opened.serial, "SIM001");
  EXPECT_EQ(opened.manifest["program"], "velk-utility");
  EXPECT_FALSE(opened.state_lines.empty());
  // Taking the secrets out must leave the rest of the configuration, such as object names, intact.
  EXPECT_NE(text::decode_config_file(*opened.configuration).find("Насос котла"), std::string::npos);
}

TEST_F(PapersTest, TheSupportBundleKeepsSecretsOnlyWhenTold) {
  const QString path = file_path(QStringLiteral("with-secrets.zip"));
  dialogs.listing_answers = {false};
  dialogs.save_as_answers = {path};
  trigger("saveSupportBundle");
  ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(path); }));
  const auto opened = bundle::open_support_bundle(read_bytes(path));
  EXPECT_EQ(opened.manifest["redacted"], false);
  // The user's code is still there, and the manifest says that nothing was redacted.
  EXPECT_NE(text::decode_config_file(*opened.configuration).find("PLANTED-SECRET-code"), std::string::npos);
}

// No listing answer is queued here, which counts as cancelling. The listing is shown within the
// trigger call, so no wait is needed, and neither a save question nor a file may follow.
TEST_F(PapersTest, ACancelledListingSavesNothing) {
  trigger("saveSupportBundle");
  ASSERT_EQ(dialogs.listings.size(), 1u);
  EXPECT_TRUE(dialogs.save_as_questions.empty());
  EXPECT_TRUE(QDir(files.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace velk::app::test
