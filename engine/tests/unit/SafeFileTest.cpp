// Reading and writing files from outside: only regular files are read, and
// never more than they hold; derived files and backups never write through a
// link; what a killed run left behind is recognised and removed.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <vector>

#include "engine/SafeFile.h"
#include "engine/tests/support/EngineTestKit.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The message ReadWholeFile gives for `path`, or "read" when it read it.
std::string ReadOutcome(const std::string& path) {
    try {
        ReadWholeFile(path);
        return "read";
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

// A bound local socket at `path`, closed when the test ends.
struct TBoundSocket {
    int Descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    explicit TBoundSocket(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(Descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~TBoundSocket() { ::close(Descriptor); }
};

// Each special file is refused at once with the reader's message; a FIFO with
// no writer would block an ordinary open for good, and /dev/zero never ends.
TEST(SafeFile, OnlyRegularFilesAreReadAndEachOtherKindIsRefusedAtOnce) {
    const TTempFolder folder;
    const std::string fifo = folder / "fifo.pas";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = folder / "zero.pas";
    fs::create_symlink("/dev/zero", zero);
    const std::string socket = folder / "socket.pas";
    const TBoundSocket bound(socket);
    const std::string subfolder = folder / "folder.pas";
    fs::create_directory(subfolder);
    for (const std::string& path : {fifo, zero, socket, subfolder, folder / "missing.pas"}) {
        SCOPED_TRACE(path);
        // Run aside, so that a reader that blocks fails the test instead of hanging it.
        auto outcome = std::async(std::launch::async, ReadOutcome, path);
        ASSERT_EQ(outcome.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(outcome.get(), "Cannot read the file " + path);
    }
}

TEST(SafeFile, AFileOverTheLimitIsRefusedWithoutBeingRead) {
    const TTempFolder folder;
    const std::string large = folder / "large.pas";
    // Sparse: the size is there without the disk space.
    const int descriptor = ::open(large.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::ftruncate(descriptor, static_cast<off_t>(MaxReadFileSize + 1)), 0);
    ::close(descriptor);
    EXPECT_EQ(ReadOutcome(large), "Cannot read the file " + large + ": it is larger than 256 MB");
}

// The table of derived writes: each target is a link to a file elsewhere,
// which must keep its bytes while the name becomes a file of its own.
TEST(SafeFile, DerivedFilesAndBackupsReplaceALinkInsteadOfWritingThroughIt) {
    const TTempFolder folder;
    const struct {
        const char* name;
        std::function<void(const std::string& target)> write;
        std::string expected;
    } cases[] = {
        {"companion", [](const std::string& t) { SafeWriteFile(t, "derived"); }, "derived"},
        {"copy",
         [&folder](const std::string& t) {
             WriteTextFile(folder / "form.dfm", "object F: TF end");
             SafeCopyFile(folder / "form.dfm", t);
         },
         "object F: TF end"},
        {"backup",
         [&folder](const std::string& t) {
             WriteTextFile(folder / "unit.pas", "old text");
             SafeWriteFile(folder / "unit.pas", "new text", t);
         },
         "old text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string victim = folder / (std::string("victim-") + c.name);
        WriteTextFile(victim, "someone else's bytes");
        const std::string target = folder / (std::string("target-") + c.name);
        fs::create_symlink(victim, target);
        c.write(target);
        EXPECT_EQ(ReadTextFile(victim), "someone else's bytes");
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(ReadTextFile(target), c.expected);
    }
}

// A source rewritten in place since its backup was linked is one file under
// both names: the write keeps the text as the backup and leaves nothing else.
TEST(SafeFile, ABackupThatIsTheSourceItselfLeavesNoTemporaryFile) {
    const TTempFolder folder;
    const std::string source = folder / "unit.pas";
    const std::string backup = folder / "unit.bak";
    WriteTextFile(source, "text");
    fs::create_hard_link(source, backup);
    SafeWriteFile(source, "new text", backup);
    EXPECT_EQ(ReadTextFile(source), "new text");
    EXPECT_EQ(ReadTextFile(backup), "text");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"unit.bak", "unit.pas"}));
}

// A file written in pieces: until Commit the target holds its old text and
// the pieces lie under a temporary name; a writer dropped before Commit
// leaves the folder as it was, a committed one the pieces and the backup.
TEST(SafeFile, AFileWrittenInPiecesReplacesItsTargetOnlyWhenCommitted) {
    const TTempFolder folder;
    const std::string target = folder / "unit.pas";
    const std::string backup = folder / "unit.bak";
    WriteTextFile(target, "old");
    const auto names = [&folder] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    for (const bool commit : {false, true}) {
        {
            TSafeFileWriter writer(target);
            writer.Write("first ");
            writer.Write("second");
            EXPECT_EQ(ReadTextFile(target), "old");
            EXPECT_EQ(names().size(), 2u);  // the target and the temporary file
            if (commit) writer.Commit(backup);
        }
        EXPECT_EQ(ReadTextFile(target), commit ? "first second" : "old");
        const std::vector<std::string> expected =
            commit ? std::vector<std::string>{"unit.bak", "unit.pas"}
                   : std::vector<std::string>{"unit.pas"};
        EXPECT_EQ(names(), expected);
    }
    EXPECT_EQ(ReadTextFile(backup), "old");
}

// A process that has certainly ended: a child that exited and was reaped.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Only names of our own pattern, of an ended process and older than this
// process are removed; the folder is looked at once.
TEST(SafeFile, StaleTemporaryFilesOfEndedRunsAreRemovedAndNothingElse) {
    const TTempFolder folder;
    const std::string ended = std::to_string(EndedProcess());
    const std::string live = std::to_string(::getppid());
    const auto file = [&folder](const std::string& name, bool old) {
        const std::string path = folder / name;
        WriteTextFile(path, "x");
        if (old) fs::last_write_time(path, fs::file_time_type::clock::now() - 1h);
        return path;
    };
    const std::string stale = file(".unit1.pas.wk" + ended + "-0123456789abcdef.tmp", true);
    const std::string staleOldStyle = file(".unit1.pas.wk" + ended + "-17.tmp", true);
    const std::vector<std::string> kept = {
        file(".unit1.pas.wk" + live + "-0123456789abcdef.tmp", true),       // its process runs
        file(".unit1.pas.wk" + ended + "-0123456789abcdef.tmp.pas", true),  // not our pattern
        file("unit1.pas.wk" + ended + "-0123456789abcdef.tmp", true),       // not hidden
        file(".unit1.pas.wk" + ended + "-xyz.tmp", true),                   // not our pattern
        file(".unit2.pas.wk" + ended + "-0123456789abcdef.tmp", false),     // newer than us
    };
    RemoveStaleTemporaryFiles(folder.Path());
    EXPECT_FALSE(FileExists(stale));
    EXPECT_FALSE(FileExists(staleOldStyle));
    for (const std::string& path : kept)
        EXPECT_TRUE(FileExists(path)) << path;
    // A second look in the same run costs nothing and changes nothing.
    const std::string later = file(".unit3.pas.wk" + ended + "-0123456789abcdef.tmp", true);
    RemoveStaleTemporaryFiles(folder.Path());
    EXPECT_TRUE(FileExists(later));
}

}  // namespace
