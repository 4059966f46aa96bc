// The source viewer's tab captions: a file's own name, and as many folders as
// tell apart two open files of one name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runs/SourceTabNames.h"

namespace {

struct TTabCase {
    const char* Name;
    std::vector<std::string> Paths;
    std::vector<std::string> Captions;
};

const TTabCase kCases[] = {
    {"distinct names", {"/p/a/Unit1.pas", "/p/b/Unit2.pas"}, {"Unit1.pas", "Unit2.pas"}},
    {"original and its copy",
     {"/home/u/sqlp/UData.pas", "/data/results/UData.pas", "/home/u/sqlp/Main.pas"},
     {"sqlp/UData.pas", "results/UData.pas", "Main.pas"}},
    {"names differing in case only",
     {"/a/unit1.pas", "/b/UNIT1.pas"},
     {"a/unit1.pas", "b/UNIT1.pas"}},
    {"one folder name shared",
     {"/x/src/Unit1.pas", "/y/src/Unit1.pas", "/z/lib/Unit1.pas"},
     {"x/src/Unit1.pas", "y/src/Unit1.pas", "lib/Unit1.pas"}},
    {"results sub-folder",
     {"/r/results/Unit1.pas", "/r/results/b/Unit1.pas"},
     {"results/Unit1.pas", "b/Unit1.pas"}},
    {"no tabs", {}, {}},
};

TEST(SourceTabNames, TwoFilesOfOneNameAreToldApartByTheirFolders) {
    for (const TTabCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DistinctTabNames(c.Paths), c.Captions);
    }
}

}  // namespace
