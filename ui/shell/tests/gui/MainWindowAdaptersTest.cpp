// The source viewer and the result windows attached to a real main window:
// its file loading reaches the viewer, its Close All closes the viewer's
// files, and the whole goes down with the main window.

#include <gtest/gtest.h>
#include <QTabWidget>

#include "runs/tests/support/RunsTestSupport.h"
#include "ui/kit/ToolWindow.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/runs/SourceEditor.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/tests/support/ProjectWindowFor.h"

namespace {

TEST(MainWindowAdapters, TheMainWindowOpensFilesInTheViewerAndGoesDownWithIt) {
    TTempFolder folder;
    WriteBytes(folder.File("Shown.pas"), "unit Shown;\ninterface\nimplementation\nend.\n");
    auto main = std::make_unique<TFrmMainWickamNormal>();
    SetToolWindowOwner(main.get());
    auto* projectWindow = ProjectWindowFor(*main);
    main->AttachProjectManager(projectWindow);
    AttachRunWindows(*main, *projectWindow);

    main->LoadSourceFile(folder.File("Shown.pas"));
    auto* viewer = main->findChild<TFrmSource*>();
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->ActiveEditor(), nullptr);
    EXPECT_EQ(viewer->ActiveFileName(), folder.File("Shown.pas"));
    EXPECT_TRUE(main->CloseAll1Click());
    EXPECT_EQ(viewer->PC->count(), 0);

    main.reset();
    SetToolWindowOwner(nullptr);
}

}  // namespace
