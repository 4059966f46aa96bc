// The UML chart window on the offscreen platform with scripted dialogs and a
// recording source port.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "engine/tests/support/EngineTestKit.h"
#include "ui/views/UmlChartScene.h"
#include "ui/views/UmlChartWindow.h"
#include "ui/views/UmlPropertiesDialog.h"
#include "ui/views/tests/ChartDialogs.h"
#include "ui/views/tests/RecordingSourcePort.h"

namespace {

// Three classes, one inheritance, two "HAS" lines, saved as a chart file.
void MakeChart(TUmlChartDocument& document) {
    // AddHasRelationTo also puts boxes for TPen and TBrush into the chart, so the model holds four
    // classes, two of them with no source file, which the popup and arrange tests rely on.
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
    // After AutoArrange, TCircle is set to left 150 and top 300, 150 wide and high, the starting
    // point the drag test counts from.
    model.AutoArrange(700);
    model.SetBounds(circle, 150, 300, 150, 150);
    // The lines are rerouted after the move so that their ends fit the box's new bounds before the
    // chart is saved.
    model.RerouteConnections();
}

std::string SavedChart(const TTempFolder& folder) {
    TUmlChartDocument document("(untitled chart)");
    MakeChart(document);
    const std::string file = folder / "shapes.clg";
    EXPECT_TRUE(document.Save(file));
    return file;
}

// A mouse press at a scene point, as the view delivers it.
void Press(TFrmUMLGraph& window, QPointF scenePoint, Qt::KeyboardModifiers modifiers = {}) {
    // The view takes mouse input on its viewport, so both events go there, at the scene point
    // mapped into viewport coordinates.
    QWidget* viewport = window.View->viewport();
    const QPoint at = window.View->mapFromScene(scenePoint);
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &press);
    // Press and release form one click; the release carries no held buttons.
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(viewport, &release);
}

QPointF CentreOf(const TUmlClass& box) {
    // The point lies 12 below the box's top, in the name row above the member list, which begins
    // 25 below the top.
    return {box.Left + box.Width / 2.0, box.Top + 12.0};
}

class UmlChartWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The window is shown and events are processed so that the view has its size before scene
        // points are mapped to it.
        Window = std::make_unique<TFrmUMLGraph>(nullptr);
        Window->resize(900, 700);
        Window->show();
        QApplication::processEvents();
    }
    // Sets the next file box's answer to the given name before pressing the load button, so the
    // scripted dialog supplies the file.
    void Load(const std::string& file) {
        Dialogs.answerFile(QString::fromStdString(file));
        Window->tbLoadClick();
    }

    // Members are destroyed in reverse order: the window first, then the port, which unregisters
    // itself, then the dialogs, and the temporary folder last.
    TTempFolder Folder;
    TChartDialogs Dialogs;
    TRecordingSourcePort Port;
    std::unique_ptr<TFrmUMLGraph> Window;
};

}  // namespace

// After loading, the caption is the chart's full path; New empties the chart but keeps that
// caption and file, so Save proposes the same name.
TEST_F(UmlChartWindowTest, NewKeepsCaptionAndFileSoSaveProposesTheSameName) {
    Load(SavedChart(Folder));
    const QString caption = Window->windowTitle();
    EXPECT_EQ(caption.toStdString(), Folder / "shapes.clg");
    Window->tbNewClick();
    EXPECT_TRUE(Window->Document.Model.Classes().empty());
    EXPECT_EQ(Window->windowTitle(), caption);
    // The save box's scripted answer is left empty; only the name the box was offered is checked.
    Dialogs.answerFile({});
    Window->tbSaveClick();
    EXPECT_EQ(Dialogs.Proposed.back().toStdString(), Folder / "shapes.clg");
}

