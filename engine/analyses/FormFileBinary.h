#pragma once
// The resource form of a form file: the "TPF0" stream of objects, properties
// and values, optionally behind the resource header that the form designer
// writes ($FF, type 10, the root class name in upper case, flags $1030 and the
// stream's size). All numbers are little-endian.
//
// Reading checks every stated length against the bytes that are left and
// every nesting against MaxFormNesting, and raises TFormFileError (with the
// byte offset) at the first fault. Bytes after the root object are ignored.

#include <string>
#include <string_view>

#include "engine/analyses/FormFile.h"

// The bytes begin like a resource-form file (the resource header or "TPF0").
bool IsResourceForm(std::string_view bytes);

TFormObject ReadFormBinary(std::string_view bytes);

// The resource form of `root`, behind the resource header when `withHeader`.
// Kinds the text form cannot tell apart are written one way (see the writer),
// so a form gives the same bytes whichever form it was read from. Raises
// TFormFileError naming the object and property for what the resource form
// cannot hold: Null in a list, an empty property or set-element name, a name
// or identifier longer than 255 bytes.
std::string WriteFormBinary(const TFormObject& root, bool withHeader = true);
