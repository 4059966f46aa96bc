#include "ui/shell/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "engine/TempFactory.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/analyses/IdentifierDictionary.h"
#include "engine/scanner/PascalScanner.h"
#include "platform/AppPaths.h"
#include "platform/MessageEndpoint.h"
#include "platform/PlatformError.h"
#include "platform/QSettingsStore.h"
#include "platform/RequestQueue.h"
#include "platform/SettingsFile.h"
#include "platform/handover/CommandLineText.h"
#include "shell/core/DisplayCheck.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/StartupGuard.h"
#include "shell/core/Tours.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/Help.h"
#include "ui/kit/ToolWindow.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/MonitorReceiver.h"
#include "ui/shell/MonitorWindow.h"
#include "ui/shell/ProjectDatabase.h"
#include "ui/shell/SetupDialog.h"
#include "ui/shell/TutorHost.h"
#include "ui/shell/ViewWindowsAdapters.h"
#include "ui/shell/WickamApplication.h"
#include "ui/shell/WizardDialog.h"
#include "ui/shell/WizardHost.h"

namespace {

void printLine(std::FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

// The modules and windows of one run, destroyed newest first: the database's
// windows, the main window, the monitor, then the database module.
struct TStartedWindows {
    std::unique_ptr<TProjectDatabase> Database;
    std::unique_ptr<TFrmMonitorBrindlewick> Monitor;
    std::unique_ptr<TMonitorReceiver> MonitorReceiver;
    std::unique_ptr<TFrmMainWickamNormal> Main;
    std::unique_ptr<TSetupEditor> Setup;
    std::unique_ptr<TMessageEndpoint> MonitorEndpoint;

    ~TStartedWindows() {
        MonitorEndpoint.reset();
        if (Database) Database->Detach();
        Main.reset();
        SetFrmMonitorBrindlewick(nullptr);
        SetToolWindowOwner(nullptr);
    }
};

// A database that cannot be opened leaves the program without it: its
// commands stay disabled, and the user is told why.
void reportDatabaseFailure(const std::exception& error) {
    NoteLastAction(std::string("WK_DataCreate failed: ") + error.what());
    Dialogs().error(nullptr, DMStrings().GetText("@error"), QString::fromStdString(error.what()));
}

// Where the server instance's messages go: the monitor's log, or standard
// error while there is no monitor yet.
// A notice about the settings file: on standard error, and in the server's
// monitor log once it exists.
void noteSettings(const QString& text) {
    printLine(stderr, "wickam: " + text);
    if (TFrmMonitorBrindlewick* monitor = FrmMonitorBrindlewick()) monitor->MonitorLog(text);
}

void logServerMessage(const QString& text) {
    if (TFrmMonitorBrindlewick* monitor = FrmMonitorBrindlewick())
        monitor->MonitorLog(text);
    else
        printLine(stderr, "wickam: " + text);
}

void openDatabase(TStartedWindows& windows) {
    try {
        windows.Database = std::make_unique<TProjectDatabase>(AppPaths::dataDir(), ServerMode);
    } catch (const std::exception& error) {
        reportDatabaseFailure(error);
    }
}

void attachDatabase(TStartedWindows& windows) {
    if (!windows.Database) return;
    try {
        windows.Database->Attach(*windows.Main);
    } catch (const std::exception& error) {
        windows.Database.reset();
        reportDatabaseFailure(error);
    }
}

void createWindows(TStartedWindows& windows) {
    DMStrings();
    openDatabase(windows);
    if (ServerMode) {
        windows.Monitor = std::make_unique<TFrmMonitorBrindlewick>();
        SetFrmMonitorBrindlewick(windows.Monitor.get());
        SetToolWindowOwner(windows.Monitor.get());
        windows.Main = std::make_unique<TFrmMainWickam>();
    } else {
        windows.Main = std::make_unique<TFrmMainWickamNormal>();
        SetToolWindowOwner(windows.Main.get());
    }
    TFrmMainWickamNormal* main = windows.Main.get();
    TSetupPorts setupPorts;
    setupPorts.CurrentProjectFile = [main] {
        const QString file = main->CurrentFile();
        return file.endsWith(".dpr", Qt::CaseInsensitive) ? file.toStdString() : std::string();
    };
    setupPorts.ResetRecentFiles = [main] { main->ResetRecentFiles(); };
    windows.Setup = std::make_unique<TSetupEditor>(main, main->Settings, setupPorts);
    main->SetOptionsEditor(windows.Setup.get());
    auto* projectWindow =
        new TFrmProject(ToolWindowOwner(), main->PasPPrint1,
                        [main](const std::string& file) { main->LoadSourceFile(file); });
    projectWindow->CompileFile = [main](const std::string& file) {
        main->CompileFile(file, false);
    };
    // Set before the project manager is attached, whose menu update enables it.
    main->Assistant = [main, projectWindow] {
        TMainWizardHost host(*main, *projectWindow);
        TFrmWizard wizard(main, host);
        host.Wizard = &wizard;
        wizard.exec();
    };
    main->AttachProjectManager(projectWindow);
    // The host lives as long as the main window, which deletes every tour
    // window before it goes.
    auto tourHost = std::make_shared<TMainTutorHost>(*main, *projectWindow);
    main->AttachTours([tourHost](int tour) { return MakeTour(tour, *tourHost); });
    AttachViewWindows(*main, AttachRunWindows(*main, *projectWindow));
    attachDatabase(windows);
}

void listen(TStartedWindows& windows, TRequestQueue& queue) {
    windows.Main->Listen(queue);
    if (!windows.Monitor) return;
    windows.MonitorReceiver = std::make_unique<TMonitorReceiver>(*windows.Monitor);
    windows.MonitorEndpoint = std::make_unique<TMessageEndpoint>(
        "TFrmMonitorBrindlewick", windows.Monitor->windowTitle(), *windows.MonitorReceiver, queue);
}

}  // namespace

int RunWickam(int argc, char** argv) {
    // Without a display the start still hands its command line on, and the
    // server runs; the program's children are not told to go offscreen.
    const bool noDisplay = NoDisplayNamed();
    // The arguments as typed: bytes, which need not be UTF-8 (a file name may
    // hold any byte but "/" and NUL), and before Qt takes its own out.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (noDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
    TWickamApplication application(argc, argv);
    if (noDisplay) qunsetenv("QT_QPA_PLATFORM");
    QCoreApplication::setOrganizationName("quorvan");
    QCoreApplication::setApplicationName("wickam");
    QGuiApplication::setApplicationDisplayName("Brindlewick");
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // Every instance meets its kind in the runtime folder; one that is not
    // ours, or open to others, ends the start before anything else. Being
    // private, it also keeps the temporary files.
    try {
        TempFactory.UsePrivateFolderIn(QFile::encodeName(AppPaths::runtimeDir()).toStdString());
    } catch (const TPlatformError& error) {
        printLine(stderr, QStringLiteral("wickam: ") + error.what());
        return EXIT_FAILURE;
    }
    const TStartMode mode = TStartMode::Of(arguments);
    const std::string commandLine =
        ComposeCommandLine(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
                           arguments, std::filesystem::current_path().native());
    TStartupGuard guard(mode);
    switch (guard.Run(commandLine, qint64(arguments.size()))) {
        case TGuardDecision::Forwarded:
            if (!guard.Report().isEmpty()) printLine(stdout, guard.Report());
            return guard.ExitCode();
        case TGuardDecision::NotForwarded:
            printLine(stderr, "wickam: " + guard.Report());
            return guard.ExitCode();
        case TGuardDecision::Start:
            if (!guard.Report().isEmpty()) printLine(stderr, "wickam: " + guard.Report());
            break;
    }
    if (noDisplay && !mode.Server) {
        printLine(stderr,
                  "wickam: the workbench needs a display, and neither DISPLAY nor "
                  "WAYLAND_DISPLAY is set (the server instance, \"-srv\", runs without one)");
        return EXIT_FAILURE;
    }

    // No QSettings opens the user's settings file: they work on the session's
    // copy, which is read from the file only while it is a regular file (a
    // FIFO put there must not hold the program up, a device must not receive
    // the settings) and written back value by value.
    const QTemporaryDir sessionSettings(AppPaths::runtimeDir() + "/settings-XXXXXX");
    if (!sessionSettings.isValid()) {
        printLine(stderr, "wickam: no private folder for the settings could be made in " +
                              AppPaths::runtimeDir());
        return EXIT_FAILURE;
    }
    SetSettingsNotice(noteSettings);
    KeepSessionSettings(UserSettingsFile(), sessionSettings.path());

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    ServerMode = mode.Server;
    SetProgramFile(QCoreApplication::applicationFilePath().toStdString());
    const std::string dataFolder = AppPaths::dataDir().toStdString() + "/";
    InitScannerGlobals(dataFolder);
    LoadIdentifierDictionary(dataFolder);
    InitHelpDir(QCoreApplication::applicationDirPath(), TQSettingsStore());
    TDialogMessageSink messageSink;
    EngineMessageSink = &messageSink;
    // Nobody answers a box in the server; it must never hold a request.
    std::optional<TServerDialogService> serverDialogs;
    if (ServerMode) serverDialogs.emplace(logServerMessage);
    QObject::connect(&application, &QGuiApplication::applicationStateChanged,
                     [](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) NoteLastAction("MyOnActivate");
                     });

    TRequestQueue queue;
    // A request never starts inside a modal box, a wait or a parse's progress
    // step, whatever runs them: it waits until the event loop is back at the top.
    queue.setReady(&TWickamApplication::AtOutermostEvent);
    TStartedWindows windows;
    {
        TAboutBox splash(nullptr);
        if (!ServerMode) splash.show();
        QCoreApplication::processEvents();
        createWindows(windows);
    }
    listen(windows, queue);
    try {
        const TWickamApplication::TCommandScope startCommand;
        windows.Main->ProcessCommand(commandLine);
    } catch (const std::exception& error) {
        TWickamApplication::HandleException(error);
    }
    if (ServerMode)
        windows.Monitor->show();
    else
        windows.Main->show(0);
    const int exitCode = QCoreApplication::exec();
    // No parse runs any more: the spellings learned in this session are kept.
    if (const std::string problem = SaveIdentifierDictionary(dataFolder); !problem.empty())
        std::fprintf(stderr, "wickam: %s\n", problem.c_str());
    EngineMessageSink = nullptr;
    ClearHelpDir();
    return exitCode;
}
