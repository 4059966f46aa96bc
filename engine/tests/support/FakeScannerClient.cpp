/*
 * Records what a scanner asks of its client. NewLine writes CR LF to the current output and
 * advances both counters. Errors and warnings go into parallel lists. Finished include outputs are
 * kept, with their ownership moved in, for the test to inspect.
 */
#include "engine/tests/support/FakeScannerClient.h"

void TFakeScannerClient::NewLine() {
    ++NewLines;
    Output->Write("\r\n");
    ++Line;
}

void TFakeScannerClient::ReportError(const std::string& message) {
    ++Errors;
    ErrorMessages.push_back(message);
}

void TFakeScannerClient::AddWarningLine(const std::string& text, int line) {
    Warnings.push_back(text);
    WarningLines.push_back(line);
}

void TFakeScannerClient::IncludeOutputFinished(std::unique_ptr<TMyStream> output,
                                               const std::string& target,
                                               const std::string& includeFile,
                                               const TFileVersion& /*read*/) {
    Finished.push_back({std::move(output), target, includeFile});
}
