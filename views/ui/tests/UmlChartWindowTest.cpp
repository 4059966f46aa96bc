// The UML chart window on the offscreen platform with scripted dialogs and a
// recording source port.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMenu>
#include <QMouseEvent>

#include "ChartDialogs.h"
#include "EngineTestKit.h"
#include "RecordingSourcePort.h"
#include "UmlChartScene.h"
#include "UmlChartWindow.h"

namespace {

// Three classes, one inheritance, two "HAS" lines, saved as a chart file.
void MakeChart(TUmlChartDocument& document) {
    // Only TShape and TCircle come with a file. TPen and TBrush appear as boxes with no file
    // through the HAS relations, as the later tests find them by name.
    TUmlChartModel& model = document.Model;
    TUmlClass& shape = model.CreateClass("TShape", "/src/shapes.pas");
    model.AddFieldTo(shape, "Pen:TPen");
    model.AddMethodTo(shape, "Draw");
    TUmlClass& circle = model.CreateClass("TCircle", "/src/shapes.pas");
    model.AddFieldTo(circle, "Radius:Integer");
    model.AddMethodTo(circle, "Draw");
    model.AddHasRelationTo(shape, "TPen");
    model.AddHasRelationTo(circle, "TBrush");
    model.Connect(circle, shape, TUmlLineKind::Inheritance);
    model.AutoArrange(700);
    // After the automatic arrangement, TCircle is put at 150,300, the start point the drag test
    // rounds from; the lines are rerouted afterwards so they match the moved box.
    model.SetBounds(circle, 150, 300, 150, 150);
    model.RerouteConnections();
}

// The save result is checked here, so a failed save shows up in the test that calls it; the
// returned path is what Load answers.
std::string SavedChart(const TTempFolder& folder) {
    TUmlChartDocument document("(untitled chart)");
    MakeChart(document);
    const std::string file = folder / "shapes.clg";
    EXPECT_TRUE(document.Save(file));
    return file;
}

// A mouse press at a scene point, as the view delivers it.
void Press(TFrmUMLGraph& window, QPointF scenePoint, Qt::KeyboardModifiers modifiers = {}) {
    // The scene point is mapped through the view to viewport pixels, so the press hits whatever is
    // drawn at that scene point. The release holds no buttons, as a real click ends.
    QWidget* viewport = window.View->viewport();
    const QPoint at = window.View->mapFromScene(scenePoint);
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(viewport, &release);
}

QPointF CentreOf(const TUmlClass& box) {
    // Twelve below the top lies in the box's heading, above the member list that starts 25 below,
    // so a press there selects the box rather than a member.
    return {box.Left + box.Width / 2.0, box.Top + 12.0};
}

class UmlChartWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The window has no parent and is shown at a fixed size; processEvents lets it finish
        // showing before the tests map scene points.
        Window = std::make_unique<TFrmUMLGraph>(nullptr);
        Window->resize(900, 700);
        Window->show();
        QApplication::processEvents();
    }
    void Load(const std::string& file) {
        // The file answer is queued first, so the open-file box that tbLoadClick shows takes it.
        Dialogs.answerFile(QString::fromStdString(file));
        Window->tbLoadClick();
    }

    TTempFolder Folder;
    TChartDialogs Dialogs;
    TRecordingSourcePort Port;
    // Window is declared last, so it is destroyed first, while Port and Dialogs still exist.
    std::unique_ptr<TFrmUMLGraph> Window;
};

}  // namespace

TEST_F(UmlChartWindowTest, NewKeepsCaptionAndFileSoSaveProposesTheSameName) {
    Load(SavedChart(Folder));
    const QString caption = Window->windowTitle();
    EXPECT_EQ(caption.toStdString(), Folder / "shapes.clg");
    // New empties the model but keeps the caption and file; the save box then proposes that same
    // full path. The empty answer ends the box without a file.
    Window->tbNewClick();
    EXPECT_TRUE(Window->Document.Model.Classes().empty());
    EXPECT_EQ(Window->windowTitle(), caption);
    Dialogs.answerFile({});
    Window->tbSaveClick();
    EXPECT_EQ(Dialogs.Proposed.back().toStdString(), Folder / "shapes.clg");
}

TEST_F(UmlChartWindowTest, ClosingRightAfterLoadAsksAndCancelKeepsTheWindow) {
    Load(SavedChart(Folder));
    EXPECT_TRUE(Window->Document.Modified) << "loading counts as a change";
    // The first close meets Cancel: close() returns false and the window stays. The second,
    // answered No, closes without saving.
    Dialogs.answerWithCancel(TDialogAnswer::Cancel);
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->isVisible());
    ASSERT_EQ(Dialogs.Asked.size(), 1);
    EXPECT_EQ(Dialogs.Asked[0], "Please confirm: Do you want to save your modified UML chart?");
    Dialogs.answerWithCancel(TDialogAnswer::No);
    EXPECT_TRUE(Window->close());
}

