/*
 * Both lookups scan one constant table from the top, so a model added as a row there works for
 * reading and writing alike. The heating code calls one when a boiler adapter is read and the
 * other when it is written.
 */
#include "core/parser/objects/boiler_models.h"

#include <array>

namespace velk::parser {
namespace {

// Indexes and names must each stay unique across the rows: the first match wins, so a repeated one
// would break the round trip.
struct BoilerModel {
  std::int64_t index;
  // Views a string literal, so a returned name stays valid for the whole run.
  std::string_view name;
};

// The makers' and models' own spellings: the controller matches them letter for letter.
constexpr std::array<BoilerModel, 44> BOILER_MODELS = {{
    {0, "baxi"},
    {1, "thermona"},
    {2, "buderus"},
    {3, "vaillant"},
    {4, "protherm"},
    {5, "fondital"},
    {6, "bongioanni-multidea-evo"},
    {7, "bongioanni-nebula-eco"},
    {8, "bongioanni-raya-s"},
    {9, "bongioanni-raya-a"},
    {10, "bongioanni-raya-eco"},
    {11, "dedietrich-ms-msl"},
    {12, "dedietrich-vivadens"},
    {13, "dedietrich-naneo"},
    {14, "Viessmann-vitopend-100"},
    {15, "Viessmann-vitodens-50"},
    {16, "Viessmann-vitodens-100"},
    {17, "Viessmann-vitodens-111"},
    {18, "baxi-ampera"},
    {19, "baxi-eco-4s"},
    {20, "baxi-eco-four"},
    {21, "baxi-eco-home"},
    {22, "baxi-eco-nova"},
    {23, "baxi-eco-classic"},
    {24, "baxi-eco-5-compact"},
    {25, "baxi-duo-tec-compact"},
    {26, "baxi-slim"},
    {27, "baxi-luna-3"},
    {28, "baxi-luna-3-comfort"},
    {29, "baxi-luna-duo-tec"},
    {30, "baxi-luna-duo-tec-e"},
    {31, "baxi-nuvola-3"},
    {32, "baxi-nuvola-3-comfort"},
    {33, "baxi-nuvola-duo-tec-plus"},
    {34, "baxi-power-ht"},
    {35, "baxi-main-5"},
    {36, "zota-solid"},
    {37, "zota-mks-plus"},
    {38, "dedietrich-naneo-s"},
    {39, "eca-felix"},
    {40, "eca-proteus-premix"},
    {41, "eca-confeo-premix"},
    {42, "eca-arceus"},
    {NO_BOILER_MODEL, ""},
}};

}  // namespace

std::string_view index_to_boiler_type(std::int64_t index) {
  for (const auto& model : BOILER_MODELS) {
    if (model.index == index) return model.name;
  }
  // An index such as 43 ends here and, written back, becomes 255, not 43.
  return "";
}

std::int64_t boiler_type_to_index(std::string_view name) {
  for (const auto& model : BOILER_MODELS) {
    // Letter case counts: "Viessmann-vitodens-50" gives 15, "viessmann-vitodens-50" falls through
    // to 255.
    if (model.name == name) return model.index;
  }
  return NO_BOILER_MODEL;
}

}  // namespace velk::parser
