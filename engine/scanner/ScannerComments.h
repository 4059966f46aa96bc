#pragma once
// What a comment token says to the scanner: an include directive and its file
// name, or a ".wk" formatting marker. IsConditionalDirective, IsSpecialComment
// and IsOrdinaryComment (declared in PascalScanner.h) live beside them.

#include <string>
#include <string_view>

enum class TFormattingMarker { None, Off, On };

// ".wk" followed by "-" or " off" switches formatting off, ".wk" followed by
// "+" or " on" switches it on again (in any comment form, any letter case).
TFormattingMarker FormattingMarkerOf(std::string_view comment);

// "{$I name}", "{$INCLUDE name}" or "(*$I name*)" (any letter case; "$I" needs
// the blank, so "{$I+}" is a switch). `name` is the file name without one pair
// of single quotes. A name framed by "%" ({$I %DATE%}) asks the compiler for a
// text, not for a file, and is no include.
bool ParseIncludeDirective(std::string_view comment, std::string& name);
// Reading the comment changes nothing in the scanner: it names no directive
// and is no marker, so a look-ahead may pass it without a snapshot.
bool IsInertComment(std::string_view comment);
