#pragma once
// The main window: `TFrmMainWickamNormal` in a normal instance, `TFrmMainWickam`
// (the same window under the server's class name) in the server instance.
//
// It owns the main instance of the engine (PasPPrint1) and the shell's
// settings: both are read when the window is created and written when it is
// destroyed (the engine's formatter options also after the Options command).
// It carries out command lines through its TCommandInterpreter and is the
// receiving end of the window-message protocol for its class: "WM_ARGUMENTS"
// runs a command line and answers its result text (in the server followed by
// the texts of the boxes it showed nobody meanwhile), "WM_WKSYNCHRONIZE" reloads
// the engine's options that the other instance changed. Commands that later
// parts of the program provide are present in the menu as disabled items and
// answer a command line with a "not available" result instead of doing nothing.
// While the engine parses, the progress panel shows how far it got, and its
// stop button asks whether to interrupt the parse.
//
// Caller protocol: create the window after the message catalogue; call
// listen() once the event loop runs requests (Startup does both).

#include <memory>
#include <optional>
#include <string>

#include <QMainWindow>
#include <QPointer>

#include "CommandInterpreter.h"
#include "MainMenu.h"
#include "MessageReceiver.h"
#include "OptionsTransfer.h"
#include "PasPPrint.h"
#include "ShellSettings.h"

class TFormTexts;
class TFrmProject;
class TMessageEndpoint;
class TProgressPanel;
class TQSettingsStore;
class TRequestQueue;

class TFrmMainWickamNormal : public QMainWindow, public IShellCommands, public IMessageReceiver {
    Q_OBJECT
    // First: the engine saves its options through it when it is destroyed.
    std::unique_ptr<TQSettingsStore> EngineStore;

  public:
    explicit TFrmMainWickamNormal(QWidget* parent = nullptr);
    ~TFrmMainWickamNormal() override;

    // The window class under which other instances find this window.
    QString ProtocolClassName() const { return metaObject()->className(); }
    // Starts answering the protocol's requests for this window's class.
    void Listen(TRequestQueue& queue);

    // Carries out `commandText` (program path first) and returns its result text;
    // in server mode the command is logged in the monitor first.
    std::string ProcessCommand(const std::string& commandText);
    // Formats `fileName` on disk, in place, with the main engine. Returns an
    // empty text when the file was written, else why not.
    std::string FormatFileInPlace(const std::string& fileName);

    // Options > Setup: exchanges the options with the attached editor (the
    // options dialog); `page` shows that page alone.
    void Setup1Click(std::optional<int> page = {});
    // Attaches the options dialog (not owned); until then Setup is disabled.
    void SetOptionsEditor(IOptionsEditor* editor);
    // Attaches the project manager's window, which View > Project Manager then
    // shows. The window works with PasPPrint1, so this window deletes it first
    // when it goes.
    void AttachProjectManager(TFrmProject* window);
    // Hands the settings that the engine's checks and the project manager read
    // (anomaly set, rules, excluded units, hiding class-library units) to
    // them; done at start, after the options dialog and before each command.
    void HandScopeCheckSettingsToEngine();
    void English1Click();
    void German1Click();

    // The current project or source file; the window's caption. Empty while
    // none is open (the caption then shows "@noproject").
    const QString& CurrentFile() const { return CurrentFile_; }

    TPasPPrint PasPPrint1;
    TShellSettings Settings;
    TMainMenu Menu;
    // The progress bars and the stop button, in the status bar; the engine's
    // progress host.
    TProgressPanel* ProgressPanel;

    // IShellCommands
    void LoadSourceFile(const std::string& fileName) override;
    TEngineOptions& FormatterOptions() override { return PasPPrint1.Options; }
    TAnomalies& Anomalies() override { return Settings.Anomalies; }
    bool ProjectIsCurrent() const override;
    std::string Run(TShellCommand command, const std::string& fileName) override;

    // IMessageReceiver
    TMessageReply arguments(qint64 argumentCount, const QString& commandLine) override;
    void synchronize() override;
    void close() override { QMainWindow::close(); }
    bool show(qint64 windowId) override;
    void requestFailed(const QString& message) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void LoadSettings();
    void SaveSettings();
    // Reads the engine's options from the settings as they are now on disk.
    void ReloadEngineOptions();
    void ConnectCommands();
    void SetLanguage(int language);
    void ShowLanguage(int language);
    void UpdateCaption();
    void Exit1Click();
    std::string NotAvailable();
    void MonitorLog(const QString& text) const;
    void PostSynchronizeToOtherInstance() const;
    // After a request of the formatting service: the self-update, when it is on.
    void SelfUpdateAfterRequest();

    TCommandInterpreter Interpreter{*this};
    IOptionsEditor* OptionsEditor = nullptr;
    QPointer<TFrmProject> ProjectWindow;
    TFormTexts* Texts = nullptr;
    QString CurrentFile_;
    // Last: the endpoint stops answering before anything it calls goes.
    std::unique_ptr<TMessageEndpoint> Endpoint;
};

// The server instance's main window: the same window, found by another class.
class TFrmMainWickam : public TFrmMainWickamNormal {
    Q_OBJECT
  public:
    using TFrmMainWickamNormal::TFrmMainWickamNormal;
};

// The main window of the process (both modes); nullptr before it exists.
TFrmMainWickamNormal* FrmMainWickamNormal();
