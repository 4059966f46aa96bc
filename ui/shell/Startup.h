#pragma once
// The program's start-up and shutdown. RunWickam() decides the mode ("-srv"
// first: the hidden server instance of the IDE plug-in; else a normal
// instance), lets the single-instance guard forward a second start to the
// running instance, creates the modules and windows in their fixed order (the
// about box as a splash in normal mode, the message catalogue, the project
// database, in server mode the monitor window and then the main window; then
// the hidden project manager, the source viewer with the result windows and
// the view windows, the lookup table and the hidden projects
// window), hands the start's command line to the main window's interpreter
// and runs the event loop. At the end the windows go newest first (the
// database's windows, the main window, which deletes the project manager and
// writes the settings, the monitor), then the database module, and the guard
// lets go of its lock.
//
// The program never changes its working folder: relative names of its command
// line are read against it, and a forwarded command line carries them absolute.

// Runs the program; the process's exit code.
int RunWickam(int argc, char** argv);
