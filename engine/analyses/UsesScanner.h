#pragma once
// Lists the units that one source file uses, without parsing anything else:
// the units of the first uses clause (a unit's interface part, or a program's
// or library's only clause) and those of the implementation part.
//
// Contract: set FileName (and Path, tried when the name alone is not found),
// then call Scan(). The file is read with a token scanner of its own, which
// follows no include file; code that conditional compilation leaves out is
// skipped. A file that is not found leaves both lists empty without a message;
// a file that is found but cannot be read raises std::runtime_error.

#include <string>
#include <vector>

class TFolderCache;

class TUsesScanner {
  public:
    // The file to scan. Scan() completes it (".pas" appended, Path in front)
    // and leaves the name of the file it read here.
    std::string FileName;
    // A folder tried in front of FileName when the name is not found alone.
    std::string Path;
    // The unit names of the first uses clause, as written; an entry with "in"
    // gives its file name (see Scan).
    std::vector<std::string> InterFaceUnits;
    // The unit names of the implementation part's uses clause.
    std::vector<std::string> ImplementationUnits;
    // Folder listings to reuse when many files are scanned in a row (the
    // files must not change meanwhile); each lookup lists afresh without one.
    TFolderCache* Cache = nullptr;

    // Empties both lists and fills them: with `levels` 1 only from the first
    // uses clause, with 2 or more from the implementation clause too. A unit
    // given with "in" and a file-name literal is listed under that file name:
    // without its quotes when it holds no blank, and without ".pas".
    void Scan(int levels);

  private:
    bool FindFile();
};
