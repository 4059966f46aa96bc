/*
 * Composes and sends a bug report by SMTP. SendBugMail checks the recipient and sender addresses
 * first. It then splits the ticked files into readable ones and notes about unreadable ones. The
 * readable files are packed into one zip under a free name in the temp folder, or attached
 * unpacked when zipping fails. BugReportText builds the plain-text body from the content plus
 * those notes. Transfer builds a curl MIME message and sends it. A refusal line from the server is
 * kept from curl's trace, so a failed result carries the server's own words next to curl's error.
 */
#include "database/mail/BugMail.h"

#include <curl/curl.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "database/mail/MailAddress.h"
#include "database/mail/MailHeaders.h"

namespace {

constexpr const char* kTransmissionError = "Error in transmission.";

// Each section is its title line, its lines, then one blank line: title "NOTES" with line "a"
// gives "NOTES\na\n\n".
void Section(std::string& text, const char* title, const std::vector<std::string>& lines) {
    text += title;
    text += "\n";
    for (const std::string& line : lines)
        text += line + "\n";
    text += "\n";
}

// Asked before the file is opened: opening a FIFO would wait for a writer.
bool Readable(const std::string& path) {
    std::error_code error;
    // Folders, FIFOs and devices give false here. The error_code overload makes a missing path
    // false instead of an exception.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    return file.good();
}

// The archive's entry names: each file's name alone, so that no folder of
// the reporter's machine shows in the archive; a name that meets an earlier
// one gets " (2)", " (3)" ... before its extension.
std::vector<std::string> EntryNames(const std::vector<std::string>& files) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const std::string& file : files) {
        const std::filesystem::path path(file);
        std::string name = path.filename().string();
        // Example: "a/x.log", "b/x.log" and "c/x.log" become "x.log", "x (2).log" and "x (3).log".
        // Every candidate is checked against the set, so a file already named "x (2).log" cannot
        // clash either.
        for (int n = 2; !taken.insert(name).second; ++n)
            name =
                path.stem().string() + " (" + std::to_string(n) + ")" + path.extension().string();
        names.push_back(name);
    }
    return names;
}

// A name in `folder` that no file has yet, ending in `extension`.
std::string FreeName(const std::string& folder, const std::string& stem,
                     const std::string& extension) {
    // The names tried are stem+extension, then stem-1, stem-2 and so on, until no file has that
    // name.
    for (int n = 0;; ++n) {
        std::string name = stem;
        if (n) name.append("-").append(std::to_string(n));
        const auto path = std::filesystem::path(folder) / (name + extension);
        if (!std::filesystem::exists(path)) return path.string();
    }
}

struct TCurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct TListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct TMimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

// The server's last refusal (a reply line of class 4 or 5), kept from the transport's trace of
// what came in; the goodbye that follows a refusal does not replace it.
int KeepLastRefusal(CURL*, curl_infotype type, char* data, size_t size, void* refusal) {
    // Only incoming server lines are looked at; answering 0 lets the transfer go on.
    if (type != CURLINFO_HEADER_IN) return 0;
    std::string_view text(data, size);
    // A chunk may hold several lines. Trailing line ends are stripped and only the last line is
    // kept: "250-a\r\n550 no\r\n" leaves "550 no".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (const auto lineStart = text.find_last_of("\r\n"); lineStart != std::string_view::npos)
        text.remove_prefix(lineStart + 1);
    // SMTP reply codes starting with 4 or 5 are refusals. A later "221" goodbye does not match, so
    // it leaves the refusal in place.
    if (!text.empty() && (text[0] == '4' || text[0] == '5'))
        static_cast<std::string*>(refusal)->assign(text);
    return 0;
}

// The transport's own account of a failed transfer: curl's detailed error text when it wrote one,
// else the text of its error code; followed by the server's own words when it refused.
std::string TransportReason(CURLcode code, const char* detail, const std::string& refusal) {
    // The buffer starts empty, so an empty first character means curl wrote no detail.
    std::string reason = *detail ? detail : curl_easy_strerror(code);
    if (!refusal.empty()) reason += "; the server answered \"" + refusal + "\"";
    return reason;
}

