#pragma once
// The File > Reopen list: at most five projects above a separator, at most
// nine other files below it, the newest first in each group. Each caption is
// one label character, a blank and the full file name; projects are labelled
// "0" to "4", files "5" to "D" by their place; the separator's caption is "-".
//
// The two groups are kept apart, so the separator is always there and every
// entry goes into its own group, also after Clear(). File names are compared
// in their normalised absolute form and without regard to case; a name that is
// listed already moves to the top of its group and takes the spelling given.

#include <string>
#include <vector>

class TRecentFiles {
  public:
    static constexpr std::size_t MaxProjects = 5;
    static constexpr std::size_t MaxFiles = 9;

    // Puts `fileName` first in its group (a project file among the projects).
    void Update(const std::string& fileName);
    // Reads stored captions in menu order: entries before "-" are projects,
    // after it files; without a separator each entry goes by its extension.
    // Captions too short to hold a name are passed over.
    void Load(const std::vector<std::string>& captions);
    void Clear();

    // The captions in menu order, the separator included.
    std::vector<std::string> Captions() const;
    // The file name of a caption (from its third character).
    static std::string FileNameOf(const std::string& caption);

    const std::vector<std::string>& Projects() const { return Projects_; }
    const std::vector<std::string>& Files() const { return Files_; }

  private:
    std::vector<std::string> Projects_;
    std::vector<std::string> Files_;
};
