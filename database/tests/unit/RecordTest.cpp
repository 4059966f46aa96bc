// Dates as the tables hold them.

#include <gtest/gtest.h>

#include "database/Record.h"
#include "engine/Utilities.h"

TEST(Record, DateSerialsBecomeTheDayTheyFallOn) {
    const std::pair<double, const char*> cases[] = {
        {0, "1899-12-30"}, {45429, "2024-05-17"}, {45429.99, "2024-05-17"}, {45351, "2024-02-29"}};
    for (const auto& [serial, text] : cases)
        EXPECT_EQ(DateTextOfSerial(serial), text) << serial;
    EXPECT_EQ(DateTextOfSerial(Today()), TodayText());
}
