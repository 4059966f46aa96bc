// The report tests need fonts and paint devices, so they run inside one
// QApplication on Qt's offscreen platform (unless QT_QPA_PLATFORM says otherwise).

#include <memory>

#include <gtest/gtest.h>
#include <QApplication>

namespace {

class TReportsTestApplication : public ::testing::Environment {
  public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

  private:
    int argc_ = 1;
    char name_[24] = "wk_reports_unit_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TReportsTestApplication);

}  // namespace
