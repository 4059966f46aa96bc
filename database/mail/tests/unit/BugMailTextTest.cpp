// The bug mail's operating-system values from "/proc/meminfo" texts and the
// sections of the report text.

#include <gtest/gtest.h>

#include "database/mail/BugMail.h"
#include "database/mail/MailAddress.h"

// ReadMeminfo cases: a full text with unrelated lines, all zeros, an empty text, and an exact
// half. Zero totals must give "0 %" without dividing.
TEST(SysInfo, MemoryAndSwapFromMeminfoTexts) {
    struct TCase {
        std::string Text, Total, Available, Usage, SwapSetting, SwapSize, SwapUsage;
    };
    // Example: 12238743 of 16318324 is exactly 75 %, and 524287 swap used of 2097148 is exactly 25
    // %.
    const std::vector<TCase> cases{
        {"MemTotal:       16318324 kB\nMemFree:  1 kB\nMemAvailable:   12238743 kB\n"
         "SwapTotal:       2097148 kB\nSwapFree:        1572861 kB\n",
         "16318324 KB", "12238743 KB", "75 %", "2097148 KB", "524287 KB", "25 %"},
        {"MemTotal: 0 kB\nMemAvailable: 0 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", "0 KB", "0 KB",
         "0 %", "0 KB", "0 KB", "0 %"},
        {"", "0 KB", "0 KB", "0 %", "0 KB", "0 KB", "0 %"},
        // 62.5 % rounds half to even.
        {"MemTotal: 8 kB\nMemAvailable: 5 kB\nSwapTotal: 8 kB\nSwapFree: 3 kB\n", "8 KB", "5 KB",
         "62 %", "8 KB", "5 KB", "62 %"},
    };
    for (const TCase& c : cases) {
        TSysInfo info;
        info.ReadMeminfo(c.Text);
        EXPECT_EQ(info.MemTotal, c.Total) << c.Text;
        EXPECT_EQ(info.MemAvailable, c.Available) << c.Text;
        EXPECT_EQ(info.MemUsage, c.Usage) << c.Text;
        EXPECT_EQ(info.SwapFileSetting, c.SwapSetting) << c.Text;
        EXPECT_EQ(info.SwapFileSize, c.SwapSize) << c.Text;
        EXPECT_EQ(info.SwapFileUsage, c.SwapUsage) << c.Text;
    }
    // Gather reads this machine, so only values that hold on any machine are checked.
    const TSysInfo here = TSysInfo::Gather();
    EXPECT_EQ(here.RegOwner, "unknown");
    EXPECT_FALSE(here.NetComputerName.empty());
    EXPECT_TRUE(here.DriveC.ends_with(" MB"));
}

TEST(BugMailText, SectionsInOrderAndTheMonitor) {
    TBugMailContent content;
    content.Notes = {"note"};
    content.Errors = {"E1"};
    content.Monitor = std::vector<std::string>{"served a.pas"};
    // The attachment note follows the user's notes inside NOTES. Every section ends with a blank
    // line, so an empty section is just its heading and that blank line.
    const std::string text = BugReportText(content, {"Not attached (cannot be read): /x"});
    EXPECT_TRUE(
        text.starts_with("NOTES\nnote\nNot attached (cannot be read): /x\n\nHISTORY\n\n"
                         "ERROR WINDOW\nE1\n\nSTATUS\n\nOS\n  RegOrganisation\tunknown\n"));
    // Fields that are not filled in print as an empty value after the tab.
    EXPECT_NE(text.find("  CPUType\t\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\nMONITOR\nserved a.pas\n\n"));
}

TEST(MailAddress, RefusesWhatCouldChangeTheConversation) {
    EXPECT_TRUE(IsNoSender(""));
    EXPECT_TRUE(IsNoSender("<unknown>"));
    EXPECT_FALSE(AddressProblem("ann@example.org"));
    const std::vector<std::string> refused{
        "", "a@b\r\nX: y", "a b@c", "a@b@c", "@b", "a@", "a\t@b", std::string(255, 'a'), "a\x7f@b"};
    for (const std::string& bad : refused)
        EXPECT_TRUE(AddressProblem(bad)) << bad;
}
