#pragma once
// Finds the Free Pascal installation that the workbench compiles with: the
// compiler, its version and target, and the unit search path of its
// configuration file. Used by the options dialog's preset buttons and by the
// settings' first start in place of the IDE's registry keys.
//
// The compiler is the current compiler path when that file exists, else the
// first "fpc" along PATH (a bare name is looked up along PATH as well). Its
// version and target come from "fpc -iV", "-iTP" and "-iTO" (each run with an
// argument list and a time limit). The library path joins, with ";", the
// "-Fu" folders of the first configuration file in fpc's own search order
// (~/.fpc.cfg; "fpc.cfg" in PPC_CONFIG_PATH, else in <compiler folder>/../etc;
// /etc/fpc.cfg), with the macros ($fpcversion, $fpctarget, $fpccpu, $fpcos)
// and a leading "~" replaced, "*" folders expanded to the existing subfolders,
// and the lines of inactive "#ifdef" blocks skipped.

#include <optional>
#include <string>
#include <vector>

struct TFpcEnvironment {
    std::string Home;           // $HOME
    std::string Path;           // $PATH
    std::string PpcConfigPath;  // $PPC_CONFIG_PATH
    std::string SystemConfig = "/etc/fpc.cfg";
    // The environment of this process.
    static TFpcEnvironment Current();
};

struct TFpcInstallation {
    std::string Compiler;    // absolute path
    std::string Version;     // "3.2.2"
    std::string Cpu;         // "x86_64"
    std::string Os;          // "linux"
    std::string ConfigFile;  // the configuration file read, empty when none was found
    std::string LibPath;     // the "-Fu" folders, ";"-separated
};

// The installation, or nullopt when no compiler answers its version.
std::optional<TFpcInstallation> DetectFreePascal(const std::string& currentCompiler,
                                                 const TFpcEnvironment& environment);

// The "-Fu" folders of the configuration file `file` for `installation`
// (Version, Cpu and Os must be set); "#include" files are followed.
std::vector<std::string> ReadFpcUnitFolders(const std::string& file,
                                            const TFpcInstallation& installation,
                                            const std::string& home);