// A chart just loaded is unchanged and closes without a question; once a box
// is changed, closing asks, and Cancel keeps the window.
TEST_F(UmlChartWindowTest, ClosingAfterAChangeAsksAndCancelKeepsTheWindow) {
    Load(SavedChart(Folder));
    EXPECT_FALSE(Window->Document.Modified) << "a chart just read is unchanged";
    // An unchanged chart closes without asking; show brings the window back for the rest of the
    // test.
    EXPECT_TRUE(Window->close());
    Window->show();
    Window->Document.Model.SelectAll();
    // Setting every selected box to its default size marks the chart modified.
    Window->DefaultSizeClick();
    EXPECT_TRUE(Window->Document.Modified);
    // No choice stands for Cancel, so the close is refused and the window stays visible.
    Dialogs.answerChoice(std::nullopt);
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Dialogs.LastShown(), "Please confirm: Do you want to save your modified UML chart?");
    // Answering No lets the window close without saving.
    Dialogs.answerChoice(false);
    EXPECT_TRUE(Window->close());
}

TEST_F(UmlChartWindowTest, DeleteClassRemovesShiftSelectedBoxesWithTheirLines) {
    Load(SavedChart(Folder));
    // Modified is cleared so that the later check shows it was the delete that set it.
    Window->Document.Modified = false;
    TUmlChartModel& model = Window->Document.Model;
    TUmlClass* shape = model.Find("TShape");
    TUmlClass* pen = model.Find("TPen");
    Press(*Window, CentreOf(*shape));
    // The plain press selects TShape and the shift press adds TPen, in that order.
    Press(*Window, CentreOf(*pen), Qt::ShiftModifier);
    EXPECT_EQ(model.SelectedClasses(), (std::vector<TUmlClass*>{shape, pen}));
    // TShape's inheritance line from TCircle and its HAS line to TPen go with it, leaving only
    // TCircle's line to TBrush.
    Window->DeleteClassClick();
    std::vector<std::string> left;
    for (const auto& box : model.Classes())
        left.push_back(box->Name);
    EXPECT_EQ(left, (std::vector<std::string>{"TCircle", "TBrush"}));
    ASSERT_EQ(model.Connections().size(), 1u);
    EXPECT_EQ(model.Connections()[0]->ToClass->Name, "TBrush");
    EXPECT_TRUE(Window->Document.Modified);

    // Select All followed by delete must empty both the classes and the connections.
    Window->SelectAllClick();
    Window->DeleteClassClick();
    EXPECT_TRUE(model.Classes().empty());
    EXPECT_TRUE(model.Connections().empty());
}

TEST_F(UmlChartWindowTest, ThePopupNamesTheFileOfTheFirstSelectedBox) {
    Load(SavedChart(Folder));
    TUmlChartModel& model = Window->Document.Model;
    // With nothing selected the file item shows "-"; for TPen, which has no source file, it shows
    // "-?-"; for TShape it shows the file name without its folder.
    Window->preparePopup();
    EXPECT_EQ(Window->FilenameItem->text(), "-");
    Press(*Window, CentreOf(*model.Find("TPen")));
    Window->preparePopup();
    EXPECT_EQ(Window->FilenameItem->text(), "-?-");
    // A press without Shift replaces the selection, so TShape becomes the first selected box.
    Press(*Window, CentreOf(*model.Find("TShape")));
    Window->preparePopup();
    EXPECT_EQ(Window->FilenameItem->text(), "shapes.pas");
    // The item hands the box's full source path, not the shown name, to the source port.
    Window->FilenameItemClick();
    EXPECT_EQ(Port.Calls, std::vector<std::string>{"load /src/shapes.pas"});
}

TEST_F(UmlChartWindowTest, DraggingABoxSnapsToTheGridAndReroutesItsLines) {
    Load(SavedChart(Folder));
    TUmlChartModel& model = Window->Document.Model;
    TUmlClass* circle = model.Find("TCircle");
    QWidget* viewport = Window->View->viewport();
    const QPoint from = Window->View->mapFromScene(CentreOf(*circle));
    // The move event carries the left button among its held buttons, so the scene treats it as a
    // drag.
    const QPoint to = from + QPoint(62, 38);
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &press);
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(viewport, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(viewport, &release);
    EXPECT_EQ(circle->Left, 200) << "150 + 62 to the nearest 25";
    EXPECT_EQ(circle->Top, 350) << "300 + 38 to the nearest 25";
    // Routing a copy of each of TCircle's lines again must give the same ends, which shows the
    // lines were rerouted after the drop.
    for (const TUmlConnection* line : model.ConnectionsOf(circle)) {
        TUmlConnection routed = *line;
        RouteConnection(routed);
        EXPECT_EQ(routed.XEnds[0], line->XEnds[0]);
        EXPECT_EQ(routed.YEnds[1], line->YEnds[1]);
    }
    if (const char* folder = std::getenv("WK_CHART_SHOTS"))
        Window->grab().save(QString(folder) + "/uml-window.png");
}

