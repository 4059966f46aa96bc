/*
 * Tests the monitor log, which puts date, time and a tab before each added line, keeps the newest
 * line first, and clears itself before adding to a log that already holds 101 lines.
 */
#include <gtest/gtest.h>

#include "shell/core/MonitorLog.h"

namespace {

TEST(MonitorLog, LinesAreStampedNewestFirst) {
    const QLocale locale(QLocale::German, QLocale::Germany);
    TMonitorLog log(locale);
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    log.add("first", when);
    log.add("Done: wickam -f a.pas", when);
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines()[0].endsWith("\tDone: wickam -f a.pas"));
    // In the German locale, 5 March 2024 at 14:07:09 reads "05.03.24 14:07:09".
    EXPECT_TRUE(log.lines()[1].startsWith("05.03.24 14:07:09"));
    EXPECT_TRUE(log.lines()[1].endsWith("\tfirst"));
}

TEST(MonitorLog, The102ndLineClearsTheLogFirst) {
    TMonitorLog log;
    for (int i = 1; i <= 101; ++i)
        log.add(QString::number(i));
    EXPECT_EQ(log.lines().size(), 101);
    log.add("newest");
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].endsWith("\tnewest"));
}

}  // namespace
