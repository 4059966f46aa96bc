#pragma once
// Large units written by the tests themselves, to load the server with.

#include <QByteArray>

// A unit of `routines` routines, each with a loop, a branch and two statements:
// eight chart blocks a routine.
inline QByteArray RoutinesUnit(int routines) {
    QByteArray text = "unit Routines; interface implementation\n";
    for (int routine = 0; routine < routines; ++routine) {
        const QByteArray number = QByteArray::number(routine);
        text += "procedure P" + number + "(a: Integer); var i: Integer; begin for i := 0 to a do " +
                "if i > 5 then P" + number + "(i - 1) else Writeln('routine " + number +
                "'); end;\n";
    }
    return text + "end.\n";
}