TEST_F(UmlChartWindowTest, AMemberClickSearchesTheClassAndTheMember) {
    Load(SavedChart(Folder));
    TUmlClass* shape = Window->Document.Model.Find("TShape");
    // The member list starts 25 below the box's top; its lines one item high.
    const int item = Window->Scene->memberItemHeight();
    // The first press hits the middle of the third member line and is answered with a search for
    // TShape.Draw; the second hits the first line, answered by finding the class and then
    // searching on for Pen.
    Press(*Window, QPointF(shape->Left + 20, shape->Top + 25 + 1 + item * 2.5));
    Press(*Window, QPointF(shape->Left + 20, shape->Top + 25 + 1 + item * 0.5));
    EXPECT_EQ(Port.Calls, (std::vector<std::string>{
                              "load /src/shapes.pas", "search top TShape.Draw",
                              "load /src/shapes.pas", "search top TShape", "search on Pen"}));
}

TEST_F(UmlChartWindowTest, AnotherHeaderSizeIsReportedAndADamagedFileLeavesTheChart) {
    const std::string saved = SavedChart(Folder);
    // The first 112 bytes of the saved file are replaced in both cases below: first by a header
    // size of 0, then kept but followed by only four bytes.
    std::string bytes = ReadTextFile(saved);
    // Header size 0: the classes follow the size directly.
    const std::string headerless = std::string(4, '\0') + bytes.substr(112);
    WriteTextFile(Folder / "old.clg", headerless);
    // Everything after the dropped bytes is still a readable chart, so the load reports another
    // version and still reads all four classes.
    Load(Folder / "old.clg");
    ASSERT_FALSE(Dialogs.shown().empty());
    EXPECT_EQ(Dialogs.shown().back().text,
              "This file was written with a different version of Brindlewick. Attempting to read "
              "it..");
    EXPECT_EQ(Window->Document.Model.Classes().size(), 4u);

    // Loading this file fails with a message, and the chart and caption from old.clg stay as they
    // were.
    std::string damaged = bytes.substr(0, 112) + std::string("\x00\x94\x35\x77", 4);
    WriteTextFile(Folder / "damaged.clg", damaged);
    Load(Folder / "damaged.clg");
    EXPECT_EQ(Dialogs.shown().back().text, "Error!\nFile could not be opened.");
    EXPECT_EQ(Window->Document.Model.Classes().size(), 4u) << "the chart stays";
    EXPECT_EQ(Window->windowTitle().toStdString(), Folder / "old.clg");
}

TEST_F(UmlChartWindowTest, ArrangeMayRemoveClassesOfUnknownSource) {
    Load(SavedChart(Folder));
    // Answering No keeps the two boxes with no source, and the arrange still places the first box
    // at left 5.
    Dialogs.answerChoice(false);
    Window->tbArrangeClick();
    EXPECT_EQ(Window->Document.Model.Classes().size(), 4u);
    EXPECT_EQ(Window->Document.Model.Classes()[0]->Left, 5);
    // Answering Yes removes TPen and TBrush together with their HAS lines, leaving only the
    // inheritance line.
    Dialogs.answerChoice(true);
    Window->tbArrangeClick();
    std::vector<std::string> left;
    for (const auto& box : Window->Document.Model.Classes())
        left.push_back(box->Name);
    EXPECT_EQ(left, (std::vector<std::string>{"TShape", "TCircle"}));
    ASSERT_EQ(Window->Document.Model.Connections().size(), 1u);
    EXPECT_EQ(Dialogs.LastShown(), "Please confirm: Remove classes with unknown source?");
}

