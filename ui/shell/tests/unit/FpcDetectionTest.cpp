// Finding the Free Pascal installation: a fake one in a temporary folder (a
// stub compiler answering its three queries, a configuration file with macros,
// "~", "*" folders and inactive blocks), and what is found when nothing is.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "shell/core/FpcDetection.h"

namespace fs = std::filesystem;

namespace {

// Parent folders are made first because every fake file lies in a subfolder that does not exist
// yet.
void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class FpcDetectionTest : public ::testing::Test {
  protected:
    // The stub compiler prints the version, cpu and os for -iV, -iTP and -iTO and fails on
    // anything else. Unit folders rtl, fcl-base and b lie under units/3.9.1/aarch64-linux, and the
    // configuration sits in etc beside bin.
    void SetUp() override {
        ASSERT_TRUE(Temp.isValid());
        Root = Temp.path().toStdString();
        WriteFile(Root / "bin/fpc",
                  "#!/bin/sh\ncase \"$1\" in\n-iV) echo 3.9.1;;\n-iTP) echo aarch64;;\n"
                  "-iTO) echo linux;;\n*) exit 1;;\nesac\n");
        // owner_all makes the script executable; without it the stub could not run and no compiler
        // would be found.
        fs::permissions(Root / "bin/fpc", fs::perms::owner_all);
        for (const char* unit : {"rtl", "fcl-base", "b"})
            fs::create_directories(Root / "units/3.9.1/aarch64-linux" / unit);
        const std::string units = (Root / "units").string();
        // The configuration exercises the reader. The cpui386 block and the IFNDEF LINUX branch
        // must be skipped and the ELSE branch kept, in capitals or not. $fpcversion and $FPCTARGET
        // expand in either case, and ~ becomes the home folder. -Fl adds no unit folder, * expands
        // to subfolders, and the CR before the final line end is dropped.
        WriteFile(Root / "etc/fpc.cfg",
                  "# a comment\n"
                  "#ifdef cpui386\n-Fu/not/for/this/cpu\n#endif\n"
                  "#IFNDEF LINUX\n-Fu/not/for/linux\n#ELSE\n-Fu" +
                      units +
                      "/$fpcversion/$FPCTARGET/rtl\n#ENDIF\n"
                      "#ifdef cpu64\n-Fu~/mine\n#endif\n"
                      "-Fl/libraries/are/no/units\n"
                      "-Fu" +
                      units + "/$fpcversion/$fpctarget/*\r\n");
        Environment.Home = (Root / "home").string();
        // The first PATH entry does not exist, so the compiler must be found in the second. The
        // system configuration names a file that does not exist.
        Environment.Path = "/nonexistent:" + (Root / "bin").string();
        Environment.SystemConfig = (Root / "no-system.cfg").string();
    }

    QTemporaryDir Temp;
    fs::path Root;
    TFpcEnvironment Environment;
};

TEST_F(FpcDetectionTest, AFakeInstallationIsFoundWithItsUnitPath) {
    // A bare name and a path to a missing compiler both lead to the compiler found on the PATH.
    for (const char* current : {"fpc", "/gone/fpc"}) {
        SCOPED_TRACE(current);
        const std::optional<TFpcInstallation> found = DetectFreePascal(current, Environment);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->Compiler, (Root / "bin/fpc").string());
        EXPECT_EQ(found->Version, "3.9.1");
        EXPECT_EQ(found->Cpu, "aarch64");
        EXPECT_EQ(found->Os, "linux");
        EXPECT_EQ(found->ConfigFile, (Root / "etc/fpc.cfg").string());
        // The * entry adds b before fcl-base, after ~/mine, and the entries are joined with ";".
        const std::string target = (Root / "units/3.9.1/aarch64-linux").string();
        // The configuration names "rtl" twice; the path holds it once.
        EXPECT_EQ(found->LibPath, target + "/rtl;" + Environment.Home + "/mine;" + target + "/b;" +
                                      target + "/fcl-base");
    }
}

TEST_F(FpcDetectionTest, TheUsersOwnConfigurationComesFirst) {
    // A .fpc.cfg in the home folder is used instead of etc/fpc.cfg, so only its folder makes the
    // path.
    WriteFile(fs::path(Environment.Home) / ".fpc.cfg", "-Fu/home/units\n");
    const std::optional<TFpcInstallation> found =
        DetectFreePascal((Root / "bin/fpc").string(), Environment);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->LibPath, "/home/units");
}

TEST_F(FpcDetectionTest, NoCompilerFindsNothing) {
    // With the PATH holding only a missing folder and the named compiler gone, no installation is
    // found.
    Environment.Path = "/nonexistent";
    EXPECT_FALSE(DetectFreePascal("/gone/fpc", Environment));
    // A program that does not answer its version is no compiler either.
    WriteFile(Root / "bin/false-fpc", "#!/bin/sh\nexit 1\n");
    fs::permissions(Root / "bin/false-fpc", fs::perms::owner_all);
    EXPECT_FALSE(DetectFreePascal((Root / "bin/false-fpc").string(), Environment));
}

}  // namespace
