#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/MyStream.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

TEST(MyStream, StepBackNeverTakesProtectedText) {
    TMyStream stream("x.pp");
    stream.Write("begin ");
    stream.ProtectWritten();
    stream.WriteLn("end");
    // Since(6) gives everything after "begin ". WriteLn ends its line with CR LF, so the
    // unprotected tail is the 5 bytes "end\r\n".
    EXPECT_EQ(stream.Since(6), "end\r\n");
    EXPECT_EQ(stream.StepBack(2), 2u);
    // StepBack returns how many bytes it actually removed. Asking for 100 takes only the 3
    // unprotected bytes left, and a further call takes 0.
    EXPECT_EQ(stream.StepBack(100), 3u);
    EXPECT_EQ(stream.Text(), "begin ");
    EXPECT_EQ(stream.StepBack(1), 0u);
    // An offset past the end yields an empty text rather than failing.
    EXPECT_EQ(stream.Since(100), "");
}

TEST(MyStream, SavesInTheSourceConventionWithItsByteOrderMark) {
    TTempFolder folder;
    TMyStream stream(folder / "unit1.pp");
    stream.WriteLn("unit a;");
    // Both the lone CR in "raw\rcopy" and the CR LF from WriteLn are rewritten on save, so with Lf
    // style the file holds only LF breaks.
    stream.Write("raw\rcopy\n");
    stream.LineBreakStyle = TLineBreakStyle::Lf;
    stream.HasBom = true;
    stream.SaveToFile();
    EXPECT_EQ(ReadTextFile(stream.FileName), "\xEF\xBB\xBFunit a;\nraw\ncopy\n");

    const std::string other = folder / "other.pp";
    stream.LineBreakStyle = TLineBreakStyle::CrLf;
    stream.HasBom = false;
    // Saving again under another name with CrLf style and no mark rewrites every break, even the
    // lone LF and CR, as CR LF.
    stream.SaveToFile(other);
    EXPECT_EQ(ReadTextFile(other), "unit a;\r\nraw\r\ncopy\r\n");
}

TEST(MyStream, SavingToAMissingFolderThrowsWithTheName) {
    TTempFolder folder;
    // The parent folders "no/such" do not exist, and SaveToFile is expected to throw rather than
    // create them.
    TMyStream stream(folder / "no/such/x.pp");
    try {
        stream.SaveToFile();
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("x.pp"), std::string::npos);
    }
}

}  // namespace
