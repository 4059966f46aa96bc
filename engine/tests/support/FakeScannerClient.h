#pragma once
// Test support for the token scanner: a scanner client that records what the
// scanner asks of it.

#include <memory>
#include <string>
#include <vector>

#include "engine/scanner/PascalScanner.h"

// Plays the engine for a scanner. NewLine writes CR LF like the writer does
// with formatting on; everything else is recorded for the test to look at.
class TFakeScannerClient : public IScannerClient {
  public:
    struct FinishedInclude {
        std::unique_ptr<TMyStream> Output;
        std::string Target;
        std::string IncludeFile;
    };

    TMyStream MainOutput{"main.pp"};
    TMyStream* Output = &MainOutput;
    int Line = 0;
    int Errors = 0;
    bool Overwrite = true;
    int NewLines = 0;
    std::vector<std::string> Warnings;       // text of each warning line
    std::vector<int> WarningLines;           // the line data of each warning line
    std::vector<std::string> ErrorMessages;  // as given to ReportError
    std::vector<FinishedInclude> Finished;

    TMyStream* CurrentOutput() override { return Output; }
    void SetCurrentOutput(TMyStream* output) override { Output = output; }
    int OutputLine() const override { return Line; }
    void SetOutputLine(int line) override { Line = line; }
    int ErrorCount() const override { return Errors; }
    void NewLine() override;
    void ReportError(const std::string& message) override;
    void AddWarningLine(const std::string& text, int line) override;
    bool OverwritePAS() const override { return Overwrite; }
    std::string OutputFolder() const override { return ResultsDir; }
    void IncludeOutputFinished(std::unique_ptr<TMyStream> output, const std::string& target,
                               const std::string& includeFile, const TFileVersion& read) override;
};
