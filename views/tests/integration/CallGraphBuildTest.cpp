// The call graph of a small multi-unit project (calls across units, through
// `with`, recursion) built and made through the project manager with the real
// engine, with sources overwritten and with output into the results folder.

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"
#include "runs/ProjectManager.h"
#include "views/CallGraph.h"
#include "views/CallGraphSink.h"

namespace fs = std::filesystem;

namespace {

// (file name without folder, caller, callee in lower case, count), read by
// hand from the fixture. Callees are compared without case, as the window does.
using TExpectedEntry = std::tuple<std::string, std::string, std::string, int>;

const std::vector<TExpectedEntry> kExpected = {
    {"shapes.pas", "Factorial", "factorial", 1}, {"walker.pas", "Step", "tshape.grow", 2},
    {"walker.pas", "WalkAll", "step", 1},        {"walker.pas", "WalkAll", "tshape.area", 1},
    {"walker.pas", "WalkAll", "factorial", 1},   {"walker.pas", "WalkAll", "walkall", 1},
};

std::vector<TExpectedEntry> Recorded(const TCallGraph& graph) {
    std::vector<TExpectedEntry> entries;
    for (const TCallEntry& entry : graph.Entries())
        entries.emplace_back(LowerCase(entry.FileName), entry.Caller, LowerCase(entry.Callee),
                             entry.CallCount);
    return entries;
}

// Calls of the fixture's routines only: the runtime library's (Create, Free)
// may be named differently by the engine and are outside the project.
std::vector<TExpectedEntry> ProjectCalls(const TCallGraph& graph) {
    std::vector<TExpectedEntry> entries = Recorded(graph);
    std::erase_if(entries,
                  [&](const TExpectedEntry& e) { return !graph.IsProjectRoutine(std::get<2>(e)); });
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<TExpectedEntry> Sorted(std::vector<TExpectedEntry> entries) {
    std::sort(entries.begin(), entries.end());
    return entries;
}

class CallGraphBuildTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        const std::string source = WK_VIEWS_FIXTURES "/CallProject";
        for (const auto& file : fs::directory_iterator(source))
            fs::copy_file(file.path(), Folder() + "/" + file.path().filename().string());
        SavedResults = ResultsDir;
        ResultsDir = Results.path().toStdString() + "/";
        engine.Options.OverwritePAS = GetParam();
        engine.CallGraph = &sink;
        manager.OpenProject(Folder() + "/CallDemo.dpr",
                            {Folder() + "/Shapes.pas", Folder() + "/Walker.pas"}, false);
    }
    void TearDown() override { ResultsDir = SavedResults; }

    std::string Folder() const { return Project.path().toStdString(); }

    QTemporaryDir Project;
    QTemporaryDir Results;
    std::string SavedResults;
    TPasPPrint engine;
    TCallGraph graph;
    TCallGraphSink sink{engine, graph};
    TProjectManager manager{engine};
};

TEST_P(CallGraphBuildTest, BuildTwiceAndMakeAfterATouchKeepTheCounts) {
    manager.ToolBuildCallGraph(graph);
    EXPECT_EQ(ProjectCalls(graph), Sorted(kExpected));
    for (const char* routine : {"TShape.Grow", "TShape.Area", "Factorial", "Step", "WalkAll"})
        EXPECT_TRUE(graph.IsProjectRoutine(routine)) << routine;
    EXPECT_EQ(graph.Classes().Items(), std::vector<std::string>{"TShape"});
    const auto firstBuild = Recorded(graph);
    EXPECT_NE(graph.GetMakeDate("walker.pas"), 0);

    manager.ToolBuildCallGraph(graph);
    EXPECT_EQ(Sorted(Recorded(graph)), Sorted(firstBuild));

    // Nothing changed: a make parses nothing and changes nothing.
    manager.ToolMakeCallGraph(graph);
    EXPECT_EQ(Sorted(Recorded(graph)), Sorted(firstBuild));

    // Walker touched (its date older than the file's): only it is parsed again.
    const std::string walker = Folder() + "/Walker.pas";
    graph.SetMakeDate(walker, FileDate(walker) - 1);
    const std::int32_t shapesDate = graph.GetMakeDate("shapes.pas");
    manager.ToolMakeCallGraph(graph);
    EXPECT_EQ(Sorted(Recorded(graph)), Sorted(firstBuild));
    EXPECT_EQ(graph.GetMakeDate(walker), FileDate(walker));
    EXPECT_EQ(graph.GetMakeDate("shapes.pas"), shapesDate);
    const auto selected = std::count_if(manager.Rows.begin(), manager.Rows.end(),
                                        [](const TProjectRow& row) { return row.Selected; });
    EXPECT_EQ(selected, 1);
}

INSTANTIATE_TEST_SUITE_P(OutputPlaces, CallGraphBuildTest, ::testing::Values(true, false),
                         [](const auto& info) {
                             return info.param ? "SourcesOverwritten" : "IntoResultsFolder";
                         });

}  // namespace
