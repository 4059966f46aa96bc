#pragma once
// Where the main window meets the windows and reports of the views: its
// IScopeCheckWindow and IViewWindows ports, answered by TFrmScopeErrors,
// TFrmUMLGraph, the uses-diagram report and the scope report, the tours' port
// to TFrmScopeErrors (ITourScopeWindow), and the source port through which
// those windows open files in the source viewer.

class TFrmMainWickamNormal;
class TFrmSource;

// Attaches the view windows to the ports of `main`, opening files through its
// loader and moving in `source` (the run windows' source viewer). The ports go
// with the main window.
void AttachViewWindows(TFrmMainWickamNormal& main, TFrmSource& source);