TEST_F(UmlChartWindowTest, HiddenHasRelationsAreNotDrawn) {
    TUmlChartModel model;
    TUmlClass& a = model.CreateClass("A", "a.pas");
    TUmlClass& b = model.CreateClass("B", "a.pas");
    TUmlClass& c = model.CreateClass("C", "a.pas");
    model.SetBounds(a, 0, 0, 100, 100);
    model.SetBounds(b, 0, 300, 100, 100);  // inheritance: a vertical line at x = 50
    model.SetBounds(c, 300, 0, 100, 100);  // "HAS": a horizontal line at y = 50
    model.Connect(b, a, TUmlLineKind::Inheritance);
    model.Connect(a, c, TUmlLineKind::Has);
    // Paints all connections on a white 500 x 500 image and reports whether any pixel in the 3 x 3
    // square around the point has blue above 150 and red below 200, which white never has.
    auto blueAt = [&model](bool hide, QPoint point) {
        QImage image(500, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintUmlConnections(painter, model, hide);
        painter.end();
        int blue = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const QColor pixel = image.pixelColor(point + QPoint(dx, dy));
                if (pixel.blue() > 150 && pixel.red() < 200) ++blue;
            }
        return blue > 0;
    };
    // (50, 200) lies on the vertical line between A and B, and (200, 50) on the horizontal line
    // between A and C.
    EXPECT_TRUE(blueAt(false, {50, 200}));
    EXPECT_TRUE(blueAt(false, {200, 50}));
    EXPECT_TRUE(blueAt(true, {50, 200})) << "inheritance stays";
    EXPECT_FALSE(blueAt(true, {200, 50})) << "no HAS line";
    // Unticking the window's check box must reach the scene's flag.
    Window->cbShowHas->setChecked(false);
    EXPECT_TRUE(Window->Scene->hideHasRelations());
}

TEST(UmlPropertiesDialog, ShowsTheHeader) {
    TClgHeader header;
    header.Version = "2.99.20";
    header.CreatedBy = "Ada Lovelace";
    header.ModifiedBy = "Grace Hopper";
    // Modified is 1.5 days after Created, so 10:30 plus 36 hours shows as 22:30.
    header.Created = DateTimeToDays(QDateTime(QDate(2024, 3, 1), QTime(10, 30)));
    header.Modified = header.Created + 1.5;
    TFrmUMLProperties dialog(nullptr, header);
    EXPECT_EQ(dialog.windowTitle(), "Chart Properties");
    EXPECT_EQ(dialog.Edit2->text(), "Ada Lovelace");
    EXPECT_EQ(dialog.Edit4->text(), "Grace Hopper");
    EXPECT_EQ(dialog.Edit5->text(), "Version 2.99.20");
    EXPECT_TRUE(dialog.Edit1->text().contains("10:30"));
    EXPECT_TRUE(dialog.Edit3->text().contains("22:30"));
}

TEST_F(UmlChartWindowTest, AFailedSaveShowsItsMessageAndLeavesTheChartModified) {
    Load(SavedChart(Folder));
    Window->Document.Model.SelectAll();
    Window->DefaultSizeClick();
    const QString caption = Window->windowTitle();
    // The folder does not exist, so the write fails; the message is shown, Modified stays set and
    // the caption does not change.
    Dialogs.answerFile(QString::fromStdString(Folder / "no such folder/chart.clg"));
    Window->tbSaveClick();
    EXPECT_EQ(Dialogs.shown().back().text, "Error!\nFile could not be created.");
    EXPECT_TRUE(Window->Document.Modified);
    EXPECT_EQ(Window->windowTitle(), caption);
    // Saving under a name without an extension writes again.clg and clears Modified.
    Dialogs.answerFile(QString::fromStdString(Folder / "again"));
    Window->tbSaveClick();
    EXPECT_FALSE(Window->Document.Modified);
    EXPECT_EQ(Window->windowTitle().toStdString(), Folder / "again.clg")
        << "the extension is added";
    // Reading the file back into a fresh document must give as many classes and lines as the
    // window holds.
    TUmlChartDocument reread("(untitled chart)");
    ASSERT_EQ(reread.Load(Folder / "again.clg"), TUmlLoadResult::Loaded);
    EXPECT_EQ(reread.Model.Classes().size(), Window->Document.Model.Classes().size());
    EXPECT_EQ(reread.Model.Connections().size(), Window->Document.Model.Connections().size());
}
