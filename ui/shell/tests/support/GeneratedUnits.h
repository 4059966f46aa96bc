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

// A unit of `routines` short routines, laid out as the formatter lays them
// out, each with three incomplete code patterns (a loop that does not run to
// "Count - 1", a BeginPaint without EndPaint, a CreateDC without DeleteDC):
// the findings of its scope check are several times its size.
inline QByteArray PatternFindingsUnit(int routines) {
    QByteArray text = "unit Findings;\n\ninterface\n\nimplementation\n\n";
    for (int routine = 0; routine < routines; ++routine)
        text += "procedure P" + QByteArray::number(routine) +
                ";\nbegin\n  for i := 0 to 1 do\n   ;\n  BeginPaint(A);\n  A := CreateDC\nend;\n\n";
    return text + "end.\n";
}
