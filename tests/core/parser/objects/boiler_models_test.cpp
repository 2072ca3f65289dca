/*
 * Checks that boiler model indexes and names convert into each other without loss, and that
 * unknown values give the empty name or NO_BOILER_MODEL.
 */
#include "core/parser/objects/boiler_models.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velk::parser {
namespace {

TEST(BoilerModels, EveryIndexReadsAsANameThatWritesBackAsIt) {
  std::set<std::string> names;
  // The range runs well past the last model, so a name added at 43 or above breaks the count or
  // the index 43 check below.
  for (std::int64_t index = -1; index <= 300; ++index) {
    const std::string name(index_to_boiler_type(index));
    if (name.empty()) continue;
    names.insert(name);
    EXPECT_EQ(boiler_type_to_index(name), index) << name;
  }
  EXPECT_EQ(names.size(), 43u);
  EXPECT_EQ(index_to_boiler_type(43), "");
  EXPECT_EQ(index_to_boiler_type(NO_BOILER_MODEL), "");
  EXPECT_EQ(boiler_type_to_index(""), NO_BOILER_MODEL);
}

TEST(BoilerModels, NamesAreSpelledAsTheMakersDo) {
  const std::pair<std::int64_t, const char*> spellings[] = {
      {0, "baxi"},
      {6, "bongioanni-multidea-evo"},
      {11, "dedietrich-ms-msl"},
      {14, "Viessmann-vitopend-100"},
      {17, "Viessmann-vitodens-111"},
      {24, "baxi-eco-5-compact"},
      {33, "baxi-nuvola-duo-tec-plus"},
      {38, "dedietrich-naneo-s"},
      {42, "eca-arceus"},
  };
  for (const auto& [index, name] : spellings) EXPECT_EQ(index_to_boiler_type(index), name);
  // Lookup is case-sensitive: index 14 is spelled with a capital V.
  EXPECT_EQ(boiler_type_to_index("viessmann-vitopend-100"), NO_BOILER_MODEL);
}

}  // namespace
}  // namespace velk::parser
