// Copying objects into the page's document: the window reads the source (a file, the controller, a
// template) and hands it to the page, computes the copy the page asks to preview, and keeps templates.
#include <QAction>
#include <QDir>
#include <QFileInfo>

#include "app/templates.h"
#include "app/window_fixture.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"

namespace velk::app::test {
namespace {

// Drives the window's copy and template actions and the page's handler calls, then checks what
// reaches the page, the open document and the template folder. SetUp swaps two page functions for
// recorders that keep their arguments as JSON in window globals, and the tests read those globals
// back. Tests that copy from a file queue its path in dialogs.open_answers before triggering the
// action that asks for it. The last test puts the page's real copy view back and clicks through
// from the file to the changed document.
const std::string COPY_TARGET_CONFIG = "#Z5=17,'Насос',7,90000\r\n#Z9=2,'Зона',0,0,[],[],[],[],[],[]\r\n";
// Zone 9 shares its id with the target's zone while pump 12 does not, so copying both covers a
// renumbered and a kept id. The zone names differ, so a name tells which document a zone came
// from.
const std::string COPY_SOURCE_CONFIG =
    "#Z9=2,'Склад',0,0,[],[],[],[],[],[]\r\n#Z12=17,'Насос ГВС',7,60000\r\n";

class CopyWindowTest : public ReadControllerTest {
 protected:
  // The tests count on the open document holding these objects too: id 9 is taken in the preview,
  // and pump 5 can be saved as a template.
  std::string controller_config() const override { return COPY_TARGET_CONFIG; }
  void SetUp() override {
    // Must run first, since the script below needs a page. That script puts the page's own
    // copy_source aside before replacing it, because the last test restores it from there.
    ReadControllerTest::SetUp();
    // What the window hands the page, kept where the test reads it.
    run_js(page(),
           QStringLiteral("window.__page_copy_source = window.copy_source; "
                          "window.copy_source = (s, d) => { window.__source = JSON.stringify([s, d]); }; "
                          "window.show_templates = (l) => { window.__templates = JSON.stringify(l); };"));
  }
  // Returns the path to queue in dialogs.open_answers. The QFile closes, and so flushes, when it
  // goes out of scope, before the window can open the file.
  QString write_other() {
    const QString path = file_path(QStringLiteral("other.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(text::cp1251_encode(COPY_SOURCE_CONFIG)));
    return path;
  }
};

TEST_F(CopyWindowTest, AFileAndTheControllerBecomeCopySourcesWithoutTouchingTheDocument) {
  const Json before = text::read_json(js_text(QStringLiteral("JSON.stringify(window.save_config()[0])")));
  dialogs.open_answers = {write_other()};
  window->findChild<QAction*>(QStringLiteral("copyFromFile"))->trigger();
  // The recorder keeps both arguments: element 0 describes the source, element 1 is its document
  // with the objects grouped by kind.
  const Json from_file = page_value(QStringLiteral("__source"));
  EXPECT_EQ(from_file[0]["kind"], "file");
  EXPECT_EQ(from_file[1]["guard_zones"][0]["name"], "Склад");

  window->findChild<QAction*>(QStringLiteral("copyFromController"))->trigger();
  const Json from_controller = page_value(QStringLiteral("__source"));
  EXPECT_EQ(from_controller[0], (Json{{"kind", "controller"}, {"name", "SIM001"}}));
  EXPECT_EQ(from_controller[1]["pumps"][0]["name"], "Насос");
  // Waiting for the transfer to end puts the final comparison after anything its completion does
  // to the page.
  EXPECT_TRUE(wait_until([&] { return !window->transfer_running(); }));
  EXPECT_EQ(text::read_json(js_text(QStringLiteral("JSON.stringify(window.save_config()[0])"))), before);
}

TEST_F(CopyWindowTest, APreviewRenumbersWhatCollidesAndSaysWhatIsMissing) {
  dialogs.open_answers = {write_other()};
  window->findChild<QAction*>(QStringLiteral("copyFromFile"))->trigger();
  // Element 1 leaves the source's description behind: previewCopy is given the bare document.
  run_js(page(), QStringLiteral("window.__src = JSON.parse(window.__source)[1]"));
  const Json preview = answer(QStringLiteral(
      "handler.previewCopy(3, {target: window.save_config()[0], source: window.__src, ids: [9, 12], "
      "with_references: true})"));
  // The checks below index into the report, so an error answer has to end the test here, printed
  // in full.
  ASSERT_TRUE(preview.contains("report")) << preview.dump();
  const Json& copied = preview["report"]["copied"];
  ASSERT_EQ(copied.size(), 2u);
  // 9 is taken in the open document: the lowest free id; 12 is free and kept.
  EXPECT_EQ(copied[0], (Json{{"type", "guard_zones"}, {"old_id", 9}, {"new_id", 1}}));
  EXPECT_EQ(copied[1], (Json{{"type", "pumps"}, {"old_id", 12}, {"new_id", 12}}));
  // The target's pump 5 and the copied pump 12 make two: the preview returns the whole merged
  // document, not just the copies.
  EXPECT_EQ(preview["document"]["pumps"].size(), 2u);

  // Id 9 exists in the source and 77 does not; one missing id turns the whole request into an
  // error, and both of its texts name that id.
  const Json missing = answer(QStringLiteral(
      "handler.previewCopy(4, {target: window.save_config()[0], source: window.__src, ids: [9, 77]})"));
  ASSERT_TRUE(missing.contains("error"));
  EXPECT_NE(missing["error"][0].get<std::string>().find("77"), std::string::npos);
  EXPECT_NE(missing["error"][1].get<std::string>().find("77"), std::string::npos);
  // A fractional id and two empty documents must still get an answer. Only an error is required,
  // not which of them caused it.
  const Json nonsense =
      answer(QStringLiteral("handler.previewCopy(5, {target: {}, source: {}, ids: [1.5]})"));
  EXPECT_TRUE(nonsense.contains("error"));
}

TEST_F(CopyWindowTest, TemplatesAreSavedListedRenamedInsertedAndDeleted) {
  // QString::arg fills the lowest-numbered placeholder left, so the number has to be given before
  // the name.
  const QString save =
      QStringLiteral("handler.saveTemplate(%1, '%2', {source: window.save_config()[0], ids: [5]})");
  const Json saved = answer(save.arg(1).arg(QStringLiteral("Котельная: насос")));
  ASSERT_EQ(saved, (Json{{"ok", true}}));
  // A name holds what a file name may not: the file keeps it escaped, the list gives it back.
  EXPECT_TRUE(QFileInfo::exists(QDir(templates_folder()).filePath(QStringLiteral("Котельная%3A насос.txt"))));
  // The configured line has four values and the template seven: the pump is written out anew from
  // the document, with zeros for the fields the short line left out.
  EXPECT_EQ(read_bytes(QDir(templates_folder()).filePath(QStringLiteral("Котельная%3A насос.txt"))),
            text::cp1251_encode("#Z5=17,'Насос',7,90000,0,0,0\r\n"));
  // A name already in use is refused, and so is one starting with a dot.
  EXPECT_TRUE(answer(save.arg(2).arg(QStringLiteral("Котельная: насос"))).contains("error"));
  EXPECT_TRUE(answer(save.arg(3).arg(QStringLiteral(".скрытый"))).contains("error"));

  const Json renamed = answer(QStringLiteral("handler.renameTemplate(4, 'Котельная: насос', 'Насос')"));
  EXPECT_EQ(renamed, (Json{{"ok", true}}));
  const Json listed = answer(QStringLiteral("handler.listTemplates(5)"));
  // A single entry shows that the rename left nothing under the old name and the refused saves
  // added nothing.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["name"], "Насос");
  window->findChild<QAction*>(QStringLiteral("showTemplates"))->trigger();
  EXPECT_EQ(page_value(QStringLiteral("__templates"))[0]["name"], "Насос");

  // A template arrives through the same copy_source call as a file or the controller, still with
  // its saved id 5.
  run_js(page(), QStringLiteral("handler.insertTemplate('Насос')"));
  const Json inserted = page_value(QStringLiteral("__source"));
  EXPECT_EQ(inserted[0], (Json{{"kind", "template"}, {"name", "Насос"}}));
  EXPECT_EQ(inserted[1]["pumps"][0]["id"], 5);

  EXPECT_TRUE(answer(QStringLiteral("handler.renameTemplate(6, 'Нет такого', 'Другой')")).contains("error"));
  EXPECT_EQ(answer(QStringLiteral("handler.deleteTemplate(7, 'Насос')")), (Json{{"ok", true}}));
  EXPECT_TRUE(answer(QStringLiteral("handler.listTemplates(8)")).empty());
  // Deleting a template that is already gone is an error, not a silent success.
  EXPECT_TRUE(answer(QStringLiteral("handler.deleteTemplate(9, 'Насос')")).contains("error"));
}

TEST_F(CopyWindowTest, AComparisonWithTheControllerCarriesItsDocumentToTakeFrom) {
  // The null fallback matters: JSON.stringify(undefined) gives undefined, not text that can be
  // parsed.
  run_js(page(), QStringLiteral("window.show_comparison = (e, t, other) => { window.__other = "
                                "JSON.stringify(other || null); };"));
  // The document passed in is empty, so the pump found below cannot have come from it.
  window->compareRequested(QVariant(QVariantMap{}), true);
  const Json other = page_value(QStringLiteral("__other"));
  EXPECT_EQ(other["pumps"][0]["name"], "Насос");
}

TEST_F(CopyWindowTest, ThePagesCopyViewCopiesAFilesObjectThroughTheWindowsPreview) {
  // The page's own copy view this time, not the stand-in.
  run_js(page(), QStringLiteral("window.copy_source = window.__page_copy_source"));
  dialogs.open_answers = {write_other()};
  window->findChild<QAction*>(QStringLiteral("copyFromFile"))->trigger();
  // A script expression, used both to test that the checkbox exists and to click it.
  const QString zone = QStringLiteral("document.querySelector('.copy-objects li[data-id=\"9\"] input')");
  ASSERT_TRUE(wait_until([&] { return js_text(QStringLiteral("String(!!%1)").arg(zone)) == "true"; }));
  run_js(page(), zone + QStringLiteral(".click()"));
  run_js(page(), QStringLiteral("document.querySelector('[data-testid=copy-preview-button]').click()"));
  ASSERT_TRUE(wait_until([&] {
    return js_text(QStringLiteral("String(!!document.querySelector('[data-testid=copy-confirm]'))")) ==
           "true";
  }));
  // Zone 9 is taken in the open document, so the view has to show the new id 1.
  EXPECT_NE(
      js_text(QStringLiteral("document.querySelector('[data-testid=copy-copied]').innerText")).find("1"),
      std::string::npos);
  run_js(page(), QStringLiteral("document.querySelector('[data-testid=copy-confirm]').click()"));
  ASSERT_TRUE(wait_until(
      [&] { return js_text(QStringLiteral("String(window.save_config()[0].guard_zones.length)")) == "2"; }));
  const Json zones =
      text::read_json(js_text(QStringLiteral("JSON.stringify(window.save_config()[0].guard_zones)")));
  // The copy is appended after the document's own zone 9, hence index 1.
  EXPECT_EQ(zones[1]["id"], 1);
  EXPECT_EQ(zones[1]["name"], "Склад");
}

}  // namespace
}  // namespace velk::app::test
