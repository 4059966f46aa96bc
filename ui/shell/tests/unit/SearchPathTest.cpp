/*
 * Tests UniqueEntries on ";"-separated folder lists. Blanks around entries and empty entries are
 * dropped, and a folder with or without its closing slash counts once, kept in its first spelling.
 * Case keeps folders apart, and a second run changes nothing.
 */
#include <string>

#include <gtest/gtest.h>

#include "shell/core/SearchPath.h"

namespace {

struct UniqueCase {
    const char* name;
    const char* list;
    const char* expected;
};

const UniqueCase kUnique[] = {
    {"empty", "", ""},
    {"one folder", "/usr/lib/fpc/units/rtl", "/usr/lib/fpc/units/rtl"},
    {"a folder twice", "/a;/b;/a", "/a;/b"},
    {"closing slash is the same folder", "/a/;/b;/a", "/a/;/b"},
    {"blanks and empty entries", " /a ;; /b;/a ", "/a;/b"},
    {"case tells folders apart", "/Units;/units", "/Units;/units"},
    {"root stays", "/;/", "/"},
};

TEST(SearchPath, EachEntryIsKeptOnceInTheOrderOfItsFirstAppearance) {
    for (const UniqueCase& c : kUnique) {
        EXPECT_EQ(UniqueEntries(c.list), c.expected) << c.name;
        EXPECT_EQ(UniqueEntries(UniqueEntries(c.list)), c.expected) << c.name << ": second run";
    }
}

}  // namespace
