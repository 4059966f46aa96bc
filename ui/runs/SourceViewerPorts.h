#pragma once
// What the source viewer asks of the rest of the program, each through a small
// interface so that the viewer works (and is tested) without the main window,
// the project manager or the profile window:
//   ISourceViewerHost  the main window and the project manager;
//   IBranchFigures     the profile data (hits and time of one branch);
//   ISourceQuestions   the save question and the reload question.
// Every interface has a stand-in that does nothing (or answers from the
// program's profile store, or shows Qt's dialogs), used until the program
// wires the real one.

#include <cstdint>
#include <string>
#include <utility>

#include <QString>

#include "runs/ReloadPolicy.h"

class QWidget;

class ISourceViewerHost {
  public:
    virtual ~ISourceViewerHost() = default;
    // The project manager's branch range of `file`: (-1, -1) not instrumented,
    // (-2, -2) not in the project.
    virtual std::pair<std::int32_t, std::int32_t> GetBranchRange(const std::string& file) = 0;
    // The main window's Instrument and De-Instrument commands.
    virtual void EnableInstrumentCommands(bool instrument, bool deinstrument) = 0;
    virtual void EnableEditorMenu(bool enabled) = 0;
    virtual void EnableNextSource(bool enabled) = 0;
    virtual void UpdateMenuState() = 0;
    // The setting ReloadFile (0 .. 3), kept by the main window's settings.
    virtual std::uint8_t& ReloadFile() = 0;
};

class IBranchFigures {
  public:
    virtual ~IBranchFigures() = default;
    // False while no profile window (and so no profile data) exists.
    virtual bool Exists() const = 0;
    virtual bool InfoAboutBranch(std::int32_t branch, std::int64_t& hits, std::int64_t& timeMs) = 0;
};

class ISourceQuestions {
  public:
    enum class TSaveAnswer { Yes, No, Cancel };
    virtual ~ISourceQuestions() = default;
    virtual TSaveAnswer AskSave(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The reload question for `fileName`; `editsWouldBeLost` adds that the
    // tab's unsaved edits would be lost.
    virtual TReloadAnswer AskReload(QWidget* parent, const QString& fileName,
                                    bool editsWouldBeLost) = 0;
};

// Answers "not in the project" and owns a ReloadFile of 2.
class TNoSourceViewerHost : public ISourceViewerHost {
  public:
    std::pair<std::int32_t, std::int32_t> GetBranchRange(const std::string&) override {
        return {-2, -2};
    }
    void EnableInstrumentCommands(bool, bool) override {}
    void EnableEditorMenu(bool) override {}
    void EnableNextSource(bool) override {}
    void UpdateMenuState() override {}
    std::uint8_t& ReloadFile() override { return reloadFile_; }

  private:
    std::uint8_t reloadFile_ = 2;
};

// The program's profile store (ProfileData.h).
class TStoredBranchFigures : public IBranchFigures {
  public:
    bool Exists() const override;
    bool InfoAboutBranch(std::int32_t branch, std::int64_t& hits, std::int64_t& timeMs) override;
};

// A message box for the save question, TFrmQuestReload for the reload question.
class TQtSourceQuestions : public ISourceQuestions {
  public:
    TSaveAnswer AskSave(QWidget* parent, const QString& caption, const QString& text) override;
    TReloadAnswer AskReload(QWidget* parent, const QString& fileName,
                            bool editsWouldBeLost) override;
};
