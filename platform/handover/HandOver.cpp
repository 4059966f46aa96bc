#include "platform/handover/HandOver.h"

#include <cstdio>

#include "platform/handover/CommandLineText.h"
#include "platform/handover/HandOverClient.h"
#include "platform/handover/RuntimeFolder.h"
#include "platform/handover/StartOutcome.h"
#include "platform/handover/WindowScan.h"

bool IsServerStart(const std::vector<std::string>& arguments) {
    return !arguments.empty() && arguments[0] == "-srv";
}

std::string MainWindowClassFor(const std::vector<std::string>& arguments) {
    return IsServerStart(arguments) ? "TFrmMainWickam" : "TFrmMainWickamNormal";
}

bool IsUpdateStart(const std::vector<std::string>& arguments) {
    return arguments.size() > 1 && arguments[1] == "-update";
}

std::optional<int> TryHandOver(const THandOverStart& start) {
    if (IsUpdateStart(start.arguments)) return std::nullopt;
    const std::string folder = RuntimeFolderPath();
    // An untrusted folder could hold anybody's socket: the full program says why.
    if (!PrivateFolderProblem(folder).empty()) return std::nullopt;
    const std::optional<TPublishedWindow> window =
        FindPublishedWindow(folder, MainWindowClassFor(start.arguments), false);
    if (!window || window->title.empty()) return std::nullopt;

    // The server's main window is never shown: only a normal instance comes forward.
    if (!IsServerStart(start.arguments))
        SendHandOverRequest(window->socketPath, frame_layout::Kind::Show, 0, {});
    const THandOverReply reply = SendHandOverRequest(
        window->socketPath, frame_layout::Kind::Arguments,
        static_cast<std::int64_t>(start.arguments.size()),
        ComposeCommandLine(start.program, start.arguments, start.workingFolder));
    if (reply.delivery != THandOverReply::Delivery::Answered) {
        std::fprintf(stderr,
                     "wickam: The running instance did not carry out the command line: %s\n",
                     reply.error.c_str());
        return int(TStartOutcome::NoAnswer);
    }
    if (!reply.text.empty()) std::fprintf(stdout, "%s\n", reply.text.c_str());
    return ExitCodeOfAnswer(reply.value);
}
