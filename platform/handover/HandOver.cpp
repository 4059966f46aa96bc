/*
 * Decides whether a start only passes its command line to a running instance, and does the
 * passing. TryHandOver checks, in order, for "-update", a private runtime folder, and a published
 * main window with a title for the start's mode. Only then does it compose the command line and
 * hand it over through HandOverCommandLine. HandOverCommandLine turns the reply's delivery into an
 * exit code and a message.
 */
#include "platform/handover/HandOver.h"

#include <cstdio>

#include "platform/handover/CommandLineText.h"
#include "platform/handover/HandOverClient.h"
#include "platform/handover/RuntimeFolder.h"
#include "platform/handover/StartOutcome.h"
#include "platform/handover/WindowScan.h"

bool IsServerStart(const std::vector<std::string>& arguments) {
    // Only the first argument marks a server start; "-srv" anywhere else is an ordinary argument.
    return !arguments.empty() && arguments[0] == "-srv";
}

std::string MainWindowClassFor(const std::vector<std::string>& arguments) {
    return IsServerStart(arguments) ? "TFrmMainWickam" : "TFrmMainWickamNormal";
}

bool IsUpdateStart(const std::vector<std::string>& arguments) {
    return arguments.size() > 1 && arguments[1] == "-update";
}

THandOverResult HandOverCommandLine(const std::string& socketPath, bool comeForward,
                                    std::int64_t argumentCount, const std::string& commandLine) {
    // One wait for both requests: a "show" that finds the instance in a
    // question box waits as long as the command line would.
    const auto deadline = std::chrono::steady_clock::now() + kForwardingWait;
    // The reply to "show" is not looked at. Waiting for it only uses up part of the shared
    // deadline before the command line is sent.
    if (comeForward) SendHandOverRequest(socketPath, frame_layout::Kind::Show, 0, {}, deadline);
    const THandOverReply reply = SendHandOverRequest(socketPath, frame_layout::Kind::Arguments,
                                                     argumentCount, commandLine, deadline);
    switch (reply.delivery) {
        case THandOverReply::Delivery::Answered:
            // Only an answered request lets the instance's wParam decide the exit code, through
            // ExitCodeOfAnswer; its payload becomes the text.
            return {true, ExitCodeOfAnswer(reply.value), reply.text};
        case THandOverReply::Delivery::StillWaiting:
            return {false, int(TStartOutcome::NoAnswer),
                    "The running instance has not answered within " +
                        std::to_string(kForwardingWait.count()) +
                        " seconds: it is still carrying out the command line, or a question or "
                        "dialog of it waits for an answer. It carries the command line out all "
                        "the same; this start ends without its answer."};
        // Both a connection closed without an answer and a request never delivered end as
        // NoAnswer, with the client's reason attached.
        case THandOverReply::Delivery::NoAnswer:
        case THandOverReply::Delivery::NotDelivered:
            break;
    }
    return {false, int(TStartOutcome::NoAnswer),
            "The running instance did not carry out the command line: " + reply.error};
}

std::optional<int> TryHandOver(const THandOverStart& start) {
    if (IsUpdateStart(start.arguments)) return std::nullopt;
    const std::string folder = RuntimeFolderPath();
    // An untrusted folder could hold anybody's socket: the full program says why.
    if (!PrivateFolderProblem(folder).empty()) return std::nullopt;
    const std::optional<TPublishedWindow> window =
        FindPublishedWindow(folder, MainWindowClassFor(start.arguments), false);
    // A window without a title is treated as if none were found, so the full program starts.
    if (!window || window->title.empty()) return std::nullopt;

    // The server's main window is never shown: only a normal instance comes forward.
    const THandOverResult result = HandOverCommandLine(
        window->socketPath, !IsServerStart(start.arguments),
        static_cast<std::int64_t>(start.arguments.size()),
        ComposeCommandLine(start.program, start.arguments, start.workingFolder));
    // The exit code is returned whether or not the instance answered, so a failed hand-over never
    // goes on to start the full program.
    if (!result.answered)
        std::fprintf(stderr, "wickam: %s\n", result.text.c_str());
    else if (!result.text.empty())
        std::fprintf(stdout, "%s\n", result.text.c_str());
    return result.exitCode;
}
