// The handover report of whole configurations: what it shows, and what it must never show.
#include "core/report/report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bench/config_generator.h"
#include "bench/config_templates.h"
#include "core/parser/config_document.h"
#include "core/parser/object_type.h"
#include "core/report/html.h"
#include "core/support/html_check.h"
#include "core/support/planted_secrets.h"

namespace {

using velk::Json;
using velk::parser::ObjectType;
using velk::report::Language;
using velk::report::ReportOptions;
using velk::report::ReportPart;

using velk::test::PLANTED;

// The shared document of the whole-report tests. It has objects of every type, with the PLANTED
// marker placed where secrets belong.
Json report_every_type() {
  return velk::test::planted_every_type();
}

// Renders a document with a fixed date, so the expected text does not depend on the day the tests
// run. Without a serial, the cover gets a blank line to fill in by hand.
std::string report_of(const Json& document, Language language, std::optional<std::string> serial = {}) {
  ReportOptions options;
  options.language = language;
  options.serial = std::move(serial);
  options.date = {2026, 5, 17};
  return velk::report::handover_report(document, options);
}

// Picks the label the report should show: label_en for English, otherwise label, which holds the
// Russian text.
std::string_view label_in(const ObjectType& type, Language language) {
  return language == Language::en ? type.label_en : type.label;
}

// The loops below run over this list, so a new report language is covered by them only once it is
// added here.
const Language REPORT_LANGUAGES[] = {Language::ru, Language::en};

TEST(HandoverReport, EveryTypeOfTheConfigurationHasItsPlace) {
  const Json document = report_every_type();
  for (const Language language : REPORT_LANGUAGES) {
    const std::string html = report_of(document, language);
    for (const ObjectType& type : velk::parser::object_types()) {
      // Guards the fixture: if a type were missing from the document, its absence from the report
      // would say nothing about the report.
      ASSERT_TRUE(document.contains(std::string(type.type_name))) << type.type_name;
      const std::string marker = "data-type=\"" + std::string(type.type_name) + "\"";
      EXPECT_NE(html.find(marker), std::string::npos) << type.type_name;
      // Labels pass through the same escaping as the report's text, otherwise a label with a
      // markup character would never match.
      const std::string label = velk::report::escape_html(label_in(type, language));
      // A type of its own part heads its table; the others are counted in the table of other equipment.
      const std::string shown = velk::report::report_part_of(type.type_name) == ReportPart::other
                                    ? "<td>" + label + "</td>"
                                    : "<h3>" + label + "</h3>";
      // The label must directly follow the tag that carries the marker, so a label appearing
      // elsewhere on the page does not count.
      EXPECT_NE(html.find(marker + ">" + shown), std::string::npos) << type.type_name << " " << shown;
    }
  }
}

// Pairs a configuration type name with the report part expected to show it.
struct PartCase {
  std::string_view type_name;
  ReportPart part;
};

TEST(HandoverReport, TypesOfTheInstallationHaveParts) {
  // The last three rows pin the fallback: types without a part of their own, and even an unknown
  // name, land in other instead of failing.
  const PartCase cases[] = {
      {"heating_circuits", ReportPart::heating},
      {"heating_modes", ReportPart::heating},
      {"week_timetables", ReportPart::timetables},
      {"time_intervals", ReportPart::timetables},
      {"boiler_adapters", ReportPart::boilers},
      {"boiler_cascades", ReportPart::boilers},
      {"boiler_groups", ReportPart::boilers},
      {"pumps", ReportPart::pumps},
      {"threeway_taps", ReportPart::pumps},
      {"guard_zones", ReportPart::security},
      {"buzzers", ReportPart::security},
      {"users", ReportPart::users},
      {"notifications", ReportPart::notifications},
      {"scenarios", ReportPart::other},
      {"radiosensors", ReportPart::other},
      {"no_such_type", ReportPart::other},
  };
  for (const PartCase& c : cases) EXPECT_EQ(velk::report::report_part_of(c.type_name), c.part) << c.type_name;
}

TEST(HandoverReport, NoPasswordNoCodeNoKeyNumber) {
  const Json document = report_every_type();
  for (const Language language : REPORT_LANGUAGES) {
    // The serial is passed so that the cover is filled in as well. The search runs over the whole
    // HTML, attributes included, not just the visible text.
    const std::string html = report_of(document, language, "SIM001");
    // One marker stands for all the planted secrets, so a single search covers every field that
    // holds it.
    EXPECT_EQ(html.find(PLANTED), std::string::npos);
    // The users' phone numbers and the touch-memory key's number stay out as well.
    for (const char* kept_out : {"7788", "+79990001122", "01A2B3C4D5E6", "installer"})
      EXPECT_EQ(html.find(kept_out), std::string::npos) << kept_out;
  }
}

TEST(HandoverReport, WellFormedPrintableAndSelfContained) {
  const Json document = report_every_type();
  for (const Language language : REPORT_LANGUAGES) {
    const std::string html = report_of(document, language);
    EXPECT_EQ(velk::test::html_markup_fault(html), "");
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"" +
                                 std::string(language == Language::en ? "en" : "ru") + "\">"));
    // The page size rule is what makes the printed result fit A4.
    EXPECT_NE(html.find("@page { size: A4;"), std::string::npos);
    // The report must open without a network and load nothing. The search is deliberately blunt:
    // even a plain "//" in visible text or in the style sheet fails it.
    for (const char* outside : {"<script", "http", "//", "src=", "href=", "url(", "@import"})
      EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
}

