#include "ExcludedUnits.h"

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
    return units;
}
