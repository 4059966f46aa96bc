// idehost: plays an IDE for an expert plug-in library.
//
//   idehost [<plug-in library> [<source file>]]
//       interactive: a window with the IDE's menu and an editor
//   idehost --script <file or -> --transcript <file>
//       scripted: carries out the commands of the script (see HostScript.h),
//       "-" reading them from standard input; prints "done" on standard output
//       after each command and writes every call of the plug-in into the
//       transcript as it happens. Ends with 1 when a command failed.

#include <cstdio>
#include <iostream>

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include "ideplugin/host/HostScript.h"
#include "ideplugin/host/HostWindow.h"

namespace {

int runScript(const QString& scriptPath, const QString& transcriptPath) {
    QFile transcript(transcriptPath);
    if (!transcript.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::cerr << "idehost: cannot write " << transcriptPath.toStdString() << "\n";
        return 2;
    }
    QFile script;
    const bool opened = scriptPath == "-" ? script.open(stdin, QIODevice::ReadOnly)
                                          : (script.setFileName(scriptPath),
                                             script.open(QIODevice::ReadOnly | QIODevice::Text));
    if (!opened) {
        std::cerr << "idehost: cannot read " << scriptPath.toStdString() << "\n";
        return 2;
    }
    TScriptedUi ui;
    TIdeHost host(ui);
    host.OnTranscriptLine = [&transcript](const QString& line) {
        transcript.write((line + '\n').toUtf8());
        transcript.flush();
    };
    TPluginLibrary plugin(host);
    THostScript runner(host, plugin);
    bool allDone = true;
    while (!script.atEnd()) {
        allDone = runner.Execute(QString::fromUtf8(script.readLine())) && allDone;
        std::cout << "done" << std::endl;
    }
    plugin.Unload();
    return allDone ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool scripted = argc > 1 && QByteArray(argv[1]) == "--script";
    if (scripted) {
        QCoreApplication application(argc, argv);
        QCommandLineParser parser;
        parser.addOption({"script", "Commands to carry out (- for standard input).", "file"});
        parser.addOption({"transcript", "Where the calls of the plug-in go.", "file"});
        parser.process(application);
        if (!parser.isSet("transcript")) {
            std::cerr << "idehost: --script needs --transcript\n";
            return 2;
        }
        return runScript(parser.value("script"), parser.value("transcript"));
    }
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    THostWindow window;
    window.show();
    if (arguments.size() > 0) window.LoadPlugin(arguments.at(0));
    if (arguments.size() > 1) window.OpenFile(arguments.at(1));
    return application.exec();
}
