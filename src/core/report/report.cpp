/*
 * Turns a controller configuration into a printable HTML report for handing over an installation.
 * `handover_report` first indexes the objects by id, then adds the cover, the parts in a fixed
 * order and a count of the remaining types. REPORT_PLACES picks the function that prints each
 * type; these functions share a ReportContext and resolve references through its index, so the
 * index must be complete before the first part is built. Absent values come back from the field
 * readers as null and end up as a dash, so an incomplete configuration still gives a report.
 */
#include "core/report/report.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <unordered_map>

#include "core/diff/secrets.h"
#include "core/parser/config_document.h"
#include "core/parser/object_references.h"
#include "core/report/html.h"
#include "core/report/report_words.h"
#include "core/report/timetable_grid.h"

namespace velk::report {
namespace {

// Printed on A4: tables and the weekly grids fit the width of a portrait page; colours are kept in
// print, as shading is how a grid tells the periods of use apart.
constexpr std::string_view REPORT_CSS = R"css(
@page { size: A4; margin: 15mm 12mm; }
* { box-sizing: border-box; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #000; margin: 0; }
h1 { font-size: 20pt; margin: 0 0 10mm; }
h2 { font-size: 14pt; margin: 8mm 0 3mm; border-bottom: 1pt solid #000; break-after: avoid; page-break-after: avoid; }
h3 { font-size: 11pt; margin: 4mm 0 2mm; break-after: avoid; page-break-after: avoid; }
.cover { break-after: page; page-break-after: always; }
.cover p { margin: 0 0 5mm; font-size: 12pt; }
.blank { display: inline-block; min-width: 70mm; border-bottom: 0.5pt solid #000; }
.note { font-size: 9pt; color: #333; }
table { border-collapse: collapse; width: 100%; margin: 0 0 3mm; }
th, td { border: 0.5pt solid #555; padding: 1mm 1.5mm; text-align: left; vertical-align: top; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
small { font-size: 7pt; color: #444; }
ul { margin: 0; padding-left: 4mm; }
table.grid { table-layout: fixed; }
table.grid th, table.grid td { padding: 0.4mm 0; font-size: 6.5pt; text-align: center; }
table.grid th.day { width: 16%; text-align: left; padding-left: 1mm; }
table.grid td.on { background: #bdbdbd; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
table.signatures td { border: none; padding: 4mm 2mm 0 0; width: 50%; }
@media screen { body { max-width: 210mm; margin: 10mm auto; padding: 0 5mm; } }
)css";

using parser::ObjectType;
using parser::ReferenceField;

// The field readers return references, so an absent value needs a null that outlives the call.
const Json REPORT_NULL = nullptr;

// Shared by all the printing functions. It holds references and pointers into the document, which
// must therefore outlive the context and stay unchanged while the report is built.
struct ReportContext {
  const Json& document;
  const ReportWords& words;
  Language language;
  std::unordered_map<std::int64_t, parser::FoundObject> objects;  // the first object of each id
};

std::string_view report_label(const ReportContext& ctx, const ObjectType& type) {
  return ctx.language == Language::en ? type.label_en : type.label;
}

// A field of an object that the report prints. Passwords and users' codes are never read here, so no
// part of the report can print one.
const Json& report_field(const ObjectType& type, const Json& object, std::string_view key) {
  // Checked before the lookup, so a new column that reads a secret field fails with the first
  // object of its type, even where that object lacks the field.
  if (diff::is_secret_path(type.type_name, key))
    throw std::logic_error("the report reads a secret field: " + std::string(key));
  if (!object.is_object()) return REPORT_NULL;
  const auto it = object.find(key);
  return it == object.end() ? REPORT_NULL : *it;
}

const Json& report_setting(const Json& document, std::string_view key, std::string_view member = {}) {
  // Settings belong to no object type, so the check gets an empty type name and the dotted path:
  // "device" with "name" is checked as "device.name".
  const std::string path = member.empty() ? std::string(key) : std::string(key) + "." + std::string(member);
  if (diff::is_secret_path("", path)) throw std::logic_error("the report reads a secret setting: " + path);
  const auto it = document.find(key);
  if (it == document.end()) return REPORT_NULL;
  if (member.empty()) return *it;
  // A setting of another shape than expected counts as absent, so the cover leaves it out.
  if (!it->is_object()) return REPORT_NULL;
  const auto inner = it->find(member);
  return inner == it->end() ? REPORT_NULL : *inner;
}

// A number as a person writes it: whole numbers without a fraction, others with at most `decimals`.
std::string report_amount(double value, int decimals = 1) {
  if (!std::isfinite(value)) return "—";
  // `to_chars` writes a point whatever the locale, which the trimming below depends on. A number
  // too long for the buffer is reported as an error and printed as a dash.
  std::array<char, 64> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return "—";
  std::string text(buffer.data(), end);
  // Zeros are cut only after a point, so 20 with no decimals stays "20". With one decimal 21.5
  // stays as it is, and 22 goes from "22.0" through "22." to "22".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A small negative value can round to zero and keep its sign: -0.04 becomes "-0.0", is trimmed
  // to "-0" and printed as "0".
  if (text == "-0") text = "0";
  return text;
}

std::string report_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number()) return report_amount(value.get<double>(), 3);
  if (value.is_null()) return "—";
  // Booleans, lists and objects are printed as compact JSON. The `replace` handler keeps invalid
  // UTF-8 in a string from throwing and ending the whole report.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<double> report_number(const Json& value) {
  // A boolean or a numeric string is not a number here, so it prints as a dash where an amount is
  // expected.
  if (!value.is_number()) return std::nullopt;
  return value.get<double>();
}

std::string report_with_unit(const Json& value, std::string_view unit) {
  const auto number = report_number(value);
  // The unit is dropped along with the missing number, so the cell shows a bare dash. Zero is a
  // value and keeps its unit.
  if (!number) return "—";
  return report_amount(*number, 2) + " " + std::string(unit);
}

std::string report_celsius(std::optional<double> value) {
  // Values from -273 down, next to absolute zero, count as no temperature and print as a dash.
  if (!value || *value <= -273.0) return "—";
  return report_amount(*value) + " °C";
}

// Reads an id whether the JSON holds it as an integer or as a float without a fraction: 12.0 gives
// 12, while 12.5, a string or null gives nothing. The index and the lookups both use it, so 12 and
// 12.0 meet at the same object.
std::optional<std::int64_t> report_id_of(const Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double id = value.get<double>();
    // Below this bound a double holds every whole number exactly and the cast cannot overflow. NaN
    // fails the first comparison and infinity the second.
    if (std::trunc(id) == id && std::abs(id) < 9.0e15) return static_cast<std::int64_t>(id);
  }
  return std::nullopt;
}

// The name an object goes by: its own, or, for the types that have none, the type's.
std::string report_name_of(const ReportContext& ctx, const ObjectType& type, const Json& object) {
  const Json& name = report_field(type, object, "name");
  // An empty name counts as none, otherwise the row would show only an id.
  if (name.is_string() && !name.get<std::string>().empty()) return name.get<std::string>();
  return std::string(report_label(ctx, type));
}

// "Name #id", the id in small type.
Node report_named(std::string_view name, const Json& id) {
  Node span = Node::element("span");
  span.append_text(name);
  span.append_text(" ");
  span.add("small", "#" + report_text(id));
  return span;
}

Node report_object_cell(const ReportContext& ctx, const ObjectType& type, const Json& object) {
  Node cell = Node::element("td");
  cell.append(report_named(report_name_of(ctx, type, object), report_field(type, object, "id")));
  return cell;
}

// Looks up how the parser describes a reference, above all whether it is a list and which ids mean
// "none". An unknown path throws, because paths come from the code in this file and not from a
// configuration.
const ReferenceField& report_reference_field(const ObjectType& type, std::string_view path) {
  for (const ReferenceField& field : parser::reference_fields(type)) {
    if (field.path == path) return field;
  }
  throw std::logic_error("not a reference field: " + std::string(path));
}

// One referenced object by name, or what the id stands for when it names no object of the document.
Node report_referenced(const ReportContext& ctx, const Json& id_value) {
  const auto id = report_id_of(id_value);
  // A value that is no id takes the same way as an id without an object: both give the end
  // iterator and print the raw value with the missing-object note.
  const auto found = id ? ctx.objects.find(*id) : ctx.objects.end();
  if (found == ctx.objects.end()) {
    Node span = Node::element("span");
    span.append_text("#" + report_text(id_value) + " ");
    span.add("small", "(" + std::string(ctx.words.missing_object) + ")");
    return span;
  }
  return report_named(report_name_of(ctx, *found->second.type, *found->second.object), id_value);
}

// The objects a reference field names (a single id or a list), by name, one a line; a dash when it names
// none. Which fields are references the reference table says, never this report.
Node report_references(const ReportContext& ctx, const ReferenceField& field, const Json& value) {
  // A single id and a list are brought to one form here, so that the loop below treats them alike.
  // A list field whose value is not an array adds nothing and ends as a dash.
  std::vector<const Json*> ids;
  if (field.list && value.is_array()) {
    for (const Json& element : value) ids.push_back(&element);
  } else if (!field.list) {
    ids.push_back(&value);
  }
  Node out = Node::element("span");
  bool first = true;
  for (const Json* id_value : ids) {
    // Skipped ids must not count for the line breaks, hence the `first` flag instead of an index:
    // null, 5, 7 gives two lines with one break. If everything is skipped, the flag is still set
    // and the dash is printed.
    if (id_value->is_null()) continue;
    if (const auto id = report_id_of(*id_value); id && field.names_nothing(*id)) continue;
    if (!first) out.add("br");
    out.append(report_referenced(ctx, *id_value));
    first = false;
  }
  if (first) out.append_text("—");
  return out;
}

Node report_reference_cell(const ReportContext& ctx, const ObjectType& type, const Json& object,
                           std::string_view key) {
  Node cell = Node::element("td");
  // `key` serves both as the path in the reference table and as the field name in the object, so
  // this works for top-level fields only. Nested references call `report_references` with the path
  // and the value apart.
  cell.append(report_references(ctx, report_reference_field(type, key), report_field(type, object, key)));
  return cell;
}

Node report_text_cell(std::string_view text) {
  Node cell = Node::element("td");
  cell.append_text(text);
  return cell;
}

std::string report_output(const ReportContext& ctx, const Json& channel) {
  const auto number = report_id_of(channel);
  // 255 and negative numbers mean that no output is assigned, as does a value that is no whole
  // number. 0 is a real output and is printed.
  if (!number || *number < 0 || *number == 255) return std::string(ctx.words.not_assigned);
  return std::to_string(*number);
}

// A table of one type's objects, a row each, under its type's label.
class ReportTable {
 public:
  ReportTable(std::initializer_list<std::string_view> headings) : table_(Node::element("table")) {
    Node& row = table_.add("thead").add("tr");
    for (const std::string_view heading : headings) row.add("th", heading);
  }
  // The reference holds until the next call, which may move the rows already made. Fill a row
  // before asking for another.
  Node& row() { return body_.add("tr"); }
  // Callable only on a table that is being given up, since it moves both nodes out and leaves
  // nothing to add rows to.
  Node finish() && {
    table_.append(std::move(body_));
    return std::move(table_);
  }

 private:
  Node table_;
  Node body_ = Node::element("tbody");
};

using ObjectRow = void (*)(const ReportContext& ctx, const ObjectType& type, const Json& object, Node& row);

// Every object of a type as a table row.
Node report_rows(const ReportContext& ctx, const ObjectType& type, const Json& objects,
                 std::initializer_list<std::string_view> headings, ObjectRow fill) {
  // The name cell comes first, so the first heading must be the one for names, and `fill` must add
  // one cell for each heading after it. With the four headings of `report_pumps`, its function
  // adds three. `fill` is a plain function pointer, so a lambda passed for it cannot capture and
  // gets the context as an argument.
  ReportTable table(headings);
  for (const Json& object : objects) {
    Node& row = table.row();
    row.append(report_object_cell(ctx, type, object));
    fill(ctx, type, object, row);
  }
  return std::move(table).finish();
}

// --- Heating ---------------------------------------------------------------------------------------

// A circuit follows the timetables of the boiler group that heats it: they are shown with the group.
void report_heat_source_timetables(const ReportContext& ctx, const Json& heat_source, Node& cell) {
  const auto id = report_id_of(heat_source);
  const auto found = id ? ctx.objects.find(*id) : ctx.objects.end();
  // A heat source can be of another type or missing from the document. The cell then keeps just
  // the reference its caller put there.
  if (found == ctx.objects.end() || found->second.type->type_name != "boiler_groups") return;
  const ObjectType& group_type = *found->second.type;
  const Json& timetables = report_field(group_type, *found->second.object, "timetables");
  // Checked before anything is added, so a group without timetables leaves no bare caption in the
  // cell.
  if (!timetables.is_array() || timetables.empty()) return;
  cell.add("br");
  cell.add("small", std::string(ctx.words.timetables) + ":");
  cell.add("br");
  // The field is looked up in the group's type, not the circuit's, because the timetables belong
  // to the group.
  cell.append(report_references(ctx, report_reference_field(group_type, "timetables"), timetables));
}

// The setpoints that the heating modes give a circuit, one a line: "Comfort: 22 °C".
Node report_circuit_setpoints(const ReportContext& ctx, const Json& circuit_id) {
  // Setpoints are stored with the modes and not with the circuit, so every zone of every mode is
  // searched for this circuit. Each match gives one line, and a circuit that no mode mentions gets
  // a dash.
  Node out = Node::element("span");
  bool first = true;
  const ObjectType& modes_type = *parser::objtype_by_name("heating_modes");
  const auto modes = ctx.document.find("heating_modes");
  if (modes != ctx.document.end() && modes->is_array()) {
    for (const Json& mode : *modes) {
      const Json& zones = report_field(modes_type, mode, "heating_zones");
      if (!zones.is_array()) continue;
      for (const Json& zone : zones) {
        // The object test must come first, because `value` throws on anything that is not a JSON
        // object.
        if (!zone.is_object() || zone.value("heating_circuit", Json()) != circuit_id) continue;
        const auto tenths = report_number(zone.value("temperature_setting", Json()));
        if (!first) out.add("br");
        // The setting is in tenths of a degree: 220 is divided to 22.0 and printed as "22 °C". A
        // missing one prints a dash after the mode's name.
        out.append_text(report_name_of(ctx, modes_type, mode) + ": " +
                        report_celsius(tenths ? std::optional(*tenths / 10.0) : std::nullopt));
        first = false;
      }
    }
  }
  if (first) out.append_text("—");
  return out;
}

void report_circuit_sensor(const ReportContext& ctx, const ObjectType& type, const Json& circuit, Node& cell,
                           std::string_view what, std::string_view key, std::string_view reserve_key) {
  const Json& main = report_field(type, circuit, key);
  const Json& reserve = report_field(type, circuit, reserve_key);
  // A circuit without this kind of sensor gets no line at all. With only a reserve set, the line
  // is still printed, with a dash for the main sensor.
  if (main.is_null() && reserve.is_null()) return;
  // The cell is filled by several calls in a row; whether it already has content tells this call
  // to start a new line.
  if (!cell.empty()) cell.add("br");
  cell.append_text(std::string(what) + ": ");
  cell.append(report_references(ctx, report_reference_field(type, key), main));
  if (!reserve.is_null()) {
    cell.append_text(" (" + std::string(ctx.words.reserve) + ": ");
    cell.append(report_references(ctx, report_reference_field(type, reserve_key), reserve));
    cell.append_text(")");
  }
}

void report_circuit_row(const ReportContext& ctx, const ObjectType& type, const Json& circuit, Node& row) {
  const ReportWords& w = ctx.words;
  // A circuit without a readable type counts as 0, an air circuit. 1 is hot water, and every other
  // number is seasonal.
  const auto kind = report_id_of(report_field(type, circuit, "type")).value_or(0);
  std::string purpose(kind == 1 ? w.circuit_hot_water : kind == 0 ? w.circuit_air : w.circuit_seasonal);
  // Comparing with `true` holds for a JSON true alone, so a missing switch or the number 1 adds no
  // summer threshold. The threshold is printed unscaled, unlike the setpoints, which are stored in
  // tenths.
  if (kind > 1 && report_field(type, circuit, "winter_summer_switch") == true)
    purpose += ", " + std::string(w.summer_from) + " " +
               report_celsius(report_number(report_field(type, circuit, "summer_threshold")));
  row.append(report_text_cell(purpose));

  // This reference points into the row and may dangle once the row gets its next cell, so the
  // sensor cell is finished, dash included, before the water temperatures are appended.
  Node& sensors = row.add("td");
  report_circuit_sensor(ctx, type, circuit, sensors, w.air, "air_temp_sensor", "air_temp_sensor_reserve");
  report_circuit_sensor(ctx, type, circuit, sensors, w.hot_water, "dhw_temp_sensor",
                        "dhw_temp_sensor_reserve");
  report_circuit_sensor(ctx, type, circuit, sensors, w.water, "water_temp_sensor",
                        "water_temp_sensor_reserve");
  if (sensors.empty()) sensors.append_text("—");

  const auto low = report_number(report_field(type, circuit, "water_min_temperature"));
  const auto high = report_number(report_field(type, circuit, "water_max_temperature"));
  // The water limits are printed as stored, in whole degrees or fractions, with a dash for a
  // missing end. Hot water circuits show one dash whatever limits they hold.
  row.append(
      report_text_cell(kind == 1 ? std::string("—") : report_celsius(low) + " … " + report_celsius(high)));
  row.add("td").append(report_circuit_setpoints(ctx, report_field(type, circuit, "id")));
  row.append(report_reference_cell(ctx, type, circuit, "control_devices"));
  // Built outside the row, so that the group's timetables can be added to the same cell before it
  // is moved in.
  Node heat_source = report_reference_cell(ctx, type, circuit, "heat_source");
  report_heat_source_timetables(ctx, report_field(type, circuit, "heat_source"), heat_source);
  row.append(std::move(heat_source));
}

Node report_heating_circuits(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  const ReportWords& w = ctx.words;
  return report_rows(
      ctx, type, objects,
      {w.name, w.kind, w.sensors, w.water_temperature, w.setpoints, w.control_devices, w.heat_source},
      report_circuit_row);
}

Node report_heating_modes(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  return report_rows(
      ctx, type, objects, {ctx.words.name, ctx.words.zones},
      [](const ReportContext& c, const ObjectType& t, const Json& mode, Node& row) {
        Node& cell = row.add("td");
        const Json& zones = report_field(t, mode, "heating_zones");
        // The reference sits inside the elements of a list, so it is looked up by its path with
        // "[]", while the value is taken from each zone below.
        const ReferenceField& circuit_field = report_reference_field(t, "heating_zones[].heating_circuit");
        if (zones.is_array()) {
          for (const Json& zone : zones) {
            if (!cell.empty()) cell.add("br");
            cell.append(report_references(c, circuit_field, zone.value("heating_circuit", Json())));
            // Tenths of a degree, as in the setpoints column of the circuits: 215 prints as "21.5
            // °C".
            const auto tenths = report_number(zone.value("temperature_setting", Json()));
            cell.append_text(": " + report_celsius(tenths ? std::optional(*tenths / 10.0) : std::nullopt));
          }
        }
        if (cell.empty()) cell.append_text("—");
      });
}

// --- Timetables ------------------------------------------------------------------------------------

Node report_grid_table() {
  // Returns the table with its head alone; the caller adds the body. The first heading is empty
  // and carries the class "day", because in a fixed layout the first row sets the column widths:
  // 16% for the labels and equal shares for the hours.
  Node table = Node::element("table");
  table.attr("class", "grid");
  Node& head = table.add("thead").add("tr");
  head.add("th").attr("class", "day");
  for (int hour = 0; hour < HOURS_PER_DAY; ++hour) head.add("th", std::to_string(hour));
  return table;
}

// Every row must have the label and HOURS_PER_DAY cells to line up with the head from
// `report_grid_table`.
Node report_grid_row(Node label, const GridDay& day) {
  Node row = Node::element("tr");
  row.add("th").attr("class", "day").append(std::move(label));
  for (int hour = 0; hour < HOURS_PER_DAY; ++hour) {
    Node& cell = row.add("td");
    // Shading and temperature are independent: an hour in use without a temperature is shaded and
    // left empty. The number goes without its unit to fit the narrow column.
    if (day.active[hour]) cell.attr("class", "on");
    if (day.celsius[hour]) cell.append_text(report_amount(*day.celsius[hour]));
  }
  return row;
}

Node report_week_timetables(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  Node out = Node::element("div");
  // A week needs a row for each day, so each one gets a heading and a table of its own, unlike the
  // day and interval timetables, which share one table.
  for (const Json& week : objects) {
    out.add("h3").append(report_named(report_name_of(ctx, type, week), report_field(type, week, "id")));
    Node table = report_grid_table();
    Node& body = table.add("tbody");
    // The position in this list picks the weekday's name below, so the list must follow the order
    // of `words.weekdays` and be no longer.
    const std::vector<GridDay> days = week_grid(week, ctx.document);
    for (std::size_t day = 0; day < days.size(); ++day)
      body.append(report_grid_row(Node::text(ctx.words.weekdays[day]), days[day]));
    out.append(std::move(table));
  }
  return out;
}

Node report_day_timetables(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  Node table = report_grid_table();
  Node& body = table.add("tbody");
  // One timetable is one row here, so its name and id take the place of the weekday as the label.
  for (const Json& day : objects)
    body.append(report_grid_row(report_named(report_name_of(ctx, type, day), report_field(type, day, "id")),
                                day_grid(day)));
  return table;
}

Node report_interval_timetables(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  Node table = report_grid_table();
  Node& body = table.add("tbody");
  for (const Json& timetable : objects) {
    Node label = report_named(report_name_of(ctx, type, timetable), report_field(type, timetable, "id"));
    label.add("br");
    // The note under the name tells the reader that this one row stands for all the days of the
    // week.
    label.add("small", ctx.words.every_day);
    body.append(report_grid_row(std::move(label), interval_grid(timetable, ctx.document)));
  }
  return table;
}

std::string report_clock(const Json& hours, const Json& minutes) {
  // A missing hour or minute counts as 0. Only the minutes are padded, so 7 and 5 give "7:05".
  const auto h = report_id_of(hours).value_or(0);
  const auto m = report_id_of(minutes).value_or(0);
  std::string text = std::to_string(h) + ":";
  if (m < 10) text += '0';
  return text + std::to_string(m);
}

Node report_time_intervals(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  return report_rows(
      ctx, type, objects, {ctx.words.name, ctx.words.time, ctx.words.temperature},
      [](const ReportContext&, const ObjectType& t, const Json& interval, Node& row) {
        row.append(report_text_cell(
            report_clock(report_field(t, interval, "sh"), report_field(t, interval, "sm")) + " – " +
            report_clock(report_field(t, interval, "eh"), report_field(t, interval, "em"))));
        // This temperature needs its own conversion, `kelvin_tenths_to_celsius`, while the
        // setpoints of the heating modes are only divided by ten. The two must not be swapped.
        row.append(report_text_cell(
            report_celsius(kelvin_tenths_to_celsius(report_field(t, interval, "temperature")))));
      });
}

// --- Boilers ---------------------------------------------------------------------------------------

Node report_boiler_adapters(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  const ReportWords& w = ctx.words;
  return report_rows(
      ctx, type, objects, {w.name, w.model, w.serial_number, w.max_modulation},
      [](const ReportContext& c, const ObjectType& t, const Json& boiler, Node& row) {
        const Json& model = report_field(t, boiler, "boiler_model");
        // An empty model gives a dash, as a missing one does, so the cell is never blank.
        row.append(report_text_cell(
            model.is_string() && !model.get<std::string>().empty() ? report_text(model) : "—"));
        const Json& serial = report_field(t, boiler, "serial");
        // The serial is an object with the number under "value". An object without one still gives
        // a dash, as `report_text` turns null into it.
        std::string serial_text = serial.is_object() ? report_text(serial.value("value", Json())) : "—";
        if (serial.is_object()) {
          const auto built_in = serial.find("builtIn");
          // The mark is added for a JSON true alone; a missing or other value leaves the serial as
          // it is.
          if (built_in != serial.end() && *built_in == true)
            serial_text += " (" + std::string(c.words.built_in) + ")";
        }
        row.append(report_text_cell(serial_text));
        row.append(report_text_cell(report_with_unit(report_field(t, boiler, "max_modulation_level"), "%")));
      });
}

Node report_boiler_groups(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  const ReportWords& w = ctx.words;
  return report_rows(ctx, type, objects, {w.name, w.lead_boiler, w.boilers, w.rotation, w.timetables},
                     [](const ReportContext& c, const ObjectType& t, const Json& group, Node& row) {
                       row.append(report_reference_cell(c, t, group, "lead_boiler_id"));
                       row.append(report_reference_cell(c, t, group, "boiler_list"));
                       // A period of 0 is printed with its unit; a dash appears only where the
                       // period is missing or no number.
                       row.append(report_text_cell(
                           report_with_unit(report_field(t, group, "rotation_period"), c.words.unit_hours)));
                       // The same list is repeated beside each circuit that this group heats, by
                       // `report_heat_source_timetables`.
                       row.append(report_reference_cell(c, t, group, "timetables"));
                     });
}

Node report_boiler_cascades(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  const ReportWords& w = ctx.words;
  return report_rows(ctx, type, objects, {w.name, w.boilers, w.water_sensor, w.rotation},
                     [](const ReportContext& c, const ObjectType& t, const Json& cascade, Node& row) {
                       // The order of these cells must match the headings above, as nothing ties a
                       // cell to its heading but its position.
                       row.append(report_reference_cell(c, t, cascade, "boiler_list"));
                       row.append(report_reference_cell(c, t, cascade, "water_sensor"));
                       row.append(report_text_cell(report_with_unit(
                           report_field(t, cascade, "rotation_period"), c.words.unit_hours)));
                     });
}

// --- Pumps and drives ------------------------------------------------------------------------------

Node report_pumps(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  const ReportWords& w = ctx.words;
  return report_rows(
      ctx, type, objects, {w.name, w.output, w.run_on, w.pressure_sensor},
      [](const ReportContext& c, const ObjectType& t, const Json& pump, Node& row) {
        row.append(report_text_cell(report_output(c, report_field(t, pump, "physical_output"))));
        // `delay` is taken as minutes here, while the delays of guard zones are in seconds; the
        // number is never converted, only labelled.
        row.append(report_text_cell(report_with_unit(report_field(t, pump, "delay"), c.words.unit_minutes)));
        row.append(report_reference_cell(c, t, pump, "pressure_sensor"));
      });
}

Node report_threeway_taps(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  const ReportWords& w = ctx.words;
  return report_rows(
      ctx, type, objects, {w.name, w.outputs, w.closing_time},
      [](const ReportContext& c, const ObjectType& t, const Json& tap, Node& row) {
        // Both outputs share a cell and are tested apart, so a tap with one output set to 2 and
        // the other to 255 shows 2 and the words for "not assigned".
        row.append(report_text_cell(report_output(c, report_field(t, tap, "physical_output1")) + ", " +
                                    report_output(c, report_field(t, tap, "physical_output2"))));
        row.append(
            report_text_cell(report_with_unit(report_field(t, tap, "closing_time"), c.words.unit_seconds)));
      });
}

void report_output_row(const ReportContext& ctx, const ObjectType& type, const Json& object, Node& row) {
  // The one cell that relays, guard indicators and buzzers have in common. `report_buzzers` calls
  // it first and then adds its own.
  row.append(report_text_cell(report_output(ctx, report_field(type, object, "physical_output"))));
}

Node report_outputs(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  return report_rows(ctx, type, objects, {ctx.words.name, ctx.words.output}, report_output_row);
}

// --- Security --------------------------------------------------------------------------------------

Node report_guard_zones(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  const ReportWords& w = ctx.words;
  return report_rows(
      ctx, type, objects, {w.name, w.sensors, w.alarm_outputs, w.delays},
      [](const ReportContext& c, const ObjectType& t, const Json& zone, Node& row) {
        row.append(report_reference_cell(c, t, zone, "relative_sensor_list"));
        row.append(report_reference_cell(c, t, zone, "buzzer_guard_indicator_list"));
        // The last cell of the row, so nothing added later can move it while the two delays are
        // written through this reference.
        Node& delays = row.add("td");
        delays.append_text(std::string(c.words.entry_delay) + ": " +
                           report_with_unit(report_field(t, zone, "event_delay_time"), c.words.unit_seconds));
        delays.add("br");
        delays.append_text(std::string(c.words.exit_delay) + ": " +
                           report_with_unit(report_field(t, zone, "start_delay"), c.words.unit_seconds));
      });
}

Node report_buzzers(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  const ReportWords& w = ctx.words;
  return report_rows(ctx, type, objects, {w.name, w.output, w.work_time},
                     [](const ReportContext& c, const ObjectType& t, const Json& buzzer, Node& row) {
                       // Fills the output column, which must come before the working time to match
                       // the headings.
                       report_output_row(c, t, buzzer, row);
                       row.append(report_text_cell(
                           report_with_unit(report_field(t, buzzer, "work_time"), c.words.unit_minutes)));
                     });
}

// --- Users -----------------------------------------------------------------------------------------

// Users by name with their roles and keys; their codes and phone numbers stay out of the report.
Node report_users(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  const ReportWords& w = ctx.words;
  return report_rows(ctx, type, objects, {w.name, w.roles, w.keys_and_fobs},
                     [](const ReportContext& c, const ObjectType& t, const Json& user, Node& row) {
                       // A new column here must read its value through `report_field`, whose check
                       // stops codes from being printed.
                       row.append(report_reference_cell(c, t, user, "role_list"));
                       row.append(report_reference_cell(c, t, user, "key_and_radiotag_list"));
                     });
}

Node report_user_roles(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  const ReportWords& w = ctx.words;
  return report_rows(ctx, type, objects, {w.name, w.managed_zones, w.members},
                     [](const ReportContext& c, const ObjectType& t, const Json& role, Node& row) {
                       // Zones and users are stored as ids and printed by name, so an entry that
                       // was deleted elsewhere shows up with the missing-object note.
                       row.append(report_reference_cell(c, t, role, "managed_guard_zone_list"));
                       row.append(report_reference_cell(c, t, role, "user_list"));
                     });
}

// Keys and fobs by name only: a key's number is what opens the system.
Node report_names_only(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  // The function adds nothing because `report_rows` has already put the name and the id in the
  // row.
  return report_rows(ctx, type, objects, {ctx.words.name},
                     [](const ReportContext&, const ObjectType&, const Json&, Node&) {});
}

// --- Notifications ---------------------------------------------------------------------------------

Node report_notifications(const ReportContext& ctx, const ObjectType& type, const Json& objects) {
  const ReportWords& w = ctx.words;
  return report_rows(ctx, type, objects, {w.name, w.message, w.recipients},
                     [](const ReportContext& c, const ObjectType& t, const Json& notification, Node& row) {
                       const Json& sms = report_field(t, notification, "sms_text");
                       // A text that is present but empty gives an empty cell; the dash marks a
                       // notification without any text.
                       row.append(report_text_cell(sms.is_string() ? sms.get<std::string>() : "—"));
                       row.append(report_reference_cell(c, t, notification, "recipient_list"));
                     });
}

// --- Parts -----------------------------------------------------------------------------------------

using TypeBlock = Node (*)(const ReportContext& ctx, const ObjectType& type, const Json& objects);

// Ties a type to its part and to the function that prints it. A `type_name` that the parser does
// not list is never reached, because `report_part` starts from the parser's types.
struct ReportPlace {
  std::string_view type_name;
  ReportPart part;
  TypeBlock block;
};

// The types with a part of their own, in the order they are printed within it; every other type is
// counted under "other equipment".
constexpr std::array<ReportPlace, 20> REPORT_PLACES = {{
    {"heating_circuits", ReportPart::heating, report_heating_circuits},
    {"heating_modes", ReportPart::heating, report_heating_modes},
    {"week_timetables", ReportPart::timetables, report_week_timetables},
    {"day_timetables", ReportPart::timetables, report_day_timetables},
    {"interval_timetables", ReportPart::timetables, report_interval_timetables},
    {"time_intervals", ReportPart::timetables, report_time_intervals},
    {"boiler_adapters", ReportPart::boilers, report_boiler_adapters},
    {"boiler_groups", ReportPart::boilers, report_boiler_groups},
    {"boiler_cascades", ReportPart::boilers, report_boiler_cascades},
    {"pumps", ReportPart::pumps, report_pumps},
    {"threeway_taps", ReportPart::pumps, report_threeway_taps},
    {"relay_controls", ReportPart::pumps, report_outputs},
    {"guard_zones", ReportPart::security, report_guard_zones},
    {"buzzers", ReportPart::security, report_buzzers},
    {"guard_indicators", ReportPart::security, report_outputs},
    {"users", ReportPart::users, report_users},
    {"user_roles", ReportPart::users, report_user_roles},
    {"tm_keys", ReportPart::users, report_names_only},
    {"fobs", ReportPart::users, report_names_only},
    {"notifications", ReportPart::notifications, report_notifications},
}};

// The parts in the order they are printed. A part used in REPORT_PLACES must be listed here as
// well: otherwise its types appear nowhere, since `report_other_part` counts only those without a
// place.
constexpr std::array<ReportPart, 7> REPORT_PARTS_WITH_PLACES = {
    ReportPart::heating,  ReportPart::timetables, ReportPart::boilers,      ReportPart::pumps,
    ReportPart::security, ReportPart::users,      ReportPart::notifications};

const Json* report_objects(const Json& document, std::string_view type_name) {
  const auto it = document.find(type_name);
  // Absent, not a list and empty are all answered with null, so callers need one test, and a type
  // without objects gets neither a heading nor a row. The pointer leads into the document.
  if (it == document.end() || !it->is_array() || it->empty()) return nullptr;
  return &*it;
}

Node report_block(const ReportContext& ctx, const ObjectType& type, const Json& objects, TypeBlock block) {
  Node div = Node::element("div");
  // The type's name does not depend on the language, unlike the label in the heading, so it
  // identifies the block in either version.
  div.attr("data-type", type.type_name);
  div.add("h3", report_label(ctx, type));
  div.append(block(ctx, type, objects));
  return div;
}

Node report_part(const ReportContext& ctx, ReportPart part) {
  Node section = Node::element("section");
  // The outer loop decides the order of the blocks: they follow `parser::object_types()`, and the
  // table of places only says whether and how a type is printed.
  for (const ObjectType& type : parser::object_types()) {
    const Json* objects = report_objects(ctx.document, type.type_name);
    if (objects == nullptr) continue;
    for (const ReportPlace& place : REPORT_PLACES) {
      if (place.type_name == type.type_name && place.part == part)
        section.append(report_block(ctx, type, *objects, place.block));
    }
  }
  // Without matching objects the section has no children, which the caller tests to leave out the
  // part's heading.
  return section;
}

Node report_other_part(const ReportContext& ctx) {
  ReportTable table({ctx.words.object_type, ctx.words.count});
  // The table has its head from the start, so its own emptiness says nothing about rows; this flag
  // does. Without a row the section stays empty and the caller omits the part.
  bool any = false;
  for (const ObjectType& type : parser::object_types()) {
    const Json* objects = report_objects(ctx.document, type.type_name);
    // `report_part_of` is asked here so that each type is either printed in its part or counted,
    // never both.
    if (objects == nullptr || report_part_of(type.type_name) != ReportPart::other) continue;
    Node& row = table.row();
    row.attr("data-type", type.type_name);
    row.add("td", report_label(ctx, type));
    row.add("td", std::to_string(objects->size()));
    any = true;
  }
  Node section = Node::element("section");
  if (any) section.append(std::move(table).finish());
  return section;
}

// --- Cover -----------------------------------------------------------------------------------------

std::string report_date(const Date& date, Language language) {
  // Pads to two digits, so 3 becomes "03"; the year is printed as it is.
  const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  if (language == Language::en)
    return std::to_string(date.year) + "-" + two(date.month) + "-" + two(date.day);
  return two(date.day) + "." + two(date.month) + "." + std::to_string(date.year);
}

// Unlike `report_text`, this gives an empty string for anything but a string or a number, so the
// cover can leave a line out instead of printing a dash.
std::string report_setting_text(const Json& document, std::string_view key, std::string_view member = {}) {
  const Json& value = report_setting(document, key, member);
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return report_text(value);
  return {};
}

Node& report_line(Node& cover, std::string_view label) {
  // The returned line may move when the cover gets another child, so callers finish it before they
  // start the next.
  Node& line = cover.add("p");
  line.add("strong", std::string(label) + ": ");
  return line;
}

void report_blank(Node& line) {
  // The class draws the underline and gives the span its width, leaving room to write by hand.
  line.add("span").attr("class", "blank").append_text(" ");
}

Node report_cover(const ReportContext& ctx, const ReportOptions& options) {
  const ReportWords& w = ctx.words;
  Node cover = Node::element("section");
  cover.attr("class", "cover");
  cover.add("h1", w.title);

  // The name the controller goes by in the local network is the installation's own; a configuration
  // without one gives no line rather than an empty one.
  if (const std::string name = report_setting_text(ctx.document, "local_subnet_name"); !name.empty())
    report_line(cover, w.installation).append_text(name);

  // Hardware and firmware are additions to the model's name: each is added if present, and without
  // a model the whole line is left out, whatever they hold.
  if (const std::string model = report_setting_text(ctx.document, "device", "name"); !model.empty()) {
    std::string text = model;
    if (const auto hardware = report_setting_text(ctx.document, "device", "hardware"); !hardware.empty())
      text += ", " + std::string(w.hardware) + " " + hardware;
    if (const auto firmware = report_setting_text(ctx.document, "device", "firmware"); !firmware.empty())
      text += ", " + std::string(w.firmware) + " " + firmware;
    report_line(cover, w.controller).append_text(text);
  }
  // Built like the controller's line: the version is printed only behind a title.
  if (const std::string stock = report_setting_text(ctx.document, "stockconfig", "title"); !stock.empty()) {
    std::string text = stock;
    if (const auto version = report_setting_text(ctx.document, "stockconfig", "version"); !version.empty())
      text += ", " + std::string(w.version) + " " + version;
    report_line(cover, w.stock_configuration).append_text(text);
  }

  // This line is always printed, as the report needs the number. It comes from the options and not
  // from the configuration, and an absent or empty one leaves a blank to fill in on paper.
  Node& serial = report_line(cover, w.serial);
  if (options.serial && !options.serial->empty()) {
    serial.append_text(*options.serial);
  } else {
    report_blank(serial);
  }
  report_line(cover, w.date).append_text(report_date(options.date, ctx.language));
  Node& technician = report_line(cover, w.technician);
  // An empty name is treated as an absent one, otherwise the line would have neither a name nor a
  // place to write it.
  if (options.technician && !options.technician->empty()) {
    technician.append_text(*options.technician);
  } else {
    report_blank(technician);
  }

  cover.add("p", w.signatures_note);
  Node& signatures = cover.add("table").attr("class", "signatures").add("tbody").add("tr");
  // One cell for each party, side by side at half the width, each with blanks for the name, the
  // signature and the date. These stay blank even if the technician is named above.
  for (const std::string_view who : {w.customer, w.technician}) {
    Node& cell = signatures.add("td");
    cell.add("h3", who);
    for (const std::string_view line : {w.full_name, w.signature, w.date}) {
      Node& p = cell.add("p");
      p.append_text(std::string(line) + ": ");
      report_blank(p);
    }
  }
  cover.add("p", w.contents_note).attr("class", "note");
  return cover;
}

}  // namespace

ReportPart report_part_of(std::string_view type_name) {
  // A type name that no entry matches, including one unknown to the parser, falls through to
  // `other`.
  for (const ReportPlace& place : REPORT_PLACES) {
    if (place.type_name == type_name) return place.part;
  }
  return ReportPart::other;
}

std::string handover_report(const Json& document, const ReportOptions& options) {
  ReportContext ctx{document, report_words(options.language), options.language, {}};
  // All types are indexed, also those that are only counted, so that a reference to one of them
  // still prints its name.
  for (const ObjectType& type : parser::object_types()) {
    const Json* objects = report_objects(document, type.type_name);
    if (objects == nullptr) continue;
    for (const Json& object : *objects) {
      // An entry without a usable id is left out of the index but still printed in its table.
      const auto id = report_id_of(report_field(type, object, "id"));
      // `emplace` leaves an existing entry alone. Ids share one index across types, so when two
      // objects have the same id, references name the one met first.
      if (id) ctx.objects.emplace(*id, parser::FoundObject{&object, &type});
    }
  }

  Node body = Node::element("body");
  body.append(report_cover(ctx, options));
  for (const ReportPart part : REPORT_PARTS_WITH_PLACES) {
    // The section is built before its heading, because only its content shows whether the part is
    // printed at all.
    Node section = report_part(ctx, part);
    if (section.empty()) continue;
    // The enum value is the index of the title, so the order of ReportPart and of `words.parts`
    // must be kept in step.
    body.add("h2", ctx.words.parts[static_cast<std::size_t>(part)]);
    if (part == ReportPart::timetables) body.add("p", ctx.words.grid_note).attr("class", "note");
    body.append(std::move(section));
  }
  // Comes after all the parts with places, so the counts close the report.
  if (Node other = report_other_part(ctx); !other.empty()) {
    body.add("h2", ctx.words.parts[static_cast<std::size_t>(ReportPart::other)]);
    body.append(std::move(other));
  }
  // The style sheet must hold no '<', as `Node::style` throws on one and no report would be made.
  return html_document(ctx.words.html_language, ctx.words.title, REPORT_CSS, std::move(body));
}

}  // namespace velk::report
