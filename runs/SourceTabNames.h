#pragma once
// The captions of the source viewer's tabs: each file's own name, and where
// two open files share a name, as many of their folders as tell them apart
// ("a/Unit1.pas" and "b/Unit1.pas").

#include <string>
#include <vector>

// One caption per path of `paths`, in their order. Names are compared without
// regard to case, as the viewer compares its files.
std::vector<std::string> DistinctTabNames(const std::vector<std::string>& paths);
