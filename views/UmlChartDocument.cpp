/*
 * Wraps a UML chart model with its ".clg" header, file name and modified flag. The constructor
 * routes the model's layout callback to MarkModified, so each reported model change stamps the
 * header with the time and the user's long name. NewHeader, Load and Save clear the flag after
 * building, reading or writing.
 */
#include "views/UmlChartDocument.h"

#include <filesystem>

#include "engine/blocks/UserNames.h"

// ChartFileName is declared before Untitled, so it copies the name before Untitled takes it by
// move; IsUntitled then holds until a real file name is set.
TUmlChartDocument::TUmlChartDocument(std::string untitledName)
    : ChartFileName(untitledName), Untitled(std::move(untitledName)) {
    Model.OnLayoutChanged = [this] { MarkModified(); };
}

void TUmlChartDocument::NewHeader() {
    Header = {};
    Header.Version = ClgVersion;
    Header.Created = DateTimeToDays(QDateTime::currentDateTime());
    Header.CreatedBy = UserNameLong;
    Modified = false;
}

void TUmlChartDocument::MarkModified() {
    Header.Modified = DateTimeToDays(QDateTime::currentDateTime());
    Header.ModifiedBy = UserNameLong;
    Modified = true;
}

void TUmlChartDocument::Clear() {
    Model.Clear();
}

bool TUmlChartDocument::BuildFromUnit(const std::string& symbolFile, const std::string& projectFile,
                                      int clientWidth) {
    // The export and AutoArrange mark the document modified through the callback. NewHeader then
    // starts a fresh header and clears the flag, so a just-built chart counts as unmodified.
    const bool whole = ExportSymbolFileToUML(symbolFile, Model);
    Model.AutoArrange(clientWidth);
    NewHeader();
    if (IsUntitled())
        ChartFileName = std::filesystem::path(projectFile.empty() ? symbolFile : projectFile)
                            .replace_extension(".clg")
                            .string();
    return whole;
}

TUmlLoadResult TUmlChartDocument::Load(const std::string& fileName) {
    TUmlChartModel loaded;
    // Reading into a separate model leaves the current chart untouched when the read fails.
    const TClgReadResult result = ReadClgFile(fileName, loaded);
    if (result.Status == TClgReadStatus::Failed) return TUmlLoadResult::Failed;
    // A file without a header keeps the document's current header.
    if (result.HasHeader) Header = result.Header;
    // TakeFrom reports a layout change, which marks the document modified, so the flag is reset
    // after it.
    Model.TakeFrom(loaded);
    ChartFileName = fileName;
    // A chart just read is the file's chart: closing it asks nothing.
    Modified = false;
    return result.Status == TClgReadStatus::Read ? TUmlLoadResult::Loaded
                                                 : TUmlLoadResult::LoadedOtherVersion;
}

bool TUmlChartDocument::Save(const std::string& fileName) {
    // The current version is stamped even if the write fails; on failure the file name and the
    // flag stay as they were.
    Header.Version = ClgVersion;
    if (!WriteClgFile(fileName, Header, Model)) return false;
    Modified = false;
    ChartFileName = fileName;
    return true;
}
