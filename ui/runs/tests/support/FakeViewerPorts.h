/*
 * Each fake is plain data that a test fills in before acting and reads back afterwards.
 * TFakeViewerHost answers range lookups from its map and records the last enable flags and a count
 * of menu updates. TFakeBranchFigures serves figures whether or not `exists` is set.
 * TScriptedQuestions consumes its deques front first, so answers must be queued in the order the
 * viewer will ask; it counts every question, including unanswered ones.
 */
#pragma once
// Stand-ins for the source viewer's ports: a project that owns chosen files
// with chosen branch ranges, profile figures from a table, and scripted
// answers to the save and reload questions (a question without an answer
// fails the test).

#include <deque>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ui/runs/SourceViewerPorts.h"

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class TFakeViewerHost : public ISourceViewerHost {
  public:
    std::pair<std::int32_t, std::int32_t> GetBranchRange(const std::string& file) override {
        const auto found = ranges.find(file);
        // A file missing from the map gets {-2, -2}; the viewer shows such a file as "Not in
        // project", with both instrument commands disabled.
        return found == ranges.end() ? std::pair{-2, -2} : found->second;
    }
    void EnableInstrumentCommands(bool instrument, bool deinstrument) override {
        instrumentEnabled = instrument;
        deinstrumentEnabled = deinstrument;
    }
    void EnableEditorMenu(bool) override {}
    void EnableNextSource(bool enabled) override { nextSourceEnabled = enabled; }
    void UpdateMenuState() override { ++menuStateUpdates; }
    // Returned by reference, so the viewer's change of the reload setting lands in `reloadFile`,
    // where the reload tests read it back after CheckReload.
    std::uint8_t& ReloadFile() override { return reloadFile; }

    std::map<std::string, std::pair<std::int32_t, std::int32_t>> ranges;
    std::uint8_t reloadFile = 2;
    bool instrumentEnabled = false;
    bool deinstrumentEnabled = false;
    bool nextSourceEnabled = false;
    int menuStateUpdates = 0;
};

class TFakeBranchFigures : public IBranchFigures {
  public:
    bool Exists() const override { return exists; }
    // An unknown branch yields zero hits and zero time and returns false. `exists` is not
    // consulted here, so callers that need "no profile data" must check Exists themselves.
    bool InfoAboutBranch(std::int32_t branch, std::int64_t& hits, std::int64_t& timeMs) override {
        const auto found = figures.find(branch);
        hits = found == figures.end() ? 0 : found->second.first;
        timeMs = found == figures.end() ? 0 : found->second.second;
        return found != figures.end();
    }
    bool exists = false;
    std::map<std::int32_t, std::pair<std::int64_t, std::int64_t>> figures;  // hits, ms
};

class TScriptedQuestions : public ISourceQuestions {
  public:
    TSaveAnswer AskSave(QWidget*, const QString&, const QString&) override {
        ++saveQuestions;
        if (saveAnswers.empty()) {
            // ADD_FAILURE is non-fatal, so the viewer goes on running with Cancel, which keeps the
            // tab and its edits.
            ADD_FAILURE() << "unscripted save question";
            return TSaveAnswer::Cancel;
        }
        const TSaveAnswer answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    TReloadAnswer AskReload(QWidget*, const QString&, bool editsWouldBeLost) override {
        ++reloadQuestions;
        // Recorded before the answer is checked, so the flag is readable even when the question
        // was unscripted.
        lastEditsWouldBeLost = editsWouldBeLost;
        if (reloadAnswers.empty()) {
            ADD_FAILURE() << "unscripted reload question";
            return TReloadAnswer::No;
        }
        const TReloadAnswer answer = reloadAnswers.front();
        reloadAnswers.pop_front();
        return answer;
    }
    std::deque<TSaveAnswer> saveAnswers;
    std::deque<TReloadAnswer> reloadAnswers;
    int saveQuestions = 0;
    int reloadQuestions = 0;
    bool lastEditsWouldBeLost = false;
};