// Names the type whose first object is renamed, and the markup expected right before that name. An
// empty seen_in accepts the name after anything.
struct HostileCase {
  const char* type_name;  // the first object of the type gets the name
  const char* seen_in;    // text next to the name where the report shows it
};

TEST(HandoverReport, NamesAreEscapedWhereverTheyAppear) {
  // Contains all five characters that escaping replaces: both angle brackets, the ampersand and
  // both kinds of quote.
  const std::string hostile = "<script>alert(\"x\")</script> & 'q'";
  const std::string escaped = "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;q&#39;";
  const HostileCase cases[] = {{"pumps", "<td><span>"}, {"users", "<td><span>"}, {"heating_circuits", ""}};
  for (const HostileCase& c : cases) {
    // A fresh document for each case, so only one type carries the hostile name at a time.
    Json document = report_every_type();
    document[c.type_name][0]["name"] = hostile;
    // The installation name is printed on the cover, so it takes a separate path into the page and
    // is checked separately below.
    document["local_subnet_name"] = hostile;
    const std::string html = report_of(document, Language::ru);
    EXPECT_EQ(html.find("<script"), std::string::npos) << c.type_name;
    EXPECT_NE(html.find(c.seen_in + escaped), std::string::npos) << c.type_name;
    EXPECT_NE(html.find("<strong>Объект: </strong>" + escaped + "</p>"), std::string::npos);
    // Escaping the name must also leave the surrounding tags balanced.
    EXPECT_EQ(velk::test::html_markup_fault(html), "") << c.type_name;
  }
}

// A small installation: its names, the references between them and the cover.
const std::string REPORT_SMALL =
    "#S214=Дом у озера\n"
    "#S7=Velk-T591 2.1 3.4.17\n"
    "#Z620=1,'28FF00000620','Гостиная',0,0,5,300000,[],[],[]\n"
    "#Z622=1,'28FF00000622','Подача',0,0,5,300000,[],[],[]\n"
    "#Z605=15,'Кран пола',5,6,2000,90000\n"
    "#Z607=16,'Радиаторы',2,2981,3430,620,0,622,0,5,[605,77],3,60000,0,1,25,614\n"
    "#Z614=26,'Группа котлов',0,168,1,300,[],[405]\n"
    "#Z405=22\n"
    "#Z612=20,'Комфорт',[607],[225],[0],1\n"
    "#Z10=4,'Иван Петров','+79990001122',[],[15],'7788',1\n"
    "#Z15=19,'Хозяева',255,[],[10]\n";

