// "Calling Dependencies" on the offscreen platform (A→B, A→C, B→A, C→C, B→X
// with X outside the project): the boxes and trees that Display shows, the
// routine boxes filled from the classes, the export lines, Open Source
// through a fake port, and a printed graph.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "ui/views/CallGraphWindow.h"
#include "views/CallGraph.h"

namespace {

// Records each open request as "file|text" instead of opening an editor.
class TFakeSourcePort : public ICallGraphSourcePort {
  public:
    void OpenAndSearch(const std::string& file, const std::string& text) override {
        Opened.push_back(file + "|" + text);
    }
    std::vector<std::string> Opened;
};

// Four routines and five calls. X is called but never added as a function, which puts it outside
// the project. The window gets the fake port and a size of 900×600 before it is shown.
class CallGraphWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* routine : {"A", "B", "C", "TK.Run"})
            graph.AddFunction(routine);
        graph.AddCall("/p/a.pas", "A", "B");
        graph.AddCall("/p/a.pas", "A", "C");
        graph.AddCall("/p/b.pas", "B", "A");
        graph.AddCall("/p/c.pas", "C", "C");
        graph.AddCall("/p/b.pas", "B", "X");
        window = std::make_unique<TFrmCallGraph>(nullptr, graph);
        window->SetSourcePort(&port);
        window->resize(900, 600);
        window->show();
    }

    // Flattens a tree in pre-order, with one ">" per ancestor; for example, B under A becomes
    // ">B".
    std::vector<std::string> TreeTexts(QTreeWidget* tree) const {
        std::vector<std::string> texts;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            std::string indent;
            for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                indent += ">";
            texts.push_back(indent + (*it)->text(0).toStdString());
        }
        return texts;
    }

    TCallGraph graph;
    TFakeSourcePort port;
    std::unique_ptr<TFrmCallGraph> window;
};

// For A, the callees B and C sit in column 5, A in 4 and its caller B in 3, while X gets no box.
// The called tree stops below a repeated routine: A→B→A and C→C each go one level deep.
TEST_F(CallGraphWindowTest, DisplayShowsBoxesAndTrees) {
    window->Display("A");
    std::vector<std::pair<int, std::string>> boxes;
    for (const TDisplayBox& box : window->Model().Boxes()) {
        boxes.push_back({box.Column, box.Caption});
        EXPECT_GE(box.Left, 0);
        EXPECT_LT(box.Left, window->PaintBox1->width());
        EXPECT_LT(box.Top, window->PaintBox1->height());
    }
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(boxes,
              (std::vector<std::pair<int, std::string>>{{3, "B"}, {4, "A"}, {5, "B"}, {5, "C"}}));
    EXPECT_EQ(TreeTexts(window->TVCalled),
              (std::vector<std::string>{"A", ">B", ">>A", ">C", ">>C"}));
    EXPECT_EQ(TreeTexts(window->TVCalledBy), (std::vector<std::string>{"A", ">B", ">>A"}));

    window->PageControl1->setCurrentIndex(1);
    // On the tree page, printing is disabled and export is enabled.
    EXPECT_FALSE(window->BtnPrinter->isEnabled());
    EXPECT_TRUE(window->BtnExport->isEnabled());
    // Export writes one tab per level of depth in place of the ">" markers.
    const auto lines = window->ExportLines(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "\tB", "\t\tA", "\tC", "\t\tC"}));

    // Open Source on the tree node B: the file where A's call of B was recorded.
    window->TVCalled->setCurrentItem(window->TVCalled->topLevelItem(0)->child(0));
    // Source takes the file of the parent's call to the node, so B under A opens a.pas and
    // searches for "B".
    window->findChild<QAction*>("Source1")->trigger();
    EXPECT_EQ(port.Opened, std::vector<std::string>{"/p/a.pas|B"});
}

