#pragma once
// The program's name and version as the windows and the maker's pages show them.

inline constexpr char kProgramTitle[] = "Brindlewick";
inline constexpr char kProgramVersion[] = "2.99.20";
// The text of the about box's build-stamp label.
inline constexpr char kBuildStamp[] = "Compiled 5/6/2003";
