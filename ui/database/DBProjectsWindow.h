#pragma once
// The projects window `TFrmDBProjects`: the projects of the database in a
// sortable list (name, project file, creator, day created) with the commands
// that change them. It decides nothing itself: adding, choosing a project file
// and deleting go through TProjectSession, the rows come from TProjectsModel.
//   Insert  takes the project manager's current project (or a "noname" row
//           when none is open) with the engine's present settings;
//   Load    opens the selected row's project file through the main window;
//   Delete  deletes the selected project after the question;
//   Help    the help index.
// A double click on a row's project file chooses the file anew. The list's
// column layout is kept in the settings subkey "DBProjectsGrid".
// Below the list, the settings panel shows the current row's settings; every
// change the user makes there is posted at once (a value that does not fit its
// column is refused with a message and the panel shows the row as stored).
// Made hidden at start-up with the application's main form as owner.

#include <cstdint>
#include <functional>
#include <string>

#include "database/Record.h"
#include "ui/kit/ToolWindow.h"

class QPushButton;
class QTableView;
class TFormTexts;
class TListLayout;
class TProjectSession;
class TProjectSettingsPanel;
class TProjectsModel;
class TWK_Data;

struct TProjectsWindowHost {
    // The project manager's current project file, empty when none is open.
    std::function<std::string()> CurrentProjectFile;
    // The main window's file loader.
    std::function<void(const std::string&)> LoadSourceFile;
};

class TFrmDBProjects : public TFrmChildWin {
    Q_OBJECT
  public:
    TFrmDBProjects(QWidget* owner, TWK_Data& data, TProjectSession& session,
                   TProjectsWindowHost host);
    ~TFrmDBProjects() override;

    // Re-reads the projects (after this or another instance posted).
    void Reload();
    // The project of the list's current row, -1 when no row is current.
    std::int32_t SelectedProjectID() const;
    // Makes the row of project `id` current.
    void SelectProject(std::int32_t id);

    void BtnTakeClick();
    void BtnLoadClick();
    void Button2Click();
    void ChooseProjectFile();

    QPushButton* BtnTake;
    QPushButton* BtnLoad;
    QPushButton* Button2;
    QPushButton* HelpBtn;
    QTableView* DBGrid1;
    TProjectsModel* Model;
    TProjectSettingsPanel* Settings;

    // Ctrl+F (TMyFind): the next row below whose value in the grid's current
    // column holds the text, letter case ignored; at the end a warning and the
    // grid stays on its row.
    void MyFind();

  protected:
    void showEvent(QShowEvent* event) override;
    void handleKey(QKeyCombination key) override;

  private:
    QString selectedProjectFile() const;
    // Shows the current row in the settings panel.
    void showCurrentRow();
    // Posts `value()` into `column` of the current row; refusals are shown.
    void postColumn(const QString& column, const std::function<TFieldValue()>& value);
    void applyTexts();

    TWK_Data& data_;
    TProjectSession& session_;
    TProjectsWindowHost host_;
    TFormTexts* texts_;
    TListLayout* layout_;
};
