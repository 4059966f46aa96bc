// A start that hands its command line to a running server: every file name
// arrives exactly as typed, whatever it holds, no file that the command did not
// name is touched, the exit code says what happened, and the start loads no
// library of the full program.

#include <map>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "platform/tests/support/WickamProcess.h"

namespace {

const QString kServer = "TFrmMainWickam";

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Every file of `folder` with its content.
std::map<QString, QByteArray> snapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = contentOf(folder + "/" + name);
    return files;
}

class HandOver : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(serverFolder_));
        ASSERT_TRUE(QDir().mkpath(sandbox_.workFolder()));
        // What a crafted name would make the server format instead.
        writeFile(serverFolder_ + "/victim.pas", kUnformatted);
        server_.emplace(QStringList{"-srv"}, serverFolder_);
        ASSERT_TRUE(server_->waitForWindow(kServer));
    }

    // What the server makes of kUnformatted under a plain name.
    QByteArray formattedOracle() {
        const QString plain = sandbox_.writeFile("plain.pas", kUnformatted);
        const TWickamRun run = runWickam({"-srv", "-f", plain});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_NE(contentOf(plain), kUnformatted);
        return contentOf(plain);
    }

    TWickamSandbox sandbox_;
    QString serverFolder_ = sandbox_.root() + "/server";
    std::optional<TWickamProcess> server_;
};

TEST_F(HandOver, EveryFileNameReachesTheServerExactlyAndNothingElseIsTouched) {
    const QByteArray expected = formattedOracle();
    const QString names[] = {
        "say \"hi\".pas",  "a\" \"victim.pas", "\"victim.pas",       "it's.pas",
        "two  blanks.pas", "new\nline.pas",    "$(touch pwned).pas", "`touch pwned`.pas",
        "back\\slash.pas", " leading.pas",     "trailing .pas",      "\"\".pas",
    };
    const std::map<QString, QByteArray> serverBefore = snapshot(serverFolder_);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = sandbox_.workFolder();
        const std::map<QString, QByteArray> before = snapshot(folder);
        writeFile(folder + "/" + name, kUnformatted);

        // Named relative to the start's working folder, as a user types it.
        const TWickamRun run = runWickam({"-srv", name, "-f"}, folder);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
        EXPECT_EQ(contentOf(folder + "/" + name), expected);

        const QString stem = QFileInfo(name).completeBaseName();
        for (const auto& [file, content] : snapshot(folder)) {
            if (file == name || file == stem + ".bak" || file == stem + ".wks") continue;
            const auto old = before.find(file);
            EXPECT_TRUE(old != before.end() && old->second == content)
                << "touched: " << file.toStdString();
        }
        EXPECT_EQ(snapshot(serverFolder_), serverBefore);
    }
}

TEST_F(HandOver, TheExitCodeSaysWhatTheServerDid) {
    const struct {
        const char* name;
        QByteArray content;  // none: the file does not exist
        int exitCode;
    } cases[] = {
        {"formatted.pas", kUnformatted, 0},
        {"missing.pas", {}, 3},
        {"broken.pas", "unit Broken; interface procedure; implementation end.", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = sandbox_.workFolder() + "/" + c.name;
        if (!c.content.isEmpty()) writeFile(file, c.content);
        const TWickamRun run = runWickam({"-srv", "-f", file});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.output.contains(c.name)) << "the answer says why";
        }
    }
}

TEST_F(HandOver, AStartThatOnlyHandsOnLoadsNoLibraryOfTheFullProgram) {
    const QString file = sandbox_.writeFile("loader.pas", kUnformatted);
    QProcess start;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The loader itself lists every library it maps.
    environment.insert("LD_DEBUG", "files");
    start.setProcessEnvironment(environment);
    start.start(WK_WICKAM_BINARY, {"-srv", "-f", file});
    ASSERT_TRUE(start.waitForFinished(60000));
    EXPECT_EQ(start.exitCode(), 0);
    const QString loaded = QString::fromLocal8Bit(start.readAllStandardError());
    EXPECT_TRUE(loaded.contains("libc.so")) << "the loader's list is there";
    EXPECT_FALSE(loaded.contains("libQt6")) << loaded.toStdString();
    EXPECT_FALSE(loaded.contains("wickam-workbench")) << loaded.toStdString();
    EXPECT_NE(contentOf(file), kUnformatted);
}

}  // namespace
