// The second process of the database's integration tests. Opens the table
// files in the data folder given as its argument and answers one line per
// command read from its input:
//   add <project file>            -> "id <number>"
//   routines <id> <module> <n>    -> "stored <n>" (one parse of n routines)
//   burst <prefix> <n>            -> "done" after n single posts
//   count                         -> "projects <number>"
// A failure answers "error <message>". The process ends at the end of input.

#include <iostream>
#include <sstream>
#include <string>

#include "database/MetricsRecorder.h"
#include "database/Record.h"
#include "database/WK_Data.h"

namespace {

std::int32_t AddProject(TWK_Data& data, const std::string& projectFile) {
    TRecord row = data.NewProjectRow();
    row.set("ProjectFile", projectFile);
    return data.AddProject(row);
}

std::string Answer(TWK_Data& data, std::istringstream& command) {
    std::string verb;
    command >> verb;
    if (verb == "add") {
        std::string file;
        command >> file;
        return "id " + std::to_string(AddProject(data, file));
    }
    if (verb == "routines") {
        std::int32_t id = 0;
        std::string module;
        int count = 0;
        command >> id >> module >> count;
        std::vector<TRoutineMetricsRow> routines;
        for (int i = 0; i < count; ++i)
            routines.push_back(
                {module, "Routine" + std::to_string(i), TodayText(), "0A", 1, 10, 1, 5});
        const auto result = TMetricsRecorder(data).StoreParse(id, routines);
        if (!result.Problems.empty()) return "error " + result.Problems.front();
        return "stored " + std::to_string(result.Stored);
    }
    if (verb == "burst") {
        std::string prefix;
        int count = 0;
        command >> prefix >> count;
        for (int i = 0; i < count; ++i)
            AddProject(data, "/" + prefix + "/p" + std::to_string(i) + ".dpr");
        return "done";
    }
    if (verb == "count") return "projects " + std::to_string(data.Projects().size());
    return "error unknown command " + verb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: wk_database_testhelper <data folder>\n";
        return 2;
    }
    try {
        TDataSetup setup;
        setup.DataDir = argv[1];
        setup.UserNameLong = "Helper";
        TWK_Data data(setup);
        data.OpenLookup();
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream command(line);
            std::string answer;
            try {
                answer = Answer(data, command);
            } catch (const std::exception& error) {
                answer = std::string("error ") + error.what();
            }
            std::cout << answer << std::endl;
        }
    } catch (const std::exception& error) {
        std::cout << "error " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
