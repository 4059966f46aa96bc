/*
 * Finds a Free Pascal compiler and the unit folders its configuration names. DetectFreePascal
 * picks the executable, asks it for version, CPU and OS through "-i" queries, locates the first
 * existing configuration file and runs TConfigReader over it. The reader evaluates the file's
 * #ifdef, #define and #include directives against TargetSymbols and collects each active "-Fu"
 * folder with macros replaced and "*" expanded. The folders are joined with ";" into LibPath and
 * de-duplicated.
 */
#include "shell/core/FpcDetection.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "engine/Utilities.h"
#include "shell/core/SearchPath.h"

namespace fs = std::filesystem;

namespace {

// Each "-i" query gets five seconds before the process is killed and its answer treated as
// missing.
constexpr int kQueryTimeoutMs = 5000;
// Bounds #include nesting, so a configuration that includes itself still ends.
constexpr int kMaxIncludeDepth = 8;

bool IsExecutableFile(const std::string& path) {
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error)) return false;
    const fs::perms perms = fs::status(path, error).permissions();
    // Only the owner's execute bit is checked; the error_code overloads turn a missing or
    // unreadable file into false rather than an exception.
    return (perms & fs::perms::owner_exec) != fs::perms::none;
}

std::string FindAlongPath(const std::string& name, const std::string& path) {
    std::size_t start = 0;
    // Using <= lets the loop read the entry after the final colon; empty entries, as in "a::b",
    // are skipped rather than taken as the current folder.
    while (start <= path.size()) {
        const std::size_t colon = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, colon - start);
        if (!folder.empty()) {
            const std::string candidate = (fs::path(folder) / name).string();
            if (IsExecutableFile(candidate)) return candidate;
        }
        start = colon + 1;
    }
    return {};
}

std::string FindCompiler(const std::string& current, const TFpcEnvironment& environment) {
    // A name containing "/" is used as a path if it is executable, and a bare name is searched
    // along PATH; either failing falls back to "fpc" on PATH.
    if (current.find('/') != std::string::npos) {
        if (IsExecutableFile(current)) return fs::absolute(current).lexically_normal().string();
    } else if (!current.empty()) {
        if (std::string found = FindAlongPath(current, environment.Path); !found.empty())
            return found;
    }
    return FindAlongPath("fpc", environment.Path);
}

// The compiler's answer to one "-i" query, empty when it gives none in time.
std::string Query(const std::string& compiler, const char* option) {
    QProcess process;
    process.start(QString::fromStdString(compiler), {QString::fromLatin1(option)});
    if (!process.waitForFinished(kQueryTimeoutMs)) {
        process.kill();
        // Gives the killed process up to a second to end before returning.
        process.waitForFinished(1000);
        return {};
    }
    // A crash or a nonzero exit counts as no answer, like a timeout.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed().toStdString();
}

std::string ConfigFileOf(const std::string& compiler, const TFpcEnvironment& environment) {
    std::vector<std::string> candidates;
    if (!environment.Home.empty()) candidates.push_back(environment.Home + "/.fpc.cfg");
    if (!environment.PpcConfigPath.empty())
        candidates.push_back(environment.PpcConfigPath + "/fpc.cfg");
    else
        candidates.push_back(
            (fs::path(compiler).parent_path() / ".." / "etc" / "fpc.cfg").string());
    candidates.push_back(environment.SystemConfig);
    std::error_code error;
    for (const std::string& candidate : candidates)
        if (fs::is_regular_file(candidate, error)) return fs::path(candidate).lexically_normal();
    return {};
}

// The symbols that fpc defines for its target, as its "#ifdef" sees them.
std::set<std::string> TargetSymbols(const TFpcInstallation& installation) {
    std::set<std::string> symbols{"fpc", "cpu" + LowerCase(installation.Cpu),
                                  LowerCase(installation.Os)};
    std::string version = "ver";
    // For version 3.2.2 this adds ver3, ver3_2 and ver3_2_2: each dot inserts the prefix built so
    // far, then continues it with "_".
    for (const char c : installation.Version) {
        if (c == '.') symbols.insert(version);
        version += c == '.' ? '_' : c;
    }
    symbols.insert(version);
    if (installation.Cpu == "x86_64") symbols.insert({"cpuamd64", "cpu64"});
    if (installation.Cpu == "aarch64") symbols.insert("cpu64");
    if (installation.Os != "win32" && installation.Os != "win64") symbols.insert("unix");
    return symbols;
}

std::string ReplaceMacros(std::string text, const TFpcInstallation& installation,
                          const std::string& home) {
    const std::string target = installation.Cpu + "-" + installation.Os;
    const std::pair<const char*, std::string> macros[] = {
        {"$fpcversion", installation.Version},
        {"$fpctarget", target},
        {"$fpcfulltarget", target},
        {"$fpccpu", installation.Cpu},
        {"$fpcos", installation.Os},
    };
    for (const auto& [name, value] : macros) {
        const std::string macro = name;
        // Searches a lower-cased copy so "$FPCVERSION" matches too, and resumes after the inserted
        // value so a value holding macro text is not replaced again.
        for (std::size_t at = LowerCase(text).find(macro); at != std::string::npos;
             at = LowerCase(text).find(macro, at + value.size()))
            text.replace(at, macro.size(), value);
    }
    // Example: "~/fpc/$fpctarget" with home /h, CPU x86_64 and OS linux becomes
    // /h/fpc/x86_64-linux.
    if (text.starts_with("~") && !home.empty()) text = home + text.substr(1);
    return text;
}

