// The application's exception handler on the offscreen platform: an exception
// that escapes an event handler is recorded in the last-actions trace and asks
// the main window's bug tracker (a fake) for the report without a sender;
// the engine's own abort is only recorded; an exception raised while that
// report runs, or by the report itself, is recorded and nothing more.

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/Trace.h"
#include "ui/kit/tests/support/EventException.h"
#include "ui/kit/tests/support/FreshSettings.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/tests/support/FakePorts.h"

namespace {

class ExceptionHandler : public ::testing::Test {
  protected:
    ExceptionHandler() { main.SetBugTracker(&tracker); }
    ~ExceptionHandler() override { main.SetBugTracker(nullptr); }

    TFreshSettings settings;
    TFrmMainWickamNormal main;
    TFakeBugTracker tracker;
};

TEST_F(ExceptionHandler, RecordsEveryExceptionAndReportsAllButTheEnginesAbort) {
    struct TCase {
        std::function<void()> fail;
        std::string recorded;
        int reports;
    };
    const TCase cases[] = {
        {[] { throw std::runtime_error("disk gone"); }, "std::runtime_error: disk gone", 1},
        {[] { throw MyException("Parsing interrupted."); }, "MyException: Parsing interrupted.", 0},
        {[] { throw std::out_of_range("index 7"); }, "std::out_of_range: index 7", 1},
    };
    for (const TCase& each : cases) {
        tracker.MailsWithoutSender = 0;
        ThrowFromEventHandler(each.fail);
        ASSERT_FALSE(LastActions.empty());
        EXPECT_EQ(LastActions.front(), each.recorded);
        EXPECT_EQ(tracker.MailsWithoutSender, each.reports) << each.recorded;
    }
    EXPECT_EQ(tracker.Mails, 0) << "the menu's report asks with a sender";
}

TEST_F(ExceptionHandler, AFailureDuringTheReportIsOnlyRecorded) {
    tracker.OnMailWithoutSender = [] {
        // The bug mail window fails while it is open, then fails itself.
        ThrowFromEventHandler([] { throw std::logic_error("inside the report"); });
        throw std::length_error("report broke");
    };
    ThrowFromEventHandler([] { throw std::runtime_error("first"); });
    EXPECT_EQ(tracker.MailsWithoutSender, 1) << "no second report while one is under way";
    ASSERT_GE(LastActions.size(), 3u);
    EXPECT_EQ(LastActions[0], "std::length_error: report broke");
    EXPECT_EQ(LastActions[1], "std::logic_error: inside the report");
    EXPECT_EQ(LastActions[2], "std::runtime_error: first");

    // The handler is ready again afterwards.
    tracker.OnMailWithoutSender = nullptr;
    ThrowFromEventHandler([] { throw std::runtime_error("second"); });
    EXPECT_EQ(tracker.MailsWithoutSender, 2);
}

TEST_F(ExceptionHandler, WithoutABugTrackerTheExceptionIsOnlyRecorded) {
    main.SetBugTracker(nullptr);
    ThrowFromEventHandler([] { throw std::runtime_error("no database"); });
    EXPECT_EQ(LastActions.front(), "std::runtime_error: no database");
    EXPECT_EQ(tracker.MailsWithoutSender, 0);
}

}  // namespace
