#pragma once
// Points the results folder below a test's own data folder for as long as
// the object lives, and puts the folder before back afterwards.

#include <string>

#include "engine/scanner/PascalScanner.h"

class TScopedResultsFolder {
  public:
    explicit TScopedResultsFolder(const std::string& dataFolder) : Saved(ResultsDir) {
        InitScannerGlobals(dataFolder);
    }
    ~TScopedResultsFolder() { ResultsDir = Saved; }
    TScopedResultsFolder(const TScopedResultsFolder&) = delete;
    TScopedResultsFolder& operator=(const TScopedResultsFolder&) = delete;

  private:
    std::string Saved;
};
