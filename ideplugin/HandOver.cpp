#include "ideplugin/HandOver.h"

#include <exception>
#include <optional>

#include <QFileInfo>

#include "ideplugin/PluginTexts.h"
#include "ideplugin/WaitCursor.h"
#include "platform/MessageClient.h"
#include "platform/WindowRegistry.h"

namespace {

bool isPascalSource(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return !suffix.isEmpty() && QStringLiteral(" .dpr .pas .inc ").contains(" ." + suffix + " ");
}

// A window id in decimal, as the server's chart reply carries it.
std::optional<qint64> windowId(const QString& reply) {
    bool isNumber = false;
    const qint64 id = reply.toLongLong(&isNumber, 10);
    if (!isNumber || id <= 0) return std::nullopt;
    return id;
}

}  // namespace

THandOver::THandOver(TIToolServices& ide, TServerProgram& server, TIdeWindow ideWindow)
    : Ide(ide), Server(server), IdeWindow(ideWindow) {}

void THandOver::Error(TWaitCursor& cursor, const QString& text) {
    cursor.Restore();
    Ide.MessageBox(text.toStdString(), kCaption, mbOk | mbIconError);
}

void THandOver::Run(const TServerCommand& command) {
    TWaitCursor cursor(Ide);
    QString fileName;
    if (command.WithFile) {
        fileName = QString::fromStdString(Ide.GetCurrentFile());
        if (!isPascalSource(fileName)) return Error(cursor, kNeedsPascalSource);
        // The server reads a quoted file name up to the next double quote.
        if (fileName.contains('"')) return Error(cursor, kQuoteInFileName + fileName);
        if (!Ide.SaveFile(fileName.toStdString())) return;
    }
    cursor.Show();

    std::optional<TWindowInfo> server;
    try {
        server = TWindowRegistry::findWindow(kServerWindowClass);
        // A server that is still starting is waited for, not started twice.
        if (!server && !Server.StartedServerRuns() && !Server.Start())
            return Error(cursor, kCannotFindInstallation);
        if (!server) server = WaitForServerWindow(kServerWindowClass, [] { return true; });
    } catch (const std::exception& error) {
        return Error(cursor,
                     QString(kServerNotFound) + "\n" + QString::fromLocal8Bit(error.what()));
    }
    if (!server) return Error(cursor, kServerNotFound);

    TIdeWindow foreground = Ide.GetForegroundWindow();
    if (foreground == 0) foreground = IdeWindow;
    // The server raises its own windows; its main window stays hidden.
    if (command.BringForward) TMessageClient::sendMessage(*server, TMessageKind::Show, 0);

    QString commandLine = Server.Command() + command.Option;
    if (command.WithFile) commandLine += '"' + fileName + '"';
    const TSendOutcome outcome = TMessageClient::sendMessage(*server, TMessageKind::Arguments,
                                                             command.WithFile ? 4 : 3, commandLine);
    cursor.Restore();
    if (outcome.delivery != TDelivery::Answered) return Error(cursor, kServerNotFound);

    const QString reply = outcome.reply.text;
    const std::optional<qint64> chartWindow =
        command.ReplyIsWindow ? windowId(reply) : std::nullopt;
    if (chartWindow)
        TMessageClient::sendMessage(*server, TMessageKind::Show, *chartWindow);
    else if (!reply.isEmpty())
        // The server's words on what it did not do (a file it could not
        // format, a command it does not offer yet): nobody else shows them.
        Ide.MessageBox(reply.toStdString(), kCaption, mbOk | mbIconInformation);

    if (command.WithFile) Ide.ReloadFile(fileName.toStdString());
    if (command.RestoreForeground) Ide.SetForegroundWindow(foreground);
}
