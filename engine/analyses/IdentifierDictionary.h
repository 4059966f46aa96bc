#pragma once
// The process-wide identifier dictionary and its file "Symbols.txt": one
// spelling per line, CR LF, no header, in key order. The shell loads it at
// start and saves it at exit; the dictionary dialogs change IdentifierTree in
// place in between, so changes reach the file only at exit.

#include <string>

#include "engine/analyses/TernaryTree.h"

// The dictionary that IdentifierDictionary points at unless a test or a
// benchmark attaches its own.
extern TTernaryTree IdentifierTree;

// Empties IdentifierTree, fills it from "Symbols.txt" in `folder` (with a
// trailing "/") and attaches it as IdentifierDictionary. Every line becomes an
// entry keyed by its lower-case form; a later line wins over an earlier one
// with the same key. A missing file leaves the dictionary empty.
void LoadIdentifierDictionary(const std::string& folder);

// Writes every spelling of IdentifierTree, in key order, to "Symbols.txt" in
// `folder`, whole or not at all. Returns an empty text on success, else the
// reason; it never throws, so a failure cannot stop the rest of the shutdown.
std::string SaveIdentifierDictionary(const std::string& folder);
