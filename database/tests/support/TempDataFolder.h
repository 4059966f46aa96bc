#pragma once
// A fresh, empty data folder per test, removed with everything in it at the
// end: the engine tests' temporary folder, named the way the data module takes
// its folder (without a trailing "/"). WriteTextFile and ReadTextFile come with it.

#include <string>

#include "engine/tests/support/EngineTestKit.h"

class TTempDataFolder {
  public:
    const std::string& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return Folder / name; }

  private:
    TTempFolder Folder;
    std::string path_ = Folder.Path().substr(0, Folder.Path().size() - 1);
};