// SetClasses selects the first class, lists its routines without the prefix and displays TK.Run.
// "(all)" lists every routine and writes class members as "Run [TK.]". Choosing that entry
// displays TK.Run, and ClearGraph leaves one class entry and no boxes.
TEST_F(CallGraphWindowTest, ClassesFillTheRoutineBox) {
    window->SetClasses({"TK", "(all)"});
    EXPECT_EQ(window->CBClasses->currentText(), "TK");
    EXPECT_EQ(window->CBFuncs->itemText(0), "Run");
    EXPECT_EQ(window->Model().History().front(), "TK.Run");
    window->CBClasses->setCurrentIndex(1);
    emit window->CBClasses->activated(1);
    QStringList items;
    for (int i = 0; i < window->CBFuncs->count(); ++i)
        items << window->CBFuncs->itemText(i);
    EXPECT_EQ(items, (QStringList{"A", "B", "C", "Run [TK.]"}));
    window->CBFuncs->setCurrentIndex(3);
    emit window->CBFuncs->activated(3);
    EXPECT_EQ(window->Model().History().front(), "TK.Run");
    window->ClearGraph();
    EXPECT_EQ(window->CBClasses->count(), 1);
    EXPECT_TRUE(window->Model().Boxes().empty());
}

// Following a link (Select on a box's popup, then Back) names the routine
// shown in the class and routine boxes, also when the routine belongs to
// another class than the one chosen.
TEST_F(CallGraphWindowTest, FollowingALinkSelectsTheRoutineInTheFunctionBox) {
    // With this call, A appears among the boxes shown for TK.Run.
    graph.AddCall("/p/k.pas", "TK.Run", "A");
    window->SetClasses({"TK", "(all)"});
    ASSERT_EQ(window->Model().History().front(), "TK.Run");
    // Right-click on the box of A (a callee of TK.Run), then "Select A".
    const TDisplayBox* box = nullptr;
    for (const TDisplayBox& each : window->Model().Boxes())
        if (each.Caption == "A") box = &each;
    ASSERT_NE(box, nullptr);
    // Presses the right button 12 pixels right of and 4 below the box's top left, which falls
    // inside the box.
    const auto rightClick = [this](const TDisplayBox& on) {
        const QPoint at(on.Left + 12, on.Top + 4);
        QMouseEvent press(QEvent::MouseButtonPress, at, window->PaintBox1->mapToGlobal(at),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(window->PaintBox1, &press);
    };
    rightClick(*box);
    window->findChild<QAction*>("Select1")->trigger();
    QApplication::processEvents();
    // Rebuilds the full routine name from both boxes: "Run [TK.]" gives "TK.Run", and a routine
    // under a named class gets that class as its prefix.
    const auto shownInBoxes = [this] {
        const QString classText = window->CBClasses->currentText();
        const QString routine = window->CBFuncs->currentText();
        if (const int at = routine.indexOf(" ["); at >= 0)
            return (routine.mid(at + 2, routine.lastIndexOf(']') - at - 2) + routine.left(at))
                .toStdString();
        return (classText == "(all)" ? routine : classText + "." + routine).toStdString();
    };
    EXPECT_EQ(window->Model().History().front(), "A");
    EXPECT_EQ(shownInBoxes(), "A");
    rightClick(window->Model().Boxes().front());
    window->findChild<QAction*>("Back1")->trigger();
    EXPECT_EQ(window->Model().History().front(), "TK.Run");
    EXPECT_EQ(shownInBoxes(), "TK.Run");
}

// Prints the displayed graph into a PDF file and checks the file's "%PDF-" header.
TEST_F(CallGraphWindowTest, GraphPrintsToPdf) {
    window->Display("A");
    QTemporaryDir folder;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.path() + "/graph.pdf");
    window->PrintGraph(printer);
    QFile pdf(folder.path() + "/graph.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

}  // namespace

namespace {

// The graph page with its boxes and the called tree, into the system's
// temporary folder ("wickam-shell-shots") for a look.
TEST_F(CallGraphWindowTest, Screenshots) {
    // D calling A and C calling E add boxes on both sides of A, giving at least five.
    for (const char* routine : {"D", "E"})
        graph.AddFunction(routine);
    graph.AddCall("/p/d.pas", "D", "A");
    graph.AddCall("/p/c.pas", "C", "E");
    window->Display("A");
    ASSERT_GE(window->Model().Boxes().size(), 5u);
    const QString folder = QDir::temp().filePath("wickam-shell-shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath("callgraph.png")));
    window->PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath("callgraph_tree.png")));
}

}  // namespace
