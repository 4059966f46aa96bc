// The four plug-in libraries, loaded into the host in this process: each
// exports the entry point and nothing else, the entry point without tool
// services registers nothing, and the expert answers the IDE's ten questions.
// "Installed" names a folder without the program here, so loading shows the
// installation message and adds no menu.

#include <dlfcn.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>

#include "ideplugin/host/HostScript.h"
#include "ideplugin/host/PluginLibrary.h"
#include "ideplugin/tests/support/HostSession.h"

namespace {

const QStringList kPlugins{WK_PLUGIN_idelink7, WK_PLUGIN_idelink5, WK_PLUGIN_idelink4,
                           WK_PLUGIN_idelink3};

// The symbols a library defines for others to use, by the dynamic symbol table.
QStringList exportedSymbols(const QString& library) {
    QProcess nm;
    nm.start("nm", {"--dynamic", "--defined-only", "--format=just-symbols", library});
    EXPECT_TRUE(nm.waitForFinished(30000));
    return QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

int registered = 0;
void countRegistration(TIExpert* expert) {
    ++registered;
    delete expert;
}

class PluginEntry : public ::testing::Test {
  protected:
    // One sandbox for the whole program: Qt reads the settings folder once.
    static void SetUpTestSuite() {
        Sandbox = new TWickamSandbox;
        QDir(Sandbox->root()).mkpath("empty");
        SetInstalled(*Sandbox, Sandbox->root() + "/empty/wickam");
    }
    static void TearDownTestSuite() { delete Sandbox; }

    static TWickamSandbox* Sandbox;
    TScriptedUi Ui;
    TIdeHost Host{Ui};
};
TWickamSandbox* PluginEntry::Sandbox = nullptr;

TEST_F(PluginEntry, EachLibraryExportsTheEntryPointAlone) {
    for (const QString& plugin : kPlugins) {
        SCOPED_TRACE(plugin.toStdString());
        EXPECT_EQ(exportedSymbols(plugin), QStringList{"INITEXPERT0017"});
    }
}

TEST_F(PluginEntry, WithoutToolServicesNothingIsRegistered) {
    for (const QString& plugin : kPlugins) {
        SCOPED_TRACE(plugin.toStdString());
        void* library = dlopen(plugin.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(library) << dlerror();
        auto* entryPoint = reinterpret_cast<TExpertInitProc*>(dlsym(library, "INITEXPERT0017"));
        ASSERT_TRUE(entryPoint);
        TExpertTerminateProc terminate = nullptr;
        registered = 0;
        EXPECT_FALSE(entryPoint(nullptr, &countRegistration, &terminate));
        EXPECT_EQ(registered, 0);
        EXPECT_FALSE(entryPoint(&Host, nullptr, &terminate)) << "nobody to register with";
        dlclose(library);
    }
    EXPECT_TRUE(Host.Transcript().empty()) << "the host was not called";
}

TEST_F(PluginEntry, TheExpertAnswersTheIdesTenQuestions) {
    for (const QString& plugin : kPlugins) {
        SCOPED_TRACE(plugin.toStdString());
        TPluginLibrary library(Host);
        ASSERT_TRUE(library.Load(plugin)) << library.ErrorText().toStdString();
        ASSERT_EQ(library.Experts().size(), 1u);
        TIExpert& expert = *library.Experts().front();
        EXPECT_EQ(expert.GetName(), "Brindlewick Expert");
        EXPECT_FALSE(expert.GetAuthor().empty());
        EXPECT_EQ(expert.GetComment(), "Expert Interface for Brindlewick");
        EXPECT_EQ(expert.GetPage(), "");
        EXPECT_EQ(expert.GetGlyph(), 0);
        EXPECT_EQ(expert.GetStyle(), TExpertStyle::AddIn);
        EXPECT_EQ(static_cast<int>(expert.GetStyle()), 3);
        EXPECT_EQ(expert.GetState(), static_cast<unsigned>(esEnabled));
        EXPECT_EQ(expert.GetIDString(), "Dervalin.WKX");
        EXPECT_EQ(expert.GetMenuText(), "'");
        const size_t before = Host.Transcript().size();
        expert.Execute();
        EXPECT_EQ(Host.Transcript().size(), before) << "Execute does nothing";
    }
}

TEST_F(PluginEntry, AMissingInstallationIsReportedAndAddsNoMenu) {
    TPluginLibrary library(Host);
    ASSERT_TRUE(library.Load(kPlugins.front()));
    const std::vector<QString> expected{
        "GetParentHandle() -> 1",
        "MessageBox(\"Cannot find Brindlewick installation. Please reinstall.\", "
        "\"Brindlewick\", 17) -> 1",
        "RegisterExpert(\"Brindlewick Expert\")",
        "INITEXPERT0017(tool services) -> true",
    };
    EXPECT_EQ(Host.Transcript(), expected);
    EXPECT_FALSE(Host.MenuBar().Find("WKItemMain"));
    library.Unload();
    EXPECT_EQ(Host.Transcript().size(), expected.size()) << "no item to release at unload";
}

}  // namespace
