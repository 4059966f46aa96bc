#pragma once
// The table-usage scan of a tia_dbreport parse: records the database tables
// that SQL texts and table-name assignments in the code name (the grammar calls
// AddTableUsage and ScanSqlText as it meets them) and those that the unit's
// form file names (ScanDfmTables, called by the driver after the grammar).
//
// Each table is recorded once per file, with the line where it was first seen,
// as the entry "TABLE,file,line" of the engine's TableUsage list; the scanner
// only appends to that list. The engine must outlive the scanner.
//
// A form file is read in either form: it is converted to its text form in a
// temporary file of its own (TempFactory), never beside the user's file, and
// deleted after the scan. A form file that cannot be read or converted is
// reported as a warning line and the parse goes on; a missing one is skipped.

#include <string>

#include "engine/EngineHost.h"

class TPasPPrint;

class TTableUsageScanner : public ITableUsageScanner {
  public:
    explicit TTableUsageScanner(TPasPPrint& engine) : Engine(engine) {}

    // Records `tableName` (upper case) for the current file and line: the form
    // file and its text line while a form file is scanned, else the engine's
    // current file and output line. Empty and invalid names are ignored: a
    // valid name begins with a letter and holds only letters, digits, ".",
    // "[", "]" and "_".
    void AddTableUsage(const std::string& tableName) override;
    // Records each word that follows "from", "join", "into", "table" or
    // "update" in `text` (the keywords tried in that order, each occurrence
    // once). Tabs and line breaks count as blanks.
    void ScanSqlText(const std::string& text) override;
    // Scans the form file `formFile` (found ignoring letter case): the values
    // of "TableName" properties are tables; every other string value and each
    // item of a string list is scanned as SQL text, the items of one list
    // joined, its last item included. An "Active = True" line is reported in
    // the warning list when element 0 of the engine's Anomalies is on.
    void ScanDfmTables(const std::string& formFile) override;

  private:
    TPasPPrint& Engine;
    bool DfmScanning = false;  // a form file is being scanned
    std::string DfmFile;       // the form file being scanned
    int DfmLine = 0;           // its text-form line being scanned, from 1

    void ScanFormText(const std::string& textFile);
    void ReportActiveDataset(const std::string& component);
};

// When both files exist, gives `target` the last-write time of `source`.
// Throws std::runtime_error when the target's time cannot be set.
void CopyFileDate(const std::string& source, const std::string& target);
