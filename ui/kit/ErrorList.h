#pragma once
// The error list ("Compiler Output"): the engine's warning lines and the
// compiler's output, one message a line. A line from the engine carries its
// source line as the item's attached number (Qt::UserRole). A double click or
// Enter on a line opens its file at its line and column (ErrorLine.h) through
// the IErrorListTarget that the project manager and source viewer provide;
// while none is attached, and always in server mode, the jump does nothing. A
// compiler names files relative to the folder it ran in: a name found there
// is taken first, then the project manager resolves it.
// One instance, made on first use by FrmErrors() with the application's main
// form as its owner.

#include <QString>
#include <QStringList>

#include "engine/EngineHost.h"
#include "ui/kit/ToolWindow.h"

class QListWidget;
class QListWidgetItem;

// What the jump needs from the project manager and the source viewer.
class IErrorListTarget {
  public:
    virtual ~IErrorListTarget() = default;
    // The full path of the file a list line names (a unit may be named without
    // its folder); the jump goes on only when that file exists.
    virtual QString ResolveUnitFile(const QString& name) = 0;
    // Shows `path` at the 1-based `line` and `column` (0: none named) and
    // refreshes the main window's menu state.
    virtual void ShowFileAt(const QString& path, int line, int column) = 0;
};

// Attaches the jump's target (not owned); nullptr detaches it.
void SetErrorListTarget(IErrorListTarget* target);

class TFrmErrors : public TFrmChildWin {
    Q_OBJECT
  public:
    explicit TFrmErrors(QWidget* owner);

    QListWidget* LBErrors;

    // The list as the engine writes to it (attach it as the parse's warning list).
    IWarningList& warningList() { return warnings_; }
    void addLine(const QString& text, int line = 0);
    // Appends `texts` as lines without a source line, in one step (long
    // compiler output).
    void addLines(const QStringList& texts);
    void clear();
    // The folder the compiler ran in, for the file names of its lines.
    void setSourceFolder(const QString& folder) { sourceFolder_ = folder; }
    // Opens the file and line that the list's current line names.
    void jumpToCurrentLine();

  private:
    class TWarnings : public IWarningList {
      public:
        explicit TWarnings(TFrmErrors& window) : window_(window) {}
        void addLine(const std::string& text, int line) override;
        void showList() override;
        void setEnabled(bool enabled) override;

      private:
        TFrmErrors& window_;
    };

    // The file a line names: beside the compiled file, else as resolved.
    QString findFile(const QString& name) const;

    TWarnings warnings_;
    QString sourceFolder_;
};

// The error list, made on first use.
TFrmErrors* FrmErrors();
