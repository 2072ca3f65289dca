// The page's compare view through the window: the page's document against the controller's file and a
// file on the PC, read without touching what the page holds.
#include <QFile>

#include "app/window_fixture.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"

namespace velk::app::test {
namespace {

const std::string COMPARED_CONFIG = "#S36=3\r\n#Z5=17,'Насос',7,90000\r\n#Z7=29,'Брелок'\r\n";
const std::string CHANGED_TEXT = "#S36=3\r\n#Z5=17,'Насос',8,90000\r\n#Z9=29,'Брелок 2'\r\n";

class CompareViewTest : public WindowTest {
 protected:
  std::vector<std::shared_ptr<sim::Controller>> make_controllers() override {
    return {simulated_controller(8137, "SIM001", text::cp1251_encode(COMPARED_CONFIG))};
  }

  void load_page(const std::string& text) {
    window->passConfigInJS(QString::fromStdString(text));
    settle();
  }

  // Asks for a comparison as the page's buttons do and waits for the view's summary.
  std::string compare(const char* method) {
    run_js(page(), QStringLiteral("window.handler.%1(window.save_config()[0])").arg(QLatin1String(method)));
    const QString summary = QStringLiteral(
        "(function () { var e = document.querySelector('[data-testid=compare-summary]'); "
        "return e ? e.textContent : ''; })()");
    std::string text;
    wait_until([&] { return !(text = js_text(summary)).empty(); });
    return text;
  }

  std::vector<std::string> compared_entries() {
    const std::string text = js_text(QStringLiteral(
        "JSON.stringify(Array.from(document.querySelectorAll('[data-testid=compare-view] .compare-entry'), "
        "e => e.dataset.kind + ' ' + e.dataset.type + ' ' + e.dataset.id))"));
    return text::read_json(text).get<std::vector<std::string>>();
  }
};

TEST_F(CompareViewTest, TheControllersFileAgainstThePagesDocument) {
  load_page(CHANGED_TEXT);
  const Json before = page_document();
  EXPECT_EQ(compare("compareWithController"), "1 объект изменён, 1 добавлен, 1 удалён");
  // From the controller's file to the page's document.
  EXPECT_EQ(compared_entries(), (std::vector<std::string>{"object_changed pumps 5", "object_removed fobs 7",
                                                          "object_added fobs 9"}));
  EXPECT_EQ(page_document(), before);
  EXPECT_EQ(window->config(), parser::config_dict_from_text(CHANGED_TEXT).document);
  // The next load from the controller goes to the page again.
  window->loadFromUsbClicked();
  ASSERT_TRUE(wait_until(
      [&] { return window->config() == parser::config_dict_from_text(COMPARED_CONFIG).document; }));
}

TEST_F(CompareViewTest, AFileAgainstThePagesDocument) {
  load_page(COMPARED_CONFIG);
  const QString path = file_path(QStringLiteral("other.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(COMPARED_CONFIG.data(), static_cast<qint64>(COMPARED_CONFIG.size()));
  file.close();
  dialogs.open_answers = {path};
  EXPECT_EQ(compare("compareWithFile"), "Различий нет");

  const QString broken = file_path(QStringLiteral("broken.txt"));
  QFile bad(broken);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("#Z5=17,'unterminated\r\n");
  bad.close();
  dialogs.open_answers = {broken};
  run_js(page(), QStringLiteral("window.handler.compareWithFile(window.save_config()[0])"));
  ASSERT_TRUE(wait_until([&] { return !dialogs.messages.empty(); }));
  EXPECT_EQ(dialogs.messages.back().text, "Не могу прочитать конфигурационный файл. Возможно он устарел.");
  EXPECT_EQ(page_document(), parser::config_dict_from_text(COMPARED_CONFIG).document);
}

}  // namespace
}  // namespace velk::app::test
