#pragma once
// The ".cg" cache file of a project's call graph, beside the project file.
// Layout (all integers 32-bit little-endian signed; a string is its byte count
// followed by its bytes, UTF-8, no terminator):
//   1. count of make dates, then per date: Int32 date, string file name
//   2. count of routines, then per routine: string name
//   3. count of entries, then per entry: string full file name, string caller,
//      string callee, Int32 call count
// Nothing follows part 3. The reader trusts no count: every count and length
// is checked against the bytes left, so a damaged file is refused whole
// before anything is allocated beyond its size.

#include <optional>
#include <string>
#include <string_view>

#include "views/CallGraph.h"

// The project file's name with its extension replaced by ".cg".
std::string CallGraphFileOf(const std::string& projectFile);

// The bytes of the file for `graph`.
std::string EncodeCallGraph(const TCallGraph& graph);

// The graph held in `bytes`; nothing (with `error` set) when they are damaged.
// Strings that are not valid UTF-8 are read as Latin-1.
std::optional<TCallGraph> DecodeCallGraph(std::string_view bytes, std::string& error);

// Writes the file whole (a temporary file, then a rename), so that a failed
// write keeps the old file. Throws std::runtime_error naming the file.
void SaveCallGraph(const std::string& cgFile, const TCallGraph& graph);
