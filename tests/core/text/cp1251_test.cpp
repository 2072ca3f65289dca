#include "core/text/cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, Placeholder) { EXPECT_EQ(velk::text::cp1251_decode("\xE9", velk::text::UndefinedByte::drop), "й"); }
