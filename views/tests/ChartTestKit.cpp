#include "ChartTestKit.h"

TChartHarness::TChartHarness(std::unique_ptr<IChartCanvas> canvas, int clientWidth)
    : Canvas(std::move(canvas)), Board(*Canvas, clientWidth), Builder(Board) {
    Builder.parseStarted(&Line);
}

TChartBlockId TChartHarness::Statement(TChartBlockId parent, int line, const std::string& text) {
    Line = line;
    const TChartBlockId block = Builder.AddBlock(parent, TChartBlockKind::Plain);
    Builder.SetText(block, text);
    return block;
}

TChartBlockId TChartHarness::Block(TChartBlockId parent, int line, TChartBlockKind kind,
                                   const std::string& text) {
    Line = line;
    const TChartBlockId block = Builder.AddBlock(parent, kind);
    if (!text.empty()) Builder.SetText(block, text);
    return block;
}

TChartBlockId TChartHarness::Part(TChartBlockId owner, int line, TChartPart part,
                                  const std::string& label) {
    Line = line;
    return Builder.AddPart(owner, part, label);
}
