/*
 * Holds the default excluded-unit text and converts between that blank-separated form and a list
 * of names; it also derives a unit name from a file path by checking its stem against dotted
 * identifier rules.
 */
#include "shell/core/ExcludedUnits.h"

#include <filesystem>
#include <sstream>

#include "engine/Utilities.h"

const std::string& DefaultExcludedUnits() {
    static const std::string units =
        " _instr_ fhistory axctrls bdeconst bdeprov buttons checklst classes clipbrd comctrls"
        " comstrs consts controls databkr db dbcgrids dbclient dbcommon dbconsts dbctrls dbexcept"
        " dbgrids dbinpreq dblogdlg dblookup dbpwdlg dbtables ddeman dialogs drtable dsintf"
        " extctrls extdlgs filectrl forms graphics grids ibconst inifiles mask menus midascon"
        " mplayer mxconsts oleauto oleconst olectnrs olectrls outline printers provider registry"
        " scktmain smintf stdctrls stdvcl syncobjs tabnotbk tabs toolwin typinfo vclcom webconst"
        " comobj comserv delphimm math sharemem sysinit system sysutils activex commctrl commdlg"
        " cpl ddeml dlgs imagehlp imm isapi isapi2 lzexpand mapi messages mmsystem nb30 ns30fix"
        " nsapi ole2 olectl oledlg opengl penwin regstr richedit shellapi shlobj tlhelp32 urlmon"
        " windows wininet winsock winspool winsvc cgiapp copyprsr dbweb httpapp isapiapp masks"
        " nstois scktcomp dsgnintf editintf exptintf fileintf istreams toolintf vcsintf virtintf ";
    // A function-local static, built once, so the returned reference stays valid for the whole
    // run.
    return units;
}

std::vector<std::string> SplitExcludedUnits(const std::string& units) {
    std::vector<std::string> names;
    std::istringstream words(units);
    // Stream extraction skips any run of whitespace, so doubled or leading blanks yield no empty
    // names.
    for (std::string name; words >> name;)
        names.push_back(name);
    return names;
}

std::string JoinExcludedUnits(const std::vector<std::string>& names) {
    std::string units = " ";
    for (const std::string& name : names)
        units += name + " ";
    return units;
}

std::optional<std::string> UnitNameOfFile(const std::string& file) {
    const std::string name = LowerCase(std::filesystem::path(file).stem().string());
    // partStart is true at the start and after each dot, where a digit or another dot fails:
    // "1unit" and "a..b" give nullopt while the stem "unit1.core" passes.
    bool partStart = true;
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (c == '.' && !partStart) {
            partStart = true;
        } else if (letter || (digit && !partStart)) {
            partStart = false;
        } else {
            return std::nullopt;
        }
    }
    // Rejects an empty stem and one ending in a dot, such as "unit.".
    if (partStart) return std::nullopt;
    return name;
}
