// The ".clg" chart file: its bytes against an encoder of the test's own, the
// header fields, damaged files and saving whole or not at all.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/tests/support/EngineTestKit.h"
#include "views/ClgFile.h"
#include "views/UmlChartDocument.h"

namespace {

// Little-endian Int32s and counted strings, written independently of the
// program's writer.
class TBytes {
  public:
    // Keeps only the low 32 bits, so -1 writes four 0xFF bytes; bytes go lowest first, so 108
    // writes 0x6C, 0, 0, 0.
    TBytes& Int(long value) {
        const unsigned long bits = static_cast<unsigned long>(value) & 0xFFFFFFFFul;
        for (int index = 0; index < 4; ++index)
            Text.push_back(static_cast<char>((bits >> (8 * index)) & 0xFF));
        return *this;
    }
    // A 32-bit length and then the raw bytes with no terminator; an empty string is four zero
    // bytes.
    TBytes& Str(const std::string& text) {
        Int(static_cast<long>(text.size()));
        Text += text;
        return *this;
    }
    TBytes& Raw(const std::string& bytes) {
        Text += bytes;
        return *this;
    }
    std::string Text;
};

// Two classes and one line; names in another case than the file holds them.
void SmallChart(TUmlChartModel& model) {
    TUmlClass& shape = model.CreateClass("TShape", "/p/shapes.pas");
    model.SetBounds(shape, 25, 50, 150, 175);
    model.AddFieldTo(shape, "Pen:TPen");
    model.AddMethodTo(shape, "Draw");
    TUmlClass& pen = model.CreateClass("TPen", "");
    model.SetBounds(pen, 300, 50, 150, 150);
    model.Connect(shape, pen, TUmlLineKind::Has);
}

// Mirrors SmallChart: the class count, then per class its bounds (left, top, width, height), name,
// file, member count and members. "Draw" is held as "Draw()" behind a "-" separator, so TShape has
// three members and TPen none.
std::string SmallChartClasses() {
    return TBytes()
        .Int(2)
        .Int(25)
        .Int(50)
        .Int(150)
        .Int(175)
        .Str("TShape")
        .Str("/p/shapes.pas")
        .Int(3)
        .Str("Pen:TPen")
        .Str("-")
        .Str("Draw()")
        .Int(300)
        .Int(50)
        .Int(150)
        .Int(150)
        .Str("TPen")
        .Str("")
        .Int(0)
        .Text;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// Flattens every box with its bounds, file and members, and every line with its ends, direction
// and kind, so two models compare as one string.
std::string Describe(const TUmlChartModel& model) {
    std::string text;
    for (const auto& box : model.Classes()) {
        text += box->Name + "@" + std::to_string(box->Left) + "," + std::to_string(box->Top) + "," +
                std::to_string(box->Width) + "x" + std::to_string(box->Height) + "[" +
                box->FileName + "]";
        for (const auto& member : box->Members)
            text += " " + member;
        text += ";";
    }
    for (const auto& line : model.Connections())
        text += line->FromClass->Name + "->" + line->ToClass->Name + " d" +
                std::to_string(line->ArrowDirection) + " k" +
                std::to_string(static_cast<int>(line->LineKind)) + ";";
    return text;
}

}  // namespace

// 120 bytes are the 4-byte header size, the 108 header bytes and two zero counts, one for classes
// and one for lines.
TEST(ClgFile, AnEmptyChartIs120Bytes) {
    TUmlChartModel model;
    EXPECT_EQ(ClgImage({}, model).size(), 120u);
}

TEST(ClgFile, TheBytesFollowTheLayout) {
    TUmlChartModel model;
    SmallChart(model);
    const TUmlConnection& line = *model.Connections()[0];
    TClgHeader header;
    header.Version = "2.99.20";
    header.Created = 46000.5;
    header.CreatedBy = "Ada Lovelace";
    header.Modified = 46001.25;
    header.ModifiedBy = "Jürgen";
    // A zero-filled 108-byte header with its fields at offsets 0 (version), 10 (created, a
    // double), 18 (created by), 59 (modified, a double) and 67 (modified by); the doubles are
    // copied in host byte order.
    std::string headerBytes(108, '\0');
    headerBytes.replace(0, 7, "2.99.20");
    const double created = 46000.5, modified = 46001.25;
    headerBytes.replace(10, 8, std::string(reinterpret_cast<const char*>(&created), 8));
    headerBytes.replace(18, 12, "Ada Lovelace");
    headerBytes.replace(59, 8, std::string(reinterpret_cast<const char*>(&modified), 8));
    headerBytes.replace(67, 7, "J\xC3\xBCrgen");
    // After the header and classes come the line count, the line's two ends as routing stored
    // them, its direction, its kind and the names of both ends.
    const std::string expected = TBytes()
                                     .Int(108)
                                     .Raw(headerBytes)
                                     .Raw(SmallChartClasses())
                                     .Int(1)
                                     .Int(line.XEnds[0])
                                     .Int(line.YEnds[0])
                                     .Int(line.XEnds[1])
                                     .Int(line.YEnds[1])
                                     .Int(1)
                                     .Int(1)
                                     .Str("TShape")
                                     .Str("TPen")
                                     .Text;
    // The expected bytes hold a fixed direction of 1, so this check comes first.
    ASSERT_EQ(line.ArrowDirection, 1);
    EXPECT_EQ(ClgImage(header, model), expected);
    // Reading the block back yields every field again, with the non-ASCII name returned as UTF-8.
    const TClgHeader back = TClgHeader::FromBytes(headerBytes.data());
    EXPECT_EQ(back.Version, "2.99.20");
    EXPECT_EQ(back.CreatedBy, "Ada Lovelace");
    EXPECT_EQ(back.ModifiedBy, "Jürgen");
    EXPECT_EQ(back.Created, created);
    EXPECT_EQ(back.Modified, modified);
}

TEST(ClgFile, LongNamesAreCutAtACharacterBoundaryAndUnterminatedFieldsReadToTheirEnd) {
    TClgHeader header;
    header.CreatedBy = std::string(39, 'a') + "\xC3\xBC" + "b";  // 42 bytes, "ü" at 39..40
    const auto bytes = header.ToBytes();
    // The "ü" would take bytes 39 and 40 of the field; the writer drops it whole, so reading from
    // offset 18 up to the first zero gives only the 39 a's.
    EXPECT_EQ(std::string(bytes.data() + 18), std::string(39, 'a')) << "no half character";
    std::array<char, 108> raw{};
    // This field runs 41 bytes, from offset 18 up to 59; with no zero in it, the reader takes all
    // 41 and stops at the next field.
    std::fill(raw.begin() + 18, raw.begin() + 59, 'x');
    EXPECT_EQ(TClgHeader::FromBytes(raw.data()).CreatedBy, std::string(41, 'x'));
    // On its own the byte 0xFC is not valid UTF-8, so the reader falls back to Latin-1 for this
    // field.
    std::string latin(1, '\xFC');
    std::copy(latin.begin(), latin.end(), raw.begin() + 67);
    EXPECT_EQ(TClgHeader::FromBytes(raw.data()).ModifiedBy, "ü") << "Latin-1 fallback";
}

TEST(ClgFile, ALoadedLineNamingAnAbsentClassMakesAnEmptyDefaultBox) {
    // One class TA, then one line with ends 1, 2, 3, 4, direction 7 and kind 0x100, from "ta" to
    // "TMissing".
    const std::string bytes = TBytes()
                                  .Int(0)  // a header size of another version: nothing skipped
                                  .Int(1)
                                  .Int(10)
                                  .Int(20)
                                  .Int(150)
                                  .Int(175)
                                  .Str("TA")
                                  .Str("a.pas")
                                  .Int(0)
                                  .Int(1)
                                  .Int(1)
                                  .Int(2)
                                  .Int(3)
                                  .Int(4)
                                  .Int(7)
                                  .Int(0x100)
                                  .Str("ta")
                                  .Str("TMissing")
                                  .Text;
    TUmlChartModel model;
    const TClgReadResult result = ParseClg(bytes, model);
    EXPECT_EQ(result.Status, TClgReadStatus::ReadOtherVersion);
    // "ta" finds TA regardless of case; TMissing has no class record, so a box at 0,0 of 150 by
    // 150 with no file is made for it, and the kind 0x100 shows as kind 0.
    EXPECT_EQ(Describe(model),
              "TA@10,20,150x175[a.pas];TMissing@0,0,150x150[];TA->TMissing d7 k0;");
    const TUmlConnection& line = *model.Connections()[0];
    EXPECT_EQ((std::vector<int>{line.XEnds[0], line.YEnds[0], line.XEnds[1], line.YEnds[1]}),
              (std::vector<int>{1, 2, 3, 4}))
        << "stored ends are kept, not rerouted";
}

TEST(ClgFile, EveryTruncationAndImpossibleCountsFailWithoutTouchingTheChart) {
    TTempFolder folder;
    TUmlChartDocument saved("(untitled chart)");
    SmallChart(saved.Model);
    ASSERT_TRUE(saved.Save(folder / "chart.clg"));
    const std::string image = ReadFile(folder / "chart.clg");

    // The target document holds a differing model (the extra TKeep) with Modified cleared, so any
    // partial load would show up in its snapshot or flag.
    TUmlChartDocument document("(untitled chart)");
    SmallChart(document.Model);
    document.Model.CreateClass("TKeep", "keep.pas");
    document.Modified = false;
    const std::string before = Describe(document.Model);
    // Every prefix from 0 bytes to one byte short of the whole file is expected to fail.
    for (std::size_t length = 0; length < image.size(); ++length) {
        WriteFile(folder / "cut.clg", image.substr(0, length));
        ASSERT_EQ(document.Load(folder / "cut.clg"), TUmlLoadResult::Failed) << length;
    }
    // The first 112 bytes are the header size and header, so each appended number lands where the
    // class count is read.
    const std::string header = image.substr(0, 112);
    // In turn: a class count of 2000000000 with no classes, a count of -1, a header size of
    // 2000000000, a class whose name length is 2000000000, and a class with 2000000000 members.
    for (const std::string& damaged :
         {header + TBytes().Int(2000000000).Text, header + TBytes().Int(-1).Text,
          TBytes().Int(2000000000).Text + SmallChartClasses() + TBytes().Int(0).Text,
          header + TBytes().Int(1).Int(0).Int(0).Int(1).Int(1).Int(2000000000).Text,
          header +
              TBytes().Int(1).Int(0).Int(0).Int(1).Int(1).Str("A").Str("").Int(2000000000).Text}) {
        WriteFile(folder / "bad.clg", damaged);
        ASSERT_EQ(document.Load(folder / "bad.clg"), TUmlLoadResult::Failed);
    }
    EXPECT_EQ(Describe(document.Model), before);
    EXPECT_FALSE(document.Modified);
    EXPECT_EQ(document.Load(folder / "missing.clg"), TUmlLoadResult::Failed);

    // A good load replaces the whole model (TKeep goes), leaves Modified false and records the
    // file name.
    EXPECT_EQ(document.Load(folder / "chart.clg"), TUmlLoadResult::Loaded);
    EXPECT_EQ(Describe(document.Model), Describe(saved.Model));
    EXPECT_FALSE(document.Modified) << "a chart just read is unchanged";
    EXPECT_EQ(document.ChartFileName, folder / "chart.clg");
}

// A save that cannot be finished: the folder is read-only (for users other
// than root) or the file may not grow past 64 bytes (for everyone).
class TFailingSave {
  public:
    // Non-root users lose write access to the folder; root ignores file modes, so a 64-byte file
    // size limit is used instead, with SIGXFSZ ignored so that going past it fails the write
    // rather than ending the process. The destructor restores the mode or the saved limit.
    explicit TFailingSave(std::string folder) : Folder(std::move(folder)) {
        if (geteuid() != 0) {
            chmod(Folder.c_str(), 0555);
            return;
        }
        getrlimit(RLIMIT_FSIZE, &Saved);
        rlimit small = Saved;
        small.rlim_cur = 64;
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~TFailingSave() {
        if (geteuid() != 0)
            chmod(Folder.c_str(), 0755);
        else
            setrlimit(RLIMIT_FSIZE, &Saved);
    }

  private:
    std::string Folder;
    rlimit Saved{};
};

TEST(ClgFile, AFailedSaveKeepsTheOldFileAndTheChartModified) {
    TTempFolder folder;
    const std::string locked = folder / "locked";
    std::filesystem::create_directory(locked);
    TUmlChartDocument document("(untitled chart)");
    SmallChart(document.Model);
    ASSERT_TRUE(document.Save(locked + "/chart.clg"));
    const std::string old = ReadFile(locked + "/chart.clg");
    document.Model.CreateClass("TNew", "");
    ASSERT_TRUE(document.Modified);
    {
        // The scope ends the failure before the old file is read back and the folder is listed.
        TFailingSave failing(locked);
        EXPECT_FALSE(document.Save(locked + "/chart.clg"));
    }
    EXPECT_EQ(ReadFile(locked + "/chart.clg"), old);
    EXPECT_TRUE(document.Modified);
    // Only chart.clg may be left, so the failed save removed whatever file it wrote on the way.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left";
}
