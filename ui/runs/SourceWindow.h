#pragma once
// `TFrmSource`: the one source window of the program. One tab per open file,
// each an editor (TMyRichEdit); a status line with the caret (panel 0), the
// modified state (1), the file's instrumentation (2) and the profile figures
// of the branch around the caret (3); gutter marks for entered and
// never-entered branches while profile data exists; search, go to line, the
// save question when a modified tab closes and the reload question when a
// file changed on disk (checked whenever the application becomes active).
//
// It reaches the main window, the project manager and the profile data only
// through the ports of SourceViewerPorts.h (not owned; they must outlive the
// window). A tab with edits not saved is never reloaded without a question.

#include <cstdint>
#include <string>
#include <vector>

#include <QStringList>

#include "ui/kit/ToolWindow.h"
#include "ui/runs/SourceViewerPorts.h"

class QLabel;
class QMenu;
class QTabWidget;
class QsciLexerPascal;
class TFormTexts;
class TMyRichEdit;

class TFrmSource : public TFrmChildWin {
    Q_OBJECT
  public:
    TFrmSource(QWidget* owner, ISourceViewerHost& host, IBranchFigures& figures,
               ISourceQuestions& questions);
    ~TFrmSource() override;

    void ShowFile(const std::string& name);
    void Reload(const std::string& name);
    // Caret to the 0-based `line` and `column`.
    void GotoLine(int line, int column = 0);
    void SelectLine(int line);
    bool Search(bool ignoreCase, bool fromTop, bool quiet, const QString& text);
    // Caret to the entry probe of `branch` in the active file, however it is
    // spaced or cased; false (and the caret stays) when the file has none.
    bool ShowEntryProbe(std::int32_t branch);
    bool CloseActiveFile();
    bool CloseAll();
    void CloseFileByName(const std::string& name);
    TMyRichEdit* ActiveEditor() const;
    std::string ActiveFileName() const;
    // False (and a message) when the file cannot be written.
    bool SaveAs(const std::string& name);
    void SaveActiveFile();
    void SaveAllFiles();
    // A new temporary ".pas" file holding `text` (one empty line unless
    // told otherwise), shown in a tab of its own.
    TMyRichEdit* CreateNewFile(const std::string& text = "\r\n");
    void CheckReload();
    void RedoProfileGlyphs();
    void GetOpenFiles(std::vector<std::string>& files) const;
    void NextTab();
    void UpdateInstrStatus();
    void UpdateStatus(TMyRichEdit* editor);
    // The pop-up's Find, Find Again and Go Line.
    void Find();
    void FindAgain();
    void GoLine();

    std::int32_t ActiveFirstBranch = -2;
    std::int32_t ActiveLastBranch = -2;

    QTabWidget* PC;
    QLabel* StatusPanels[4];
    QMenu* PopupMenu;
    // Made at the first Find.
    class TFindDialog* FindDialog1 = nullptr;

  protected:
    bool ownsKey(QKeyCombination key) const override;
    void handleKey(QKeyCombination key) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    TMyRichEdit* EditorAt(int index) const;
    int TabOf(const std::string& name) const;
    TMyRichEdit* AddTab(const std::string& name);
    void LoadInto(TMyRichEdit* editor);
    void SetProfileGlyphs(TMyRichEdit* editor);
    bool SaveEditor(TMyRichEdit* editor, const std::string& name);
    void TabChanged();
    void AfterTabCountChanged();
    // Tab captions that tell files of one name apart; the full path as tool tip.
    void RelabelTabs();

    ISourceViewerHost& host_;
    IBranchFigures& figures_;
    ISourceQuestions& questions_;
    QsciLexerPascal* lexer_;
    TFormTexts* texts_;
};
