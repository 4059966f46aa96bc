/*
 * Finds one source file and lists the units its uses clauses name, reading only tokens that
 * conditional compilation keeps active. FindFile settles FileName before the scanner opens it.
 * NextCodeToken drops comments and disabled code. ReadEntry turns one clause entry into a name.
 * Scan walks the tokens, moving from the first part to the second at "implementation", and puts
 * each uses clause into the list of the current part.
 */
#include "engine/analyses/UsesScanner.h"

#include <filesystem>

#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"

namespace {

// The next token that conditional compilation keeps, comments skipped; empty
// at the end of the file.
std::string NextCodeToken(TPascalScanner& scanner) {
    std::string token;
    for (;;) {
        scanner.ReadToken(token);
        if (scanner.EndOfInput) return {};
        // Whether the token is skipped is decided before the enable state advances, so the state
        // it was read under judges it; the state advances for every token, kept or not.
        const bool skipped = scanner.IsComment || !IsActiveState(scanner.Disabled_Code());
        scanner.AdvanceEnableState();
        if (!skipped) return token;
    }
}

// The unit name of a uses entry, the scanner on its first token. A dotted
// name is read whole.
std::string ReadEntry(TPascalScanner& scanner, std::string name) {
    // The look-ahead does not consume; each "." is read and joined with the next part, so "System
    // . SysUtils" gives "System.SysUtils".
    for (scanner.PeekNext(); scanner.PeekToken == "."; scanner.PeekNext()) {
        NextCodeToken(scanner);
        name += '.';
        name += NextCodeToken(scanner);
    }
    if (scanner.PeekToken != "in") return name;
    NextCodeToken(scanner);
    std::string file = NextCodeToken(scanner);
    // A quoted name is unquoted only without blanks, so 'Lib\Foo.pas' becomes Lib\Foo.pas and
    // then, below, Lib\Foo.
    if (file.find(' ') == std::string::npos && file.size() >= 2 && file.front() == '\'' &&
        file.back() == '\'')
        file = file.substr(1, file.size() - 2);
    if (LowerCase(std::filesystem::path(file).extension().string()) == ".pas")
        file.resize(file.size() - 4);
    return file;
}

}  // namespace

// Tries the name as given, then with ".pas" when it has no extension, then with Path in front of
// the name as extended so far.
bool TUsesScanner::FindFile() {
    std::string found = FindSourceFile(FileName, "", "", Cache);
    if (found.empty() && !std::filesystem::path(FileName).has_extension()) {
        FileName += ".pas";
        found = FindSourceFile(FileName, "", "", Cache);
    }
    if (found.empty()) {
        FileName = Path + FileName;
        found = FindSourceFile(FileName, "", "", Cache);
    }
    if (found.empty()) return false;
    FileName = found;
    return true;
}

void TUsesScanner::Scan(int levels) {
    NoteLastAction("TUsesScanner.Scan " + std::to_string(levels));
    InterFaceUnits.clear();
    ImplementationUnits.clear();
    if (!FindFile()) return;
    TPascalScanner scanner;
    scanner.SetFileName(FileName);
    scanner.Open();
    int part = 1;
    for (std::string token = NextCodeToken(scanner); !scanner.EndOfInput;
         token = NextCodeToken(scanner)) {
        const std::string lower = LowerCase(token);
        if (lower == "implementation") {
            part = 2;
            if (levels == 1) break;
        } else if (lower == "uses") {
            auto& units = part == 1 ? InterFaceUnits : ImplementationUnits;
            do {
                // Each entry is followed by "," or by the token that ends the clause.
                units.push_back(ReadEntry(scanner, NextCodeToken(scanner)));
            } while (NextCodeToken(scanner) == ",");
            // With levels 2, the first clause leaves part at 2 and the implementation clause then
            // stops the scan; with levels 1, the first clause stops it.
            if (levels <= part) break;
            ++part;
        }
    }
    scanner.Close();
}
