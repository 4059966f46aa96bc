/*
 * Carries out one script line against the host and the plug-in: blank and "#" lines pass
 * untouched, any other line is first noted as a host event, then split into a command word and the
 * trimmed rest as its argument, and every failure leaves a "! " line in the transcript.
 */
#include "ideplugin/host/HostScript.h"

#include <QFile>

// Always answers false, so each `action || Fail(...)` both records the reason and hands the
// command's failure back to the caller.
bool THostScript::Fail(const QString& reason) {
    Host.Record("! " + reason, {});
    return false;
}

bool THostScript::Execute(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#')) return true;
    Host.NoteEvent(trimmed);
    const QString command = trimmed.section(' ', 0, 0);
    // Everything after the first space, so a path may itself hold spaces: "file /w/my unit.pas"
    // opens "/w/my unit.pas".
    const QString argument = trimmed.section(' ', 1).trimmed();
    if (command == "load") return Plugin.Load(argument) || Fail(Plugin.ErrorText());
    if (command == "unload") {
        Plugin.Unload();
        return true;
    }
    if (command == "file") return Host.OpenFile(argument) || Fail("cannot open " + argument);
    if (command == "fail-next-save") {
        Host.FailNextSave();
        return true;
    }
    if (command == "click") return Host.Click(argument) || Fail("no menu item " + argument);
    if (command == "dump") {
        QFile file(argument);
        return (file.open(QIODevice::WriteOnly) && file.write(Host.EditorBytes()) >= 0) ||
               Fail("cannot write " + argument);
    }
    return Fail("unknown command " + command);
}
