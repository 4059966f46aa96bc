#pragma once
// One plug-in library loaded into the host, as an IDE loads an expert: the
// library is opened, its entry point `INITEXPERT0017` is called with the
// host's tool services, and the experts it registers are owned by the host.
// Unloading deletes the experts (each undoes what it added) and closes the
// library. What happened goes into the host's transcript.

#include <memory>
#include <vector>

#include <QLibrary>
#include <QString>

#include "ideplugin/host/HostIde.h"

class TPluginLibrary {
  public:
    explicit TPluginLibrary(TIdeHost& host) : Host(host) {}
    ~TPluginLibrary() { Unload(); }
    TPluginLibrary(const TPluginLibrary&) = delete;
    TPluginLibrary& operator=(const TPluginLibrary&) = delete;

    // Loads `path` (unloading a library loaded before); false, with the
    // reason in errorText(), when it cannot be opened, has no entry point or
    // its entry point answers false.
    bool Load(const QString& path);
    void Unload();
    bool IsLoaded() const { return Library.isLoaded(); }
    // The experts the entry point registered.
    const std::vector<std::unique_ptr<TIExpert>>& Experts() const { return Experts_; }
    const QString& ErrorText() const { return ErrorText_; }

  private:
    static void RegisterExpert(TIExpert* expert);

    TIdeHost& Host;
    QLibrary Library;
    std::vector<std::unique_ptr<TIExpert>> Experts_;
    QString ErrorText_;
};
