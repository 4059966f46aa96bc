#pragma once
// The questions and messages of the project database, asked through the
// shell's dialog service in the current language, with the texts of the
// projects window's word list.

#include "database/ProjectSession.h"

class QWidget;

class TProjectDialogs : public IProjectDialogs {
  public:
    // `parent` (may be nullptr) becomes the boxes' parent.
    explicit TProjectDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    bool askAddProject(const std::string& projectFile) override;
    bool askDeleteProject(const TProjectDetails& details) override;
    void showError(const std::string& text) override;

  private:
    QWidget* parent_;
};
