// The project manager's metrics cache in the project's ".pd" file: a stored
// row is reused only while the unit file is not newer and has the same size
// (dates compared unsigned, so a stamp from 2044 on counts as newer), and the
// figures measured in one session are there in the next.

#include <ctime>
#include <string>

#include <utime.h>

#include <gtest/gtest.h>

#include "database/ProjectStatistics.h"
#include "engine/PasPPrint.h"
#include "runs/ProjectManager.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace {

// Packed file dates written out by hand: year - 1980, month, day, hour,
// minute, seconds / 2 in the bit fields 25, 21, 16, 11, 5 and 0.
constexpr std::uint32_t Packed(std::uint32_t year, std::uint32_t month, std::uint32_t day,
                               std::uint32_t hour) {
    return (year - 1980) << 25 | month << 21 | day << 16 | hour << 11;
}

const std::string kUnit = "unit u1;\ninterface\nimplementation\nprocedure A;\nbegin\nend;\nend.\n";

// Sets the file's modification time to noon of 2020-06-15, local time.
void SetFileDate(const std::string& path) {
    std::tm noon{};
    noon.tm_year = 120;
    noon.tm_mon = 5;
    noon.tm_mday = 15;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const std::time_t when = std::mktime(&noon);
    const utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

struct TCacheCase {
    const char* Name;
    std::uint32_t Scanned;
    std::int64_t SizeDelta;  // added to the file's real size in the stored row
    bool Reused;
};

const TCacheCase kCases[] = {
    {"same date and size", Packed(2020, 6, 15, 12), 0, true},
    {"stored later than the file", Packed(2021, 1, 1, 0), 0, true},
    {"stored from 2044 on", Packed(2050, 1, 1, 0), 0, true},
    {"stored before the file changed", Packed(2020, 6, 15, 11), 0, false},
    {"another size", Packed(2020, 6, 15, 12), 1, false},
};

}  // namespace

TEST(UnitMetricsCache, AStoredRowIsReusedOnlyForAnUnchangedFile) {
    for (const TCacheCase& test : kCases) {
        SCOPED_TRACE(test.Name);
        TTempFolder folder;
        const std::string project = folder.File("p.dpr");
        WriteBytes(project, "program p;\nuses u1;\nbegin\nend.\n");
        WriteBytes(folder.File("u1.pas"), kUnit);
        SetFileDate(folder.File("u1.pas"));
        TProjectStatistics stored;
        stored.Load(project);
        TRecord row;
        row.set("UnitName", std::string("U1.PAS"));
        row.set("FileName", std::string("u1.pas"));
        row.set("Scanned", TProjectStatistics::ScannedValue(test.Scanned));
        row.set("FSize", static_cast<std::int64_t>(kUnit.size()) + test.SizeDelta);
        row.set("NumProc", std::int64_t{42});
        stored.Put(row);
        ASSERT_TRUE(stored.Save(project));

        TPasPPrint engine;
        {
            TProjectManager manager(engine);
            manager.OpenProject(project, {"u1.pas"}, false);
            ASSERT_EQ(manager.Rows.size(), 1u);
            EXPECT_EQ(manager.Rows[0].Metrics[2], test.Reused ? "42" : "");
        }
        TProjectStatistics after;
        after.Load(project);
        const auto kept = after.Find("u1.pas");
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->integer("NumProc").has_value(), test.Reused);
        EXPECT_EQ(kept->integer("FSize"), static_cast<std::int64_t>(kUnit.size()));
    }
}

TEST(UnitMetricsCache, FiguresMeasuredInOneSessionAreThereInTheNext) {
    TTempFolder folder;
    CopyProfProject(folder);
    const std::string project = folder.File("ProfProject.dpr");
    TPasPPrint engine;
    engine.Options.OverwritePAS = true;
    std::vector<std::string> measured;
    {
        TProjectManager manager(engine);
        manager.OpenProject(project, {"Work.pas", "Workers.pas"}, false);
        manager.SelectAll();
        manager.ProcessSelected(tia_instrument);
        for (const TProjectRow& row : manager.Rows) {
            ASSERT_FALSE(row.Metrics[2].empty()) << row.Caption;
            measured.insert(measured.end(), row.Metrics.begin(), row.Metrics.end());
        }
    }
    TProjectManager again(engine);
    again.OpenProject(project, {"Work.pas", "Workers.pas"}, false);
    std::vector<std::string> reused;
    for (const TProjectRow& row : again.Rows)
        reused.insert(reused.end(), row.Metrics.begin(), row.Metrics.end());
    EXPECT_EQ(reused, measured);
    EXPECT_EQ(again.MetricsCache.Statistics().ContainedRows().size(), 2u);
}
