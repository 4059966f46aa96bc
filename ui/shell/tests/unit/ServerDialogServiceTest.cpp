/*
 * Tests the server-mode dialog service: while a TServerDialogService exists, Dialogs() returns it.
 * Each box answers at once with a negative or empty result and writes a log line. A
 * TRequestMessages collects the texts shown after it is made and puts them, one per line, after
 * the result in its answer. Destroying the service brings back the previous Dialogs().
 */
#include <functional>
#include <optional>

#include <gtest/gtest.h>
#include <QStringList>

#include "shell/core/RequestMessages.h"
#include "ui/kit/DialogService.h"

namespace {

// Every kind of box, shown in the server: what it answers, what it logs and
// what the request's answer carries. None of them waits for anybody.
TEST(ServerDialogService, NoBoxWaitsEachTextIsLoggedAndAnsweredAndNothingIsChanged) {
    QStringList log;
    const TServerDialogService service([&log](const QString& line) { log << line; });
    ASSERT_EQ(&Dialogs(), &service);

    const TRequestMessages request;
    Dialogs().information(nullptr, "Info", "Told.");
    Dialogs().error(nullptr, "", "Went wrong.");
    // question answers No, input gives no value, and the file boxes give an empty name.
    EXPECT_FALSE(Dialogs().question(nullptr, "Confirm", "Overwrite?"));
    EXPECT_EQ(Dialogs().input(nullptr, "Search", "Find:", "x"), std::nullopt);
    EXPECT_EQ(Dialogs().openFile(nullptr, "Open a file", "/", "*"), "");
    EXPECT_EQ(Dialogs().saveFile(nullptr, "Save as", "/", "*"), "");

    // An empty title leaves only the text, otherwise title and text are joined by ": ". File boxes
    // log only their title, and each answered box notes its answer.
    EXPECT_EQ(log, (QStringList{"Info: Told.", "Went wrong.", "Confirm: Overwrite? (answered No)",
                                "Search: Find: (cancelled)", "Open a file (cancelled)",
                                "Save as (cancelled)"}));
    // File boxes add their title, and the other boxes add their text.
    EXPECT_EQ(request.Texts(), (QStringList{"Told.", "Went wrong.", "Overwrite?",
                                            "Find:", "Open a file", "Save as"}));
    EXPECT_EQ(request.Answer("42"),
              "42\nTold.\nWent wrong.\nOverwrite?\nFind:\nOpen a file\nSave as")
        << "the result stays on the first line";
}

TEST(ServerDialogService, OutsideARequestTextsAreOnlyLoggedAndItsEndRestoresTheUsualBoxes) {
    QStringList log;
    const IDialogService* usual = &Dialogs();
    {
        const TServerDialogService service([&log](const QString& line) { log << line; });
        Dialogs().information(nullptr, "", "Before any request.");
        const TRequestMessages request;
        EXPECT_TRUE(request.Texts().isEmpty());
        // With no texts collected, the answer is the result alone, with no line break added.
        EXPECT_EQ(request.Answer(""), "");
        EXPECT_EQ(request.Answer("result"), "result");
    }
    EXPECT_EQ(log, QStringList{"Before any request."});
    EXPECT_EQ(&Dialogs(), usual);
}

}  // namespace
