#include "ideplugin/host/PluginLibrary.h"

namespace {

// The library whose entry point runs now: the register procedure is a plain
// function and learns from here where the expert goes.
TPluginLibrary* Loading = nullptr;

}  // namespace

void TPluginLibrary::RegisterExpert(TIExpert* expert) {
    // Only an entry point that runs now may register.
    if (!Loading || !expert) return;
    Loading->Host.Record(
        "RegisterExpert(" + Quoted(QString::fromStdString(expert->GetName())) + ")", {});
    Loading->Experts_.emplace_back(expert);
}

bool TPluginLibrary::Load(const QString& path) {
    Unload();
    ErrorText_.clear();
    Library.setFileName(path);
    if (!Library.load()) {
        ErrorText_ = Library.errorString();
        return false;
    }
    auto* entryPoint = reinterpret_cast<TExpertInitProc*>(Library.resolve(kExpertEntryPoint));
    if (!entryPoint) {
        ErrorText_ = Library.errorString();
        Library.unload();
        return false;
    }
    TExpertTerminateProc terminate = nullptr;
    Loading = this;
    const bool initialised = entryPoint(&Host, &TPluginLibrary::RegisterExpert, &terminate);
    Loading = nullptr;
    Host.Record(QString(kExpertEntryPoint) + "(tool services)", initialised ? "true" : "false");
    if (!initialised) {
        ErrorText_ = QString(kExpertEntryPoint) + " answered false";
        Unload();
        return false;
    }
    return true;
}

void TPluginLibrary::Unload() {
    if (!Library.isLoaded()) return;
    // Newest first, as the experts were set up.
    while (!Experts_.empty())
        Experts_.pop_back();
    Library.unload();
}
