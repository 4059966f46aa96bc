// Where a source's output lies in the results folder (ResultsDir), so that a
// file there belongs to exactly one source.
//
// The output keeps the source's own name. It goes into the results folder
// itself unless a file of that name there already belongs to another source;
// then it goes to a sub-folder named after the source's folder ("name",
// "name-2", ... when another folder has the name), and so does every later
// output of that folder, so that a project stays together. The results folder
// records whose each of its files is in ".sources" ("name<TAB>source" lines,
// see EncodeSourcesRecord); a sub-folder names the folder it stands for in
// ".folder". A file without a
// record (left by an earlier version), or whose source no longer exists,
// belongs to the first source put there. The results folder itself holds the
// projects of one source folder at most (a project's run data lies beside its
// copy); a project from another folder goes to its folder's sub-folder.
// A place holds one project of a source folder: a second project of that
// folder gets a sub-folder of its own, named after the project ("name",
// "name-2", ...), whose ".project" names the project file it stands for;
// while that project is the current one (SetResultsProject), the units of
// its source folder go beside it, so that it has its own unit copies,
// branch-name file, runtime unit and result files.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The output file of `source` in the results folder. With `claim` the place
// is recorded (and a new sub-folder created) for the source; without, the
// answer says where the output is or would go and nothing is written.
std::string ResultsFileOf(const std::string& source, bool claim);

// The most a writer waits for the results folder that another process holds.
inline constexpr std::chrono::seconds ResultsFolderWait{5};

// Holds the results folder for one writer while it claims a place and puts
// its output there: the server and a normal instance share the folder, and
// two sources must never get one place. Waits at most ResultsFolderWait
// while another process holds it (a stopped instance may hold it for good),
// then throws std::runtime_error naming that process ("... is in use by
// process N ..."); guards of one process nest. Without a results folder to
// hold it holds nothing (writing fails then).
class TResultsFolderGuard {
  public:
    TResultsFolderGuard();
    ~TResultsFolderGuard();
    TResultsFolderGuard(const TResultsFolderGuard&) = delete;
    TResultsFolderGuard& operator=(const TResultsFolderGuard&) = delete;
};

// The place of one output in the results folder, taken while the folder is
// held (TResultsFolderGuard) and given up again unless the output arrives.
// The constructor makes the place's sub-folder when it needs one (the output
// is written into it); Record() writes the claim into ".sources" once the
// output is complete under its temporary name; Keep() once it is in place.
// Destroyed without Keep(), it takes back what it recorded and made, so a
// write that failed leaves no claim and no empty sub-folder.
class TResultsClaim {
  public:
    explicit TResultsClaim(const std::string& source);
    ~TResultsClaim();
    TResultsClaim(const TResultsClaim&) = delete;
    TResultsClaim& operator=(const TResultsClaim&) = delete;

    void Record();
    void Keep() { Kept = true; }

  private:
    std::string Source;
    std::filesystem::path ClaimFolder;  // the folder whose ".sources" Record() changed
    std::filesystem::path MadeFolder;   // the sub-folder made for the output
    // ".sources" as it was before Record() (nothing: there was none); set once recorded.
    std::optional<std::optional<std::string>> RecordedBefore;
    bool Kept = false;
};

// The records of a ".sources" file: (file name in the folder, its source).
// The text holds any byte in either name: it begins with a marker line, and
// a backslash, TAB, LF and CR in a name are written as a backslash followed
// by a backslash, "t", "n" and "r". A text without the marker (one an earlier
// version wrote) is read as it was
// written then, one "name<TAB>source" per line. Lines without a TAB are
// skipped; nothing else is refused.
using TSourcesRecords = std::vector<std::pair<std::string, std::string>>;
TSourcesRecords DecodeSourcesRecord(std::string_view text);
std::string EncodeSourcesRecord(const TSourcesRecords& records);

// The file to open for the project file `projectFile`: its recorded source
// when `projectFile` is a copy in the results folder itself beside a project
// of another folder (an earlier version put them there together, and their
// run data there is mixed) and that source still exists; the source then gets
// a copy of its own and the old files are left alone. Otherwise `projectFile`.
std::string ProjectToOpen(const std::string& projectFile);

// The project whose units are written now: the project file as it is open
// (its copy in the results folder), empty when none. Set by the project's
// owner whenever it opens, moves or closes a project.
void SetResultsProject(const std::string& projectFile);

// The folder of `ResultsFileOf(source, false)`, with a trailing "/".
std::string ResultsFolderOf(const std::string& source);
