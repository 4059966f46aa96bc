#pragma once
// Builds and sends the bug report: the text of the sections "NOTES",
// "HISTORY", "ERROR WINDOW", "STATUS", "OS" and "MONITOR", and one ZIP
// (libzip, level 9, entries named by the files' names alone, numbered where
// two meet) of the ticked files, over SMTP (libcurl: Date and Message-ID
// headers, a UTF-8 text part, then the ZIP). A ticked file that cannot be read is left out and
// named in the text; the files go unzipped only when the archive cannot be written. Addresses are
// checked before connecting (MailAddress.h); nothing is sent without a recipient. Success only when
// the server accepted the whole message; any refusal or time-out answers "Error in transmission."
// followed by the server, the port and the transport's reason (so that the user can tell a wrong
// port from a refused recipient), and the caller keeps everything for another try.

#include <optional>
#include <string>
#include <vector>

#include "database/mail/SysInfo.h"

struct TBugMailContent {
    std::vector<std::string> Notes, History, Errors, Status;
    TSysInfo System;
    // The monitor's lines (server mode); nullopt when there is no monitor.
    std::optional<std::vector<std::string>> Monitor;
};

struct TMailServer {
    std::string Host = "localhost";
    int Port = 25;
    long ConnectTimeoutSeconds = 15;
    long TotalTimeoutSeconds = 120;
};

struct TSendResult {
    bool Sent = false;
    std::string Message;  // for the status bar
};

// The report's text; `notes` lists lines added about the attachments.
std::string BugReportText(const TBugMailContent& content, const std::vector<std::string>& notes);

// Writes `files` into the archive `zipPath`; false when it cannot be written.
bool ZipFiles(const std::vector<std::string>& files, const std::string& zipPath);

TSendResult SendBugMail(const TMailServer& server, const std::string& sender,
                        const std::string& recipient, const TBugMailContent& content,
                        const std::vector<std::string>& tickedFiles, const std::string& tempFolder);
