/*
 * Runs one parse of given text through an engine and leaves nothing behind. RunTrialParse writes
 * the text to a fresh temporary file. Before anything else it makes a TTrialScope, which swaps in
 * an overlay dictionary, forces in-place rewriting, detaches the project host and turns off option
 * saving. The scope's destructor undoes all four and deletes the file and its companions, so every
 * return and every exception passes through the same clean-up. WithoutTempFileName then strips the
 * temporary name from the engine's result lines.
 */
#include "shell/core/TrialParse.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/PasPPrint.h"
#include "engine/SafeFile.h"
#include "engine/TempFactory.h"
#include "engine/Utilities.h"
#include "engine/writer/SpellingDictionary.h"

namespace fs = std::filesystem;

namespace {

// Reads through to the process's dictionary and keeps what the parse stores.
class TOverlayDictionary : public ISpellingDictionary {
  public:
    explicit TOverlayDictionary(ISpellingDictionary& base) : Base(base) {}
    // Entries stored during the parse shadow the base; anything else falls through, so the parse
    // still sees every spelling the process already knows.
    std::optional<std::string_view> find(std::string_view lowerCase) const override {
        const auto own = Own.find(lowerCase);
        if (own != Own.end()) return own->second;
        return Base.find(lowerCase);
    }
    void insert(std::string_view lowerCase, std::string_view spelling) override {
        Own.insert_or_assign(std::string(lowerCase), std::string(spelling));
    }

  private:
    ISpellingDictionary& Base;
    // The transparent comparator lets find look up a string_view without first building a
    // std::string.
    std::map<std::string, std::string, std::less<>> Own;
};

// Puts the dictionary, the output mode and the hosts back on every path, and
// removes the temporary file with everything the parse wrote beside it.
class TTrialScope {
  public:
    // Overlay is declared after File and before SavedDictionary, so it wraps the current global
    // dictionary before the body points the global at it.
    TTrialScope(TPasPPrint& engine, std::string file)
        : Engine(engine),
          File(std::move(file)),
          Overlay(*IdentifierDictionary),
          SavedDictionary(IdentifierDictionary),
          SavedOverwrite(engine.Options.OverwritePAS),
          SavedProjectHost(engine.ProjectHost),
          SavedPersist(engine.PersistOptions) {
        IdentifierDictionary = &Overlay;
        engine.Options.OverwritePAS = true;
        engine.ProjectHost = nullptr;
        engine.PersistOptions = false;
    }
    ~TTrialScope() {
        IdentifierDictionary = SavedDictionary;
        Engine.Options.OverwritePAS = SavedOverwrite;
        Engine.ProjectHost = SavedProjectHost;
        Engine.PersistOptions = SavedPersist;
        // The error_code overloads keep a missing companion from throwing out of the destructor.
        std::error_code error;
        // Both naming forms are tried: for x.pas this removes x.pp and x.pas.pp, x.bak and
        // x.pas.bak, and likewise for .wks.
        for (const char* extension : {".pp", ".bak", ".wks"}) {
            fs::remove(fs::path(File).replace_extension(extension), error);
            fs::remove(File + extension, error);
        }
        TempFactory.DeleteThisFile(File);
    }
    TTrialScope(const TTrialScope&) = delete;
    TTrialScope& operator=(const TTrialScope&) = delete;

  private:
    TPasPPrint& Engine;
    std::string File;
    TOverlayDictionary Overlay;
    ISpellingDictionary* SavedDictionary;
    bool SavedOverwrite;
    IProjectHost* SavedProjectHost;
    bool SavedPersist;
};

std::string ReadWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TTrialResult RunTrialParse(TPasPPrint& engine, const std::string& text) {
    TTrialResult result;
    result.TempFile = TempFactory.TempFile(".pas");
    // Made before the write, so even a failed write restores the engine and deletes the file.
    const TTrialScope scope(engine, result.TempFile);
    try {
        SafeWriteFile(result.TempFile, text);
    } catch (const std::exception& error) {
        result.Failure = error.what();
        return result;
    }
    engine.SetFileName(result.TempFile);
    try {
        result.Succeeded = engine.ParserExecute();
    } catch (const std::exception& error) {
        result.Failure = error.what();
    }
    // Read here, before the scope is destroyed on return and the rewritten file is deleted.
    if (result.Succeeded) result.Output = ReadWhole(result.TempFile);
    return result;
}

std::string WithoutTempFileName(const std::string& line, const std::string& tempFile) {
    for (const std::string& shown : {DisplayFileName(tempFile), tempFile}) {
        const std::string prefix = shown + ", ";
        if (line.starts_with(prefix)) return line.substr(prefix.size());
        // A bare name also drops the next two characters, clamped to the line. With tempFile
        // /tmp/x.pas, "/tmp/x.pas: bad" becomes "bad" and "/tmp/x.pas" alone becomes empty.
        if (line.starts_with(shown)) return line.substr(std::min(line.size(), shown.size() + 2));
    }
    return line;
}