// "dir/*" and "dir/*/rest": every existing subfolder in place of the "*".
void ExpandFolder(const std::string& folder, std::vector<std::string>& folders) {
    const std::size_t star = folder.find('*');
    if (star == std::string::npos) {
        folders.push_back(folder);
        return;
    }
    const fs::path parent = fs::path(folder.substr(0, star)).parent_path();
    const std::string rest = folder.substr(star + 1);
    std::error_code error;
    std::vector<std::string> subfolders;
    // An unreadable parent stops the listing through error and yields no folders.
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error))
        if (it->is_directory(error)) subfolders.push_back(it->path().string());
    std::ranges::sort(subfolders);
    for (const std::string& sub : subfolders)
        ExpandFolder(sub + rest, folders);
}

class TConfigReader {
  public:
    TConfigReader(const TFpcInstallation& installation, const std::string& home)
        : Installation(installation), Home(home), Defined(TargetSymbols(installation)) {}

    void Read(const std::string& file, int depth) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::string text = Trim(line);
            // Directives are handled even in skipped blocks so nesting stays balanced; "-Fu" lines
            // count only while Active and when a folder follows.
            if (text.starts_with("#"))
                Directive(text, file, depth);
            else if (Active() && text.starts_with("-Fu") && text.size() > 3)
                ExpandFolder(ReplaceMacros(text.substr(3), Installation, Home), Folders);
        }
    }

    std::vector<std::string> Folders;

  private:
    void Directive(const std::string& text, const std::string& file, int depth) {
        const std::size_t blank = text.find_first_of(" \t");
        const std::string word = LowerCase(text.substr(0, blank));
        const std::string argument =
            blank == std::string::npos ? std::string() : Trim(text.substr(blank));
        const std::string symbol = LowerCase(argument);
        // Symbols are compared lower-cased, so "#ifdef UNIX" tests unix.
        if (word == "#ifdef" || word == "#ifndef") {
            const bool condition = Defined.contains(symbol) == (word == "#ifdef");
            Levels.push_back({Active(), condition});
        } else if (word == "#else" && !Levels.empty()) {
            Levels.back().Condition = !Levels.back().Condition;
        } else if (word == "#endif" && !Levels.empty()) {
            Levels.pop_back();
        } else if (!Active()) {
            return;
        } else if (word == "#define") {
            Defined.insert(symbol);
        } else if (word == "#undef") {
            Defined.erase(symbol);
        } else if (word == "#include" && depth < kMaxIncludeDepth) {
            fs::path included = ReplaceMacros(argument, Installation, Home);
            // A relative include is taken from the including file's folder, not the current
            // folder.
            if (included.is_relative()) included = fs::path(file).parent_path() / included;
            Read(included.string(), depth + 1);
        }
    }

    bool Active() const {
        // Outer already folds in every enclosing level, so only the innermost one is checked.
        return Levels.empty() || (Levels.back().Outer && Levels.back().Condition);
    }

    struct TLevel {
        bool Outer;      // the lines around the block are read
        bool Condition;  // the current branch is taken
    };
    // Held by reference, so the reader must not outlive the installation passed to it;
    // ReadFpcUnitFolders keeps it local.
    const TFpcInstallation& Installation;
    std::string Home;
    std::set<std::string> Defined;
    std::vector<TLevel> Levels;
};

std::string Environment(const QProcessEnvironment& env, const char* name) {
    return env.value(QString::fromLatin1(name)).toStdString();
}

}  // namespace

// Unset variables read as empty strings.
TFpcEnvironment TFpcEnvironment::Current() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    TFpcEnvironment environment;
    environment.Home = Environment(env, "HOME");
    environment.Path = Environment(env, "PATH");
    environment.PpcConfigPath = Environment(env, "PPC_CONFIG_PATH");
    return environment;
}

std::vector<std::string> ReadFpcUnitFolders(const std::string& file,
                                            const TFpcInstallation& installation,
                                            const std::string& home) {
    TConfigReader reader(installation, home);
    reader.Read(file, 0);
    return reader.Folders;
}

std::optional<TFpcInstallation> DetectFreePascal(const std::string& currentCompiler,
                                                 const TFpcEnvironment& environment) {
    TFpcInstallation installation;
    installation.Compiler = FindCompiler(currentCompiler, environment);
    // No executable found, or no version answer, means no installation; an empty CPU or OS is
    // kept.
    if (installation.Compiler.empty()) return std::nullopt;
    installation.Version = Query(installation.Compiler, "-iV");
    if (installation.Version.empty()) return std::nullopt;
    installation.Cpu = Query(installation.Compiler, "-iTP");
    installation.Os = Query(installation.Compiler, "-iTO");
    installation.ConfigFile = ConfigFileOf(installation.Compiler, environment);
    // Without a configuration file the installation is returned without unit folders.
    if (installation.ConfigFile.empty()) return installation;
    for (const std::string& folder :
         ReadFpcUnitFolders(installation.ConfigFile, installation, environment.Home)) {
        if (!installation.LibPath.empty()) installation.LibPath += ';';
        installation.LibPath += folder;
    }
    // A configuration names a folder again through an included file or a
    // second pattern that matches it.
    installation.LibPath = UniqueEntries(installation.LibPath);
    return installation;
}
