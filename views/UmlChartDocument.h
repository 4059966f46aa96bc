#pragma once
// A UML class chart as a document: the model, its ".clg" header, its file
// name and whether it changed since it was built, saved or loaded. The chart
// window is a thin view of it.
//
// Contract: every box layout (a new box, a move, a resize, an arrangement, a
// load) marks the document modified with the user's long name and the time.
// Load reads into a new model and replaces the chart only when the whole file
// was read; Save writes the whole file or leaves the old one and the
// modified flag alone.

#include <string>

#include "views/ClgFile.h"
#include "views/UmlChartModel.h"

enum class TUmlLoadResult { Loaded, LoadedOtherVersion, Failed };

class TUmlChartDocument {
  public:
    // `untitledName` is the catalogue's "(untitled chart)".
    explicit TUmlChartDocument(std::string untitledName);

    TUmlChartModel Model;
    TClgHeader Header;
    std::string ChartFileName;
    bool Modified = false;

    const std::string& UntitledName() const { return Untitled; }
    bool IsUntitled() const { return ChartFileName == Untitled; }

    void NewHeader();
    void MarkModified();
    // Empties the chart; the header and the file name stay.
    void Clear();
    // Adds the classes of one unit's symbol file and arranges the chart at
    // `clientWidth`; false when the symbol file could not be read whole.
    // An untitled chart takes the project's name (or the symbol file's) with
    // ".clg".
    bool BuildFromUnit(const std::string& symbolFile, const std::string& projectFile,
                       int clientWidth);
    TUmlLoadResult Load(const std::string& fileName);
    bool Save(const std::string& fileName);

  private:
    std::string Untitled;
};