TEST(HandoverReport, ObjectsByNameWithTheirIds) {
  // Parses the text form first, so the expectations below depend on the parser's field order as
  // well as on the report.
  const Json document = velk::parser::config_dict_from_text(REPORT_SMALL).document;
  const std::string html = report_of(document, Language::ru);
  // Most rows follow a reference from circuit 607. It points to air sensor 620, water sensor 622,
  // devices 605 and 77, and boiler group 614, which in turn points to timetable 405. Temperatures
  // are stored in tenths: 2981 is 298.1, less 273 gives 25.1 °C, and 3430 gives 70 °C. The
  // setpoint has no such offset: 225 is 22.5 °C. Id 77 has no object and is shown as missing
  // rather than dropped; 405 has no name, so its type's label stands in.
  const std::pair<const char*, const char*> shown[] = {
      {"the circuit", "<td><span>Радиаторы <small>#607</small></span></td>"},
      {"its air sensor by name", "Воздух: <span><span>Гостиная <small>#620</small></span></span>"},
      {"its water sensor", "Теплоноситель: <span><span>Подача <small>#622</small></span></span>"},
      {"the water temperatures", "<td>25.1 °C … 70 °C</td>"},
      {"its setpoint in the mode", "Комфорт: 22.5 °C"},
      {"a device that is not in the configuration",
       "<span>Кран пола <small>#605</small></span><br><span>#77 <small>(нет в конфигурации)</small></span>"},
      {"the timetables of the boiler group that heats it",
       "<span>Группа котлов <small>#614</small></span></span><br><small>Расписания:</small><br>"
       "<span><span>Недельные расписания <small>#405</small></span></span></td>"},
      {"the user's role", "<span>Хозяева <small>#15</small></span>"},
      {"the installation", "<strong>Объект: </strong>Дом у озера</p>"},
      {"the controller",
       "<strong>Контроллер: </strong>Velk-T591, аппаратная версия 2.1, прошивка 3.4.17</p>"},
      {"the date", "<strong>Дата: </strong>17.05.2026</p>"},
      {"a line for the serial number of a file",
       "<strong>Серийный номер контроллера: </strong><span class=\"blank\"> </span>"},
  };
  // Each fragment includes its surrounding tags, so a change of markup in the report fails here
  // even if the wording stays the same.
  for (const auto& [what, text] : shown) EXPECT_NE(html.find(text), std::string::npos) << what;
  // Parts without objects are left out.
  for (const char* absent : {"Охрана", "Оповещения"})
    EXPECT_EQ(html.find(std::string("<h2>") + absent), std::string::npos) << absent;
  // The sample has no pump object, so no table for that type may appear either.
  EXPECT_EQ(html.find("data-type=\"pumps\""), std::string::npos);
}

TEST(HandoverReport, TheCoverInEnglishWithASerialAndNoName) {
  Json document = velk::parser::config_dict_from_text(REPORT_SMALL).document;
  // Removes the installation name to show that its line disappears from the cover instead of being
  // printed empty.
  document.erase("local_subnet_name");
  const std::string html = report_of(document, Language::en, "SIM001");
  EXPECT_NE(html.find("<strong>Controller serial number: </strong>SIM001</p>"), std::string::npos);
  // English dates are written year first, while the Russian cover shows the same day as
  // 17.05.2026.
  EXPECT_NE(html.find("<strong>Date: </strong>2026-05-17</p>"), std::string::npos);
  EXPECT_EQ(html.find("Installation: "), std::string::npos);
  EXPECT_NE(html.find("<h2>Heating</h2>"), std::string::npos);
  // Two signature blocks, each with lines for name, signature and date.
  std::size_t blanks = 0;
  // Searching on from at + 1 steps past the match just counted; starting again at the same
  // position would never end.
  for (std::size_t at = html.find("class=\"blank\""); at != std::string::npos;
       at = html.find("class=\"blank\"", at + 1))
    ++blanks;
  // 1 + 2 * 3 = 7. The serial is given here; without one its line would hold a blank too and the
  // count would be higher.
  EXPECT_EQ(blanks, 1U + 2U * 3U) << "the technician's name and the two signature blocks";
}

TEST(HandoverReport, TheTechniciansNameWhenTheyGaveOneEscapedAsEveryText) {
  // The options are filled in directly because report_of() has no parameter for the technician.
  ReportOptions options;
  options.language = Language::ru;
  options.date = {2026, 5, 17};
  // The angle brackets make the name double as an escaping check.
  options.technician = "Пётр <Монтажник>";
  const std::string html =
      velk::report::handover_report(velk::parser::config_dict_from_text(REPORT_SMALL).document, options);
  // A given name takes the place of the blank that the cover otherwise leaves for the technician.
  EXPECT_NE(html.find("<strong>Монтажник: </strong>Пётр &lt;Монтажник&gt;</p>"), std::string::npos);
}

}  // namespace
