#pragma once
// Names of the files an instrumented run leaves beside the program and the
// project, and the clean-up of the numbered result files.

#include <string>

// The result files are this name, a dot and their number from 1 on.
inline constexpr char kProfileFile[] = "__p_.qv";
// The branch-name file: one 98-byte record per branch.
inline constexpr char kBranchNameFile[] = "__n_.qv";

// `folder` joined with "__p_.qv." and `number` in decimal.
std::string ProfileFileName(const std::string& folder, int number);

// Deletes the result files 1, 2, ... in `folder` up to the first missing
// number; files after a gap stay.
void DeleteProfileFiles(const std::string& folder);
