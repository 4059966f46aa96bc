/*
 * Builds the Free Pascal compiler call for a source file. MakeCompileCommand derives the working
 * folder, the unit folder and the result file from the input's paths. It then assembles the
 * arguments from the library path, the defined symbols and the switches read from CompilerOptions.
 * Package files get only a result file name and stay unbuildable.
 */
#include "shell/core/CompileCommand.h"

#include <filesystem>

#include "engine/Utilities.h"
#include "engine/scanner/CompilerSymbols.h"
#include "shell/core/SearchPath.h"

namespace fs = std::filesystem;

namespace {

// A compiler switch and the fpc options that turn it on and off.
struct TSwitchOption {
    char Letter;
    const char* On;
    const char* Off;
};

// Each letter maps to an fpc on/off pair; ArgumentsForSwitches emits one of the two for every row,
// so there are always nine switch arguments in this order.
constexpr TSwitchOption kSwitchOptions[] = {
    {'O', "-O2", "-O-"},  {'R', "-Cr", "-Cr-"}, {'I', "-Ci", "-Ci-"},
    {'Q', "-Co", "-Co-"}, {'C', "-Sa", "-Sa-"}, {'D', "-g", "-g-"},
    {'T', "-Sy", "-Sy-"}, {'H', "-Sh", "-Sh-"}, {'J', "-Sj", "-Sj-"},
};

bool switchIsOn(char letter) {
    for (const TCompilerOption& option : CompilerOptions)
        if (option.Letter == letter) return option.Value;
    // A letter missing from CompilerOptions counts as off.
    return false;
}

std::string withSlash(std::string folder) {
    // An empty folder stays empty rather than becoming "/", so names built on it stay relative.
    if (!folder.empty() && !folder.ends_with('/')) folder += '/';
    return folder;
}

}  // namespace

std::vector<std::string> ArgumentsForSwitches() {
    std::vector<std::string> arguments;
    for (const TSwitchOption& option : kSwitchOptions)
        arguments.push_back(switchIsOn(option.Letter) ? option.On : option.Off);
    return arguments;
}

TCompileCommand MakeCompileCommand(const TCompileInput& input) {
    TCompileCommand command;
    const fs::path file(input.FileName);
    const std::string extension = LowerCase(file.extension().string());
    command.WorkingFolder = file.parent_path().string();
    const std::string stem = file.stem().string();
    if (extension == ".dpk" || extension == ".bpk") {
        command.ResultFile =
            withSlash(input.TargetDir) + stem + (extension == ".dpk" ? ".dpl" : ".bpl");
        return command;
    }
    command.Buildable = true;
    const std::string project =
        fs::path(input.ProjectFile.empty() ? input.FileName : input.ProjectFile).stem().string();
    // Without DcuDir the units go to a per-project folder: TargetDir "out" and project "demo.dpr"
    // give "out/demo.units/".
    command.UnitFolder = input.DcuDir.empty() ? withSlash(input.TargetDir) + project + ".units/"
                                              : withSlash(input.DcuDir);
    const bool program = extension == ".dpr";
    if (program)
        command.ResultFile = withSlash(input.TargetDir) + stem + ".exe";
    else
        command.ResultFile = command.UnitFolder + stem + ".ppu";
    std::vector<std::string>& arguments = command.Arguments;
    arguments = {"-Mdelphi"};
    if (input.BuildAll) arguments.push_back("-B");
    arguments.push_back(input.FileName);
    for (const std::string& folder : SplitList(input.LibPath)) {
        arguments.push_back("-Fu" + folder);
        arguments.push_back("-Fi" + folder);
    }
    arguments.push_back("-FU" + command.UnitFolder);
    for (const std::string& symbol : SplitList(input.CompilerSyms))
        arguments.push_back("-d" + symbol);
    for (std::string& option : ArgumentsForSwitches())
        arguments.push_back(std::move(option));
    // Only a program gets an explicit -o; a unit's output place follows from -FU.
    if (program) arguments.push_back("-o" + command.ResultFile);
    return command;
}
