#pragma once
// The symbol file (".wks"): a unit's block with its whole subtree, so that
// later parses of units that use it resolve its declarations and the UML
// chart can be built from it.
//
// Layout, integers little-endian, no header and no trailer; a block is
//   Kind (1 byte), Name (string), Ancestors (string),
//   IdentCount (2 bytes), per identifier Name, TypeName (strings), Line (4 bytes, signed),
//   ChildCount (2 bytes), per child a block in this layout;
// a string is a 2-byte length followed by that many bytes. Level, FileName
// and Link are not stored.
//
// Failures never throw: they are shown through the engine's message sink and
// answered false. A tree that does not fit the 16-bit counts and lengths is
// not written at all (an old file stays as it was); a damaged file (cut
// short, a count beyond its data, an unknown kind, bytes after the root) is
// read up to the damage and no further.

#include <cstddef>
#include <string>

#include "engine/symbols/SymbolBlock.h"

// The largest count or string length the file holds (two bytes each).
constexpr std::size_t kSymbolFileLimit = 65535;

// Blocks deeper than this in a file count as damage (Pascal scopes never nest
// so deep; the limit keeps a crafted file from exhausting the stack).
constexpr int kMaxSymbolFileDepth = 1000;

// The bytes of `root` and its subtree; false when a count or a length is
// above 65535.
bool EncodeSymbolTree(const TSymbolBlock& root, std::string& bytes);

// Writes the file whole (a temporary file in its folder, then a rename).
bool WriteSymbolFile(const TSymbolBlock& root, const std::string& fileName);

// Puts the encoded tree `bytes` into `fileName` as WriteSymbolFile does, but
// throws std::runtime_error naming the file when it cannot be written.
void PutSymbolFileBytes(const std::string& fileName, const std::string& bytes);

// The symbol file of the unit whose source is `unitSource`: the one beside
// the source, or, when there is none, the one that a parse into the results
// folder left there; empty when neither exists (each is asked for once).
std::string SymbolFileOf(const std::string& unitSource);

// Fills `root` from the file: its kind, name and ancestors, its identifiers
// replaced, one new child per stored child appended after the present ones.
bool ReadSymbolFile(TSymbolBlock& root, const std::string& fileName);
