#include "core/diff/type_labels.h"

#include <array>
#include <utility>

namespace velk::diff {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 51> TYPE_LABELS = {{
    {"analog_inputs", "Аналоговые входы"},
    {"wired_temperature_sensors", "Проводные датчики температуры"},
    {"guard_zones", "Охранные зоны"},
    {"notifications", "Оповещения"},
    {"users", "Пользователи"},
    {"output_actions", "Действия выходов"},
    {"boiler_adapters", "Адаптеры котлов"},
    {"radiomodules", "Радиомодули"},
    {"radiosensors", "Радиодатчики"},
    {"commands", "Команды"},
    {"web_elements", "Элементы веб-интерфейса"},
    {"scenarios", "Сценарии"},
    {"buzzers", "Сирены"},
    {"guard_indicators", "Индикаторы охраны"},
    {"relay_controls", "Релейные выходы"},
    {"threeway_taps", "Трёхходовые краны"},
    {"heating_circuits", "Контуры отопления"},
    {"pumps", "Насосы"},
    {"tm_keys", "Ключи Touch Memory"},
    {"user_roles", "Роли пользователей"},
    {"heating_modes", "Режимы отопления"},
    {"day_timetables", "Суточные расписания"},
    {"week_timetables", "Недельные расписания"},
    {"io_extensions", "Модули расширения"},
    {"pzas", "Кривые ПЗА"},
    {"boiler_groups", "Группы котлов"},
    {"analog_temperature_sensors", "Аналоговые датчики температуры"},
    {"ntc_temperature_curves", "Кривые NTC"},
    {"fobs", "Брелоки"},
    {"fob_buttons", "Кнопки брелоков"},
    {"radiosensors433", "Радиодатчики 433 МГц"},
    {"time_intervals", "Интервалы времени"},
    {"interval_timetables", "Интервальные расписания"},
    {"analog_duts", "Аналоговые датчики уровня"},
    {"calibration_tables", "Таблицы калибровки"},
    {"digital_duts", "Цифровые датчики уровня"},
    {"radio_duts", "Радиодатчики уровня"},
    {"graph_panels", "Графические панели"},
    {"boiler_cascades", "Каскады котлов"},
    {"ui_groups", "Группы интерфейса"},
    {"object_arrays", "Массивы объектов"},
    {"pauses", "Паузы"},
    {"conditional_operators", "Условия"},
    {"comparators", "Сравнения"},
    {"logic_expressions", "Логические выражения"},
    {"sensor_readings", "Показания датчиков"},
    {"time_comparators", "Сравнения времени"},
    {"modbus_devices", "Устройства Modbus"},
    {"modbus_signals", "Сигналы Modbus"},
    {"analog_outputs", "Аналоговые выходы"},
    {"stop_scenarios", "Остановки сценариев"},
}};

}  // namespace

std::string_view type_label(std::string_view type_name) {
  for (const auto& [name, label] : TYPE_LABELS) {
    if (name == type_name) return label;
  }
  return type_name;
}

}  // namespace velk::diff
