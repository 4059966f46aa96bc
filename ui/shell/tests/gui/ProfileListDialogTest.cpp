// The result-file chooser on result files written in the runtime unit's
// header layout: which files it lists, what it preselects, what can never be
// selected, All and None, and the file names after sorting.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "shell/core/Language.h"
#include "shell/core/WordTable.h"
#include "ui/runs/ProfileListDialog.h"

namespace {

// Writes result files named __p_.qv.N into a temporary folder, each header naming the program it
// belongs to, and points a TFrmProfiles opened for /projects/Demo.dpr at that folder. The fixture
// writes numbers 1, 2, 3 and 5 before ReadFromDir, so both the gap at 4 and a file of another
// program are present. Tests read the table LVfiles, SelectedFiles and qvFileName after clicks,
// keys, the All and None buttons, sorting and a language switch. appendInt32 writes a value as
// four bytes, lowest first, so 0x01020304 becomes 04 03 02 01.
void appendInt32(QByteArray& bytes, std::int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xff));
}

// A result file with no threads: the header as the runtime unit writes it.
QByteArray resultFile(const QString& program) {
    // The header is five fixed words, then the program name as a byte count followed by its UTF-8
    // bytes, then one packed time-stamp word. For "/elsewhere/Other.exe" the count is 20.
    QByteArray bytes;
    for (std::int32_t value : {0x1D0F5BC3, 0, 0x35AB9FD9, 0, 0x6B9AF02E})
        appendInt32(bytes, value);
    const QByteArray name = program.toUtf8();
    appendInt32(bytes, static_cast<std::int32_t>(name.size()));
    bytes.append(name);
    // This packed time stamp is the one DatesFollowTheLanguage expects to read as 05.03.24
    // 14:00:00.
    appendInt32(bytes, (44 << 25) | (3 << 21) | (5 << 16) | (14 << 11));
    return bytes;
}

class ProfileListDialogTest : public ::testing::Test {
  protected:
    // Number 4 is left out, so file 5 follows a gap. Files 1 and 3 name the Demo program and file
    // 2 names another.
    ProfileListDialogTest() {
        write(1, dir() + "Demo.exe");
        write(2, "/elsewhere/Other.exe");
        write(3, dir() + "Demo.exe");
        write(5, dir() + "Demo.exe");
        chooser.ReadFromDir(dir());
        chooser.show();
    }

    QString dir() const { return folder.path() + "/"; }
    void write(int number, const QString& program) const {
        QFile file(dir() + "__p_.qv." + QString::number(number));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(resultFile(program));
    }
    // Returns the row whose first column shows the given file name, or -1 if there is none.
    int rowOf(const QString& caption) const {
        for (int row = 0; row < chooser.LVfiles->rowCount(); ++row)
            if (chooser.LVfiles->item(row, 0)->text() == caption) return row;
        return -1;
    }
    QStringList selected() const { return chooser.SelectedFiles(); }

    QTemporaryDir folder;
    TFrmProfiles chooser{nullptr, "/projects/Demo.dpr"};
};

TEST_F(ProfileListDialogTest, ListsUpToTheGapAndPreselectsTheProjectsFiles) {
    // Listing stops at the gap, so files 1 to 3 are rows and file 5 is not.
    ASSERT_EQ(chooser.LVfiles->rowCount(), 3);
    EXPECT_EQ(rowOf("__p_.qv.5"), -1);
    EXPECT_EQ(chooser.EdDir->text(), dir());
    EXPECT_EQ(chooser.EdProject->text(), "/projects/Demo.dpr");
    EXPECT_EQ(chooser.LVfiles->item(rowOf("__p_.qv.2"), 2)->text(), "/elsewhere/Other.exe");
    // Only the Demo program's files are preselected. Because some files are selected, None is
    // offered and All is hidden.
    EXPECT_EQ(selected(), (QStringList{dir() + "__p_.qv.1", dir() + "__p_.qv.3"}));
    EXPECT_TRUE(chooser.BtnNone->isVisible());
    EXPECT_FALSE(chooser.BtnAll->isVisible());
}

TEST_F(ProfileListDialogTest, AnotherProgramsFileCannotBeSelected) {
    QTableWidget* list = chooser.LVfiles;
    const int other = rowOf("__p_.qv.2");
    const QRect cell = list->visualItemRect(list->item(other, 0));
    // Ctrl-click, Shift+Down from file 1, Ctrl+A and selectAll each try to take in file 2, and
    // none may.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    EXPECT_FALSE(selected().contains(dir() + "__p_.qv.2")) << "click";
    list->setFocus();
    list->setCurrentCell(rowOf("__p_.qv.1"), 0);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_FALSE(selected().contains(dir() + "__p_.qv.2")) << "keys";
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    list->selectAll();
    EXPECT_EQ(selected(), (QStringList{dir() + "__p_.qv.1", dir() + "__p_.qv.3"})) << "select all";
}

TEST_F(ProfileListDialogTest, NoneAndAll) {
    chooser.BtnNone->click();
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_TRUE(chooser.BtnAll->isVisible());
    EXPECT_FALSE(chooser.BtnNone->isVisible());
    chooser.BtnAll->click();
    EXPECT_EQ(selected(), (QStringList{dir() + "__p_.qv.1", dir() + "__p_.qv.3"}));
}

TEST_F(ProfileListDialogTest, FileNamesFollowTheSortedRows) {
    // After a descending sort, qvFileName follows the shown row, not the order the files were
    // read.
    chooser.LVfiles->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(chooser.qvFileName(0), dir() + "__p_.qv.3");
    EXPECT_EQ(chooser.qvFileName(2), dir() + "__p_.qv.1");
    EXPECT_EQ(chooser.LVfiles->item(1, 3)->text().isEmpty(), false);
}

// The date column written in German while German is the language: day, month, year and the
// time of the result file's header (5 March 2024, 14:00).
TEST_F(ProfileListDialogTest, DatesFollowTheLanguage) {
    // German must be on while the dialog is built and read. English is set back at once, so a
    // failing check below leaves no German for later tests.
    LanguageSwitch().setLanguage(kGerman);
    TFrmProfiles german{nullptr, "/projects/Demo.dpr"};
    german.ReadFromDir(dir());
    LanguageSwitch().setLanguage(kEnglish);
    const QString program = german.LVfiles->item(0, 3)->text();
    EXPECT_TRUE(QRegularExpression(R"(^05\.03\.(20)?24 14:00:00)").match(program).hasMatch())
        << program.toStdString();
    // The creation column comes from the file's modification date. It is checked against the date
    // Qt reports for that file, with either a two- or a four-digit year.
    const QDate today = QFileInfo(dir() + german.LVfiles->item(0, 0)->text()).lastModified().date();
    const QString created = german.LVfiles->item(0, 1)->text();
    EXPECT_TRUE(created.startsWith(today.toString("dd.MM.yy")) ||
                created.startsWith(today.toString("dd.MM.yyyy")))
        << created.toStdString();
}

}  // namespace
