#pragma once
// The plug-in's own texts: it runs inside the IDE, without the workbench's
// message catalogue.

inline constexpr const char* kCaption = "Brindlewick";
inline constexpr const char* kCannotFindInstallation =
    "Cannot find Brindlewick installation. Please reinstall.";
inline constexpr const char* kServerNotFound = "ERROR: Brindlewick Server not found!";
inline constexpr const char* kNeedsPascalSource = "A Pascal source must have the focus!";
inline constexpr const char* kQuoteInFileName =
    "The file name holds a double quote, which a command line to the server cannot carry: ";
