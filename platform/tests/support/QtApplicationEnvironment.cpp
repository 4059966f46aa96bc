// Gives the platform tests the QCoreApplication that Qt's sockets, timers and
// paths expect. Linked into each test program beside GoogleTest's own main.

#include <memory>

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace {

class TQtApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { app_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[20] = "wk_platform_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new TQtApplicationEnvironment);

}  // namespace
