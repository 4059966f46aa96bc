#pragma once
// The compiler's lines about the runtime unit "_Instr_.pas" that the
// workbench generates: its notes, hints and warnings and its "Compiling" line
// say nothing about the user's code and are not shown. Its errors are: a
// build that fails there must say why.

#include <string_view>

bool IsRuntimeUnitChatter(std::string_view line);
