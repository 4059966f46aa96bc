#include <memory>

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>

#include "shell/core/Language.h"
#include "shell/core/WordList.h"
#include "ui/kit/ErrorList.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/MonitorWindow.h"
#include "ui/shell/StatusWindow.h"

namespace {

class LanguageSwitchWindows : public ::testing::Test {
  protected:
    void TearDown() override { LanguageSwitch().setLanguage(kEnglish); }
};

TEST_F(LanguageSwitchWindows, OpenWindowsChangeAtOnceAndLaterOnesComeUpInGerman) {
    TFrmErrors errors(nullptr);
    TFrmMonitorBrindlewick monitor;
    QWidget owner;
    TAboutBox about(&owner);
    errors.show();
    LanguageSwitch().setLanguage(kGerman);
    EXPECT_EQ(errors.windowTitle(), "Compiler-Ausgabe");
    EXPECT_EQ(monitor.windowTitle(), "Brindlewick Server-Monitor, Version 2.99.20");
    EXPECT_EQ(monitor.findChild<QPushButton*>("BtnClose")->text(), "Beenden");
    EXPECT_EQ(about.windowTitle(), QString("Über Brindlewick"));

    TFrmErrors later(nullptr);
    EXPECT_EQ(later.windowTitle(), "Compiler-Ausgabe");
    LanguageSwitch().setLanguage(kEnglish);
    EXPECT_EQ(later.windowTitle(), "Compiler Output");
    EXPECT_EQ(about.windowTitle(), "About Brindlewick");
}

TEST_F(LanguageSwitchWindows, EveryWordListNamesOnlyComponentsOfItsWindow) {
    QWidget owner;
    const std::vector<std::pair<QString, std::shared_ptr<QWidget>>> windows = {
        {"TFrmErrors", std::make_shared<TFrmErrors>(nullptr)},
        {"TFrmMonitorBrindlewick", std::make_shared<TFrmMonitorBrindlewick>()},
        {"TAboutBox", std::make_shared<TAboutBox>(&owner)},
        {"TFrmLastAction", std::make_shared<TFrmLastAction>(nullptr)},
    };
    for (const auto& [name, window] : windows) {
        for (int language = 0; language < kLanguageCount; ++language) {
            EXPECT_EQ(TWordList::load(name).apply(window.get(), language), QStringList())
                << name.toStdString();
        }
    }
}

}  // namespace