TEST_F(UmlChartWindowTest, DeleteClassRemovesShiftSelectedBoxesWithTheirLines) {
    Load(SavedChart(Folder));
    // Modified is cleared first, so the later check shows that the deletion itself sets it.
    Window->Document.Modified = false;
    TUmlChartModel& model = Window->Document.Model;
    TUmlClass* shape = model.Find("TShape");
    TUmlClass* pen = model.Find("TPen");
    Press(*Window, CentreOf(*shape));
    Press(*Window, CentreOf(*pen), Qt::ShiftModifier);
    EXPECT_EQ(model.SelectedClasses(), (std::vector<TUmlClass*>{shape, pen}));
    // Deleting TShape and TPen also drops the inheritance TCircle→TShape and the HAS line
    // TShape→TPen, leaving only TCircle→TBrush.
    Window->DeleteClassClick();
    std::vector<std::string> left;
    for (const auto& box : model.Classes())
        left.push_back(box->Name);
    EXPECT_EQ(left, (std::vector<std::string>{"TCircle", "TBrush"}));
    ASSERT_EQ(model.Connections().size(), 1u);
    EXPECT_EQ(model.Connections()[0]->ToClass->Name, "TBrush");
    EXPECT_TRUE(Window->Document.Modified);

    Window->SelectAllClick();
    Window->DeleteClassClick();
    EXPECT_TRUE(model.Classes().empty());
    EXPECT_TRUE(model.Connections().empty());
}

TEST_F(UmlChartWindowTest, ThePopupNamesTheFileOfTheFirstSelectedBox) {
    Load(SavedChart(Folder));
    TUmlChartModel& model = Window->Document.Model;
    // With nothing selected the item reads "-"; TPen, which has no file, gives "-?-"; TShape gives
    // the file name without its folder, and clicking the item loads the full path.
    Window->preparePopup();
    EXPECT_EQ(Window->FilenameItem->text(), "-");
    Press(*Window, CentreOf(*model.Find("TPen")));
    Window->preparePopup();
    EXPECT_EQ(Window->FilenameItem->text(), "-?-");
    Press(*Window, CentreOf(*model.Find("TShape")));
    Window->preparePopup();
    EXPECT_EQ(Window->FilenameItem->text(), "shapes.pas");
    Window->FilenameItemClick();
    EXPECT_EQ(Port.Calls, std::vector<std::string>{"load /src/shapes.pas"});
}

TEST_F(UmlChartWindowTest, DraggingABoxSnapsToTheGridAndReroutesItsLines) {
    Load(SavedChart(Folder));
    TUmlChartModel& model = Window->Document.Model;
    TUmlClass* circle = model.Find("TCircle");
    QWidget* viewport = Window->View->viewport();
    const QPoint from = Window->View->mapFromScene(CentreOf(*circle));
    const QPoint to = from + QPoint(62, 38);
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &press);
    // A drag move carries no causing button but holds the left button down, which is what lets the
    // scene treat it as a drag.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(viewport, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(viewport, &release);
    EXPECT_EQ(circle->Left, 200) << "150 + 62 to the nearest 25";
    EXPECT_EQ(circle->Top, 350) << "300 + 38 to the nearest 25";
    // Each of the box's lines is copied and routed afresh; equal ends show the window had already
    // rerouted it after the drag.
    for (const TUmlConnection* line : model.ConnectionsOf(circle)) {
        TUmlConnection routed = *line;
        RouteConnection(routed);
        EXPECT_EQ(routed.XEnds[0], line->XEnds[0]);
        EXPECT_EQ(routed.YEnds[1], line->YEnds[1]);
    }
    // A screenshot is saved only when WK_CHART_SHOTS names a folder.
    if (const char* folder = std::getenv("WK_CHART_SHOTS"))
        Window->grab().save(QString(folder) + "/uml-window.png");
}

TEST_F(UmlChartWindowTest, AMemberClickSearchesTheClassAndTheMember) {
    Load(SavedChart(Folder));
    TUmlClass* shape = Window->Document.Model.Find("TShape");
    // The member list starts 25 below the box's top; its lines one item high.
    const int item = Window->Scene->memberItemHeight();
    // 2.5 item heights lands in the middle of the third member line, which the expected calls show
    // is Draw; 0.5 lands in the first, the field Pen.
    Press(*Window, QPointF(shape->Left + 20, shape->Top + 25 + 1 + item * 2.5));
    Press(*Window, QPointF(shape->Left + 20, shape->Top + 25 + 1 + item * 0.5));
    // A method click searches the qualified name from the top. A field click searches the class
    // from the top, then searches on for the field.
    EXPECT_EQ(Port.Calls, (std::vector<std::string>{
                              "load /src/shapes.pas", "search top TShape.Draw",
                              "load /src/shapes.pas", "search top TShape", "search on Pen"}));
}
