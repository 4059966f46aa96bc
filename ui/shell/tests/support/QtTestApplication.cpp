// Every shell test program runs inside the program's own application object
// (TWickamApplication) on Qt's offscreen platform (unless QT_QPA_PLATFORM says
// otherwise), with the user's settings and the results folder redirected into
// fresh temporary folders, so that no test reads or writes the settings of the
// person who runs it, and no two test programs running side by side share
// their outputs (nor leave them in the working folder).

#include <memory>

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "engine/scanner/PascalScanner.h"
#include "ui/shell/WickamApplication.h"

namespace {

class TQtTestApplication : public ::testing::Environment {
  public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        configHome_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(configHome_->isValid());
        qputenv("XDG_CONFIG_HOME", configHome_->path().toLocal8Bit());
        dataFolder_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dataFolder_->isValid());
        InitScannerGlobals(dataFolder_->path().toStdString());
        application_ = std::make_unique<TWickamApplication>(argc_, argv_);
        QCoreApplication::setOrganizationName("quorvan");
        QCoreApplication::setApplicationName("wickam");
    }

    void TearDown() override {
        application_.reset();
        configHome_.reset();
        dataFolder_.reset();
    }

  private:
    int argc_ = 1;
    char name_[16] = "wk_shell_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> configHome_;
    std::unique_ptr<QTemporaryDir> dataFolder_;
    std::unique_ptr<TWickamApplication> application_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TQtTestApplication);

}  // namespace
