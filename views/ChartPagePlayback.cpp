#include "views/ChartPagePlayback.h"

#include <optional>
#include <unordered_set>

#include "engine/SafeFile.h"
#include "engine/TempFactory.h"
#include "engine/Utilities.h"
#include "views/ChartBoard.h"
#include "views/ChartBuilder.h"
#include "views/ChartCanvas.h"
#include "views/ChartHtmlPage.h"
#include "views/ChartRecording.h"
#include "views/CompoundBlock.h"

namespace {

// The page's text as it is made, and the pictures written for it.
class TPageText {
  public:
    TPageText(TTempFactory& temps, const std::string& page) : Temps(temps), Text(page) {}

    void Write(const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            Text.Write(line + "\n");
    }
    void WriteChart(TChartBoard& board, std::size_t index, const TChartPlayback& playback,
                    bool cgiMode) {
        TCompoundBlock& root = board.Chart(index);
        Write(ChartHtmlEntry(Temps, board.ChartName(index), root.Description(),
                             playback.Render(root), cgiMode));
        ++Pictures;
    }
    // Deletes the pictures written so far (the last files the factory made).
    void DeletePictures() {
        const auto& files = Temps.Files();
        const std::vector<std::string> written(files.end() - static_cast<long>(Pictures),
                                               files.end());
        for (const std::string& file : written)
            Temps.DeleteThisFile(file);
        Pictures = 0;
    }
    void Commit() { Text.Commit(); }

  private:
    TTempFactory& Temps;
    TSafeFileWriter Text;
    std::size_t Pictures = 0;
};

// Every chart built at once on one board, as the parse would have built them.
void WriteAllAtOnce(TPageText& page, const TChartRecording& recording,
                    const TChartPlayback& playback, bool cgiMode) {
    const std::unique_ptr<IChartCanvas> canvas = recording.NewCanvas();
    TChartBoard board(*canvas, recording.StartWidth());
    TChartBuilder builder(board);
    int line = -1;
    builder.parseStarted(&line);
    recording.Replay(0, recording.ChartCount(), builder, line);
    for (const std::string& purpose : recording.Descriptions())
        builder.DescribeNextChart(purpose);
    line = recording.EndLine();
    builder.EndPlayedParse(TLineShifts(recording.Shifts()));
    for (std::size_t i = 0; i < board.ChartCount(); ++i)
        page.WriteChart(board, i, playback, cgiMode);
}

// Each chart (with the continuation charts its building made) on a board of
// its own; false when that could differ from building them together.
bool WriteChartByChart(TPageText& page, const TChartRecording& recording,
                       const TChartPlayback& playback, bool cgiMode) {
    if (recording.Interleaved()) return false;
    const TLineShifts shifts(recording.Shifts());
    const std::vector<std::string>& purposes = recording.Descriptions();
    // The names of the charts built so far, as they stood while the parse ran.
    std::unordered_set<std::string> namesBefore;
    std::size_t listed = 0;  // charts before this one in the list of all charts
    for (std::size_t chart = 0; chart < recording.ChartCount(); ++chart) {
        const std::unique_ptr<IChartCanvas> canvas = recording.NewCanvas();
        TChartBoard board(*canvas, recording.StartWidth());
        TChartBuilder builder(board);
        board.SetNamesElsewhere(&namesBefore);
        int line = -1;
        builder.parseStarted(&line);
        recording.Replay(chart, chart + 1, builder, line);
        const std::size_t built = board.ChartCount();
        for (std::size_t i = 0; i < built; ++i) {
            namesBefore.insert(LowerCase(board.ChartName(i)));
            if (listed + i < purposes.size()) board.Chart(i).SetDescription(purposes[listed + i]);
        }
        // Finishing sees only the board's own names, a part of the names
        // that finishing them together would see: a continuation chart it
        // makes is detected below.
        board.SetNamesElsewhere(nullptr);
        line = recording.EndLine();
        builder.EndPlayedParse(shifts);
        if (board.ChartCount() != built) return false;
        for (std::size_t i = 0; i < built; ++i)
            page.WriteChart(board, i, playback, cgiMode);
        listed += built;
    }
    return true;
}

}  // namespace

std::string WritePlayedChartHtmlPage(TTempFactory& temps, const TChartRecording& recording,
                                     const TChartPlayback& playback, const QDateTime& generated,
                                     bool cgiMode, const std::vector<std::string>& parseErrors) {
    const std::string name = temps.TempFile(".html");
    std::optional<TPageText> page(std::in_place, temps, name);
    const std::vector<std::string> heading = ChartHtmlHeading(generated, parseErrors);
    page->Write(heading);
    if (!WriteChartByChart(*page, recording, playback, cgiMode)) {
        page->DeletePictures();
        page.emplace(temps, name);
        page->Write(heading);
        WriteAllAtOnce(*page, recording, playback, cgiMode);
    }
    page->Commit();
    return name;
}