// Sends the message; nullopt when the server accepted it, else why the transfer failed.
std::optional<std::string> Transfer(const TMailServer& server, const std::string& sender,
                                    const std::string& recipient, const std::string& text,
                                    const std::vector<std::string>& attachments) {
    std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
    if (!curl) return curl_easy_strerror(CURLE_FAILED_INIT);
    CURL* handle = curl.get();
    char detail[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    std::string refusal;
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, KeepLastRefusal);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &refusal);
    // Without verbose mode curl would never call the debug function. With the function set, the
    // trace goes to it and not to the console.
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);  // the trace goes to KeepLastRefusal only
    const std::string url = "smtp://" + server.Host + ":" + std::to_string(server.Port);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    const std::string from = IsNoSender(sender) ? "<>" : "<" + sender + ">";
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    const std::string to = "<" + recipient + ">";
    // The recipient list, header list and MIME tree are owned by unique_ptrs. They outlive
    // curl_easy_perform and are freed on every return, including the early ones.
    std::unique_ptr<curl_slist, TListDeleter> recipients(curl_slist_append(nullptr, to.c_str()));
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_slist* headers =
        curl_slist_append(nullptr, ("Date: " + MailDate(std::time(nullptr))).c_str());
    headers = curl_slist_append(headers, ("Message-ID: " + MessageId()).c_str());
    headers = curl_slist_append(headers, "Subject: Bug Report");
    headers = curl_slist_append(headers, ("To: " + to).c_str());
    if (!IsNoSender(sender)) headers = curl_slist_append(headers, ("From: " + from).c_str());
    std::unique_ptr<curl_slist, TListDeleter> headerList(headers);
    // For an SMTP transfer these become the headers of the mail itself.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    std::unique_ptr<curl_mime, TMimeDeleter> mime(curl_mime_init(handle));
    // The first part is the report text, quoted-printable so long or non-ASCII lines survive
    // transport.
    curl_mimepart* body = curl_mime_addpart(mime.get());
    curl_mime_data(body, text.data(), text.size());
    curl_mime_type(body, "text/plain; charset=UTF-8");
    curl_mime_encoder(body, "quoted-printable");
    for (const std::string& file : attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        // A file that cannot be attached ends the send before anything goes to the server.
        if (const CURLcode code = curl_mime_filedata(part, file.c_str()); code != CURLE_OK)
            return "cannot attach " + file + ": " + curl_easy_strerror(code);
        curl_mime_type(part,
                       file.ends_with(".zip") ? "application/zip" : "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, server.ConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, server.TotalTimeoutSeconds);
    // Keeps curl from using signals for its timeouts.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (const CURLcode code = curl_easy_perform(handle); code != CURLE_OK)
        return TransportReason(code, detail, refusal);
    return std::nullopt;
}

}  // namespace

std::string BugReportText(const TBugMailContent& content, const std::vector<std::string>& notes) {
    std::string text;
    std::vector<std::string> noteLines = content.Notes;
    // The report's own notes come first, then the notes from this send (unreadable files, a failed
    // zip).
    noteLines.insert(noteLines.end(), notes.begin(), notes.end());
    Section(text, "NOTES", noteLines);
    Section(text, "HISTORY", content.History);
    Section(text, "ERROR WINDOW", content.Errors);
    Section(text, "STATUS", content.Status);
    std::vector<std::string> os;
    for (const auto& [name, value] : content.System.Lines())
        os.push_back("  " + name + "\t" + value);
    Section(text, "OS", os);
    // Without a monitor, a single line takes the place of the whole section, with no blank line
    // after it.
    if (content.Monitor)
        Section(text, "MONITOR", *content.Monitor);
    else
        text += "MONITOR is not assigned\n";
    return text;
}

bool ZipFiles(const std::vector<std::string>& files, const std::string& zipPath) {
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    const std::vector<std::string> names = EntryNames(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // zip_source_file may give null. On a failed add the source stays the caller's to free,
        // while a successful add takes it over.
        zip_source_t* source = zip_source_file(archive, files[i].c_str(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, names[i].c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            // zip_discard drops the archive without writing it, so a failure leaves no partial zip
            // behind.
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    }
    // The entries are only read and written at close. When that fails the archive is still open
    // and must be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

TSendResult SendBugMail(const TMailServer& server, const std::string& sender,
                        const std::string& recipient, const TBugMailContent& content,
                        const std::vector<std::string>& tickedFiles,
                        const std::string& tempFolder) {
    // Checks run in this order: an unset recipient, a malformed recipient, then a malformed
    // sender. The no-sender value is exempt from the address check.
    if (recipient.empty())
        return {false,
                "No recipient for bug reports is set (setting \"BugRecipient\"); "
                "nothing was sent."};
    if (const auto problem = AddressProblem(recipient)) return {false, "Recipient: " + *problem};
    if (!IsNoSender(sender))
        if (const auto problem = AddressProblem(sender)) return {false, "Your email: " + *problem};
    std::vector<std::string> notes, readable;
    for (const std::string& file : tickedFiles) {
        if (Readable(file))
            readable.push_back(file);
        else
            notes.push_back("Not attached (cannot be read): " + file);
    }
    std::vector<std::string> attachments;
    if (!readable.empty()) {
        // A free name keeps an earlier report's zip in the temp folder from being overwritten.
        const std::string zip = FreeName(tempFolder, "BugReport", ".zip");
        if (ZipFiles(readable, zip)) {
            attachments.push_back(zip);
        } else {
            notes.push_back("Error in ZIP-Add; Fatal DLL Exception - sending files unpacked");
            // When packing fails, each readable file goes out as its own attachment.
            attachments = readable;
        }
    }
    // The failure text names the server host and port ahead of the transport's reason.
    if (const auto reason =
            Transfer(server, sender, recipient, BugReportText(content, notes), attachments))
        return {false, std::string(kTransmissionError) + " Server " + server.Host + ", port " +
                           std::to_string(server.Port) + ": " + *reason};
    return {true, "Bug report successfully sent."};
}
