#include "views/UsesDiagram.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/Utilities.h"
#include "engine/analyses/UsesScanner.h"
#include "engine/scanner/FolderCache.h"

namespace {

struct TUsesNode {
    TUsesRow Row;
    std::string ScanName;  // as the uses clause gives it, for the scanner
    bool PointsElsewhere = false;
    std::vector<std::size_t> Children;
};

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsPascalFileName(const std::string& name) {
    const std::string extension = LowerCase(std::filesystem::path(name).extension().string());
    return extension == ".pas" || extension == ".pp" || extension == ".p";
}

// A uses entry with a file ("in 'x/Unit2.pas'") as its path; "" for a bare
// name.
std::string EntryPath(const std::string& folder, const std::string& entry) {
    std::string name = Trimmed(entry);
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.find('/') == std::string::npos && !IsPascalFileName(name)) return {};
    const std::filesystem::path path(name);
    std::string full = (path.is_absolute() ? path : std::filesystem::path(folder) / path)
                           .lexically_normal()
                           .string();
    // The scanner gives the file without its extension.
    if (!path.has_extension())
        for (const char* extension : {".pas", ".pp", ".p"})
            if (std::filesystem::exists(full + extension)) return full + extension;
    return full;
}

// The unit a uses entry names: its file's unit name for a file entry.
std::string EntryUnitName(const std::string& entry) {
    std::string name = Trimmed(entry);
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.find('/') == std::string::npos && !IsPascalFileName(name)) return name;
    return std::filesystem::path(name).stem().string();
}

// The uses lists of one unit; empty when its file is not found or unreadable.
TUsesScanner ScanUnit(const std::string& folder, const std::string& name, int levels,
                      TFolderCache& cache) {
    TUsesScanner scanner;
    scanner.Cache = &cache;
    scanner.Path = folder;
    scanner.FileName = Trimmed(name);
    std::replace(scanner.FileName.begin(), scanner.FileName.end(), '\\', '/');
    try {
        scanner.Scan(levels);
    } catch (const std::runtime_error&) {
        scanner.InterFaceUnits.clear();
        scanner.ImplementationUnits.clear();
    }
    return scanner;
}

class TUsesTreeBuilder {
  public:
    TUsesTreeBuilder(const std::string& exclude, bool withImplementation)
        : Exclude(exclude), Levels(withImplementation ? 2 : 1) {}

    std::vector<TUsesRow> Build(const std::string& projectFile) {
        const std::filesystem::path project(projectFile);
        std::string folder = project.parent_path().string();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        Nodes.emplace_back().Row.Name = project.filename().string();
        Nodes[0].ScanName = Nodes[0].Row.Name;
        Nodes[0].Row.Path = projectFile;
        Seen.insert(LowerCase(Nodes[0].Row.Name));
        Folder = folder;
        std::vector<std::size_t> level{0};
        for (int depth = 0; depth < UsesDiagramDeepestLevel && !level.empty(); ++depth) {
            std::vector<std::size_t> next;
            for (std::size_t node : level) {
                if (!Nodes[node].PointsElsewhere) Expand(node, folder, depth + 1);
                next.insert(next.end(), Nodes[node].Children.begin(), Nodes[node].Children.end());
            }
            level = std::move(next);
        }
        std::vector<TUsesRow> rows;
        rows.reserve(Nodes.size());
        AppendInOrder(0, rows);
        Number(rows);
        return rows;
    }

  private:
    // The children are added as the scan lists them: the implementation units
    // from the last to the first, then the interface units likewise, each
    // checked against every row made before it.
    void Expand(std::size_t node, const std::string& folder, int childLevel) {
        const TUsesScanner scanner = ScanUnit(folder, Nodes[node].ScanName, Levels, Folders);
        // The file read is the unit's file, also for a bare name (the
        // project's row keeps the project file as given).
        if (node != 0 && std::filesystem::is_regular_file(scanner.FileName))
            Nodes[node].Row.Path =
                std::filesystem::absolute(scanner.FileName).lexically_normal().string();
        std::vector<std::size_t> added;
        for (auto it = scanner.ImplementationUnits.rbegin();
             it != scanner.ImplementationUnits.rend(); ++it)
            Add(*it, true, childLevel, added);
        for (auto it = scanner.InterFaceUnits.rbegin(); it != scanner.InterFaceUnits.rend(); ++it)
            Add(*it, false, childLevel, added);
        Nodes[node].Children.assign(added.rbegin(), added.rend());
    }

    // A unit is known by its unit name, so that the same unit named by a
    // file in one place and bare in another is expanded once.
    void Add(const std::string& name, bool italic, int level, std::vector<std::size_t>& added) {
        const std::string unit = EntryUnitName(name);
        const std::string key = LowerCase(unit);
        if (Exclude.find(" " + key + " ") != std::string::npos) return;
        TUsesNode& node = Nodes.emplace_back();
        node.ScanName = name;
        node.Row.Level = level;
        node.Row.Name = unit;
        node.Row.Path = EntryPath(Folder, name);
        node.Row.Italic = italic;
        node.PointsElsewhere = !Seen.insert(key).second;
        added.push_back(Nodes.size() - 1);
    }

    void AppendInOrder(std::size_t root, std::vector<TUsesRow>& rows) {
        std::vector<std::size_t> stack{root};
        while (!stack.empty()) {
            const std::size_t node = stack.back();
            stack.pop_back();
            rows.push_back(Nodes[node].Row);
            Pointing.push_back(Nodes[node].PointsElsewhere);
            const auto& children = Nodes[node].Children;
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }

    // The row a unit is expanded in is the first of its name; rows pointed to
    // are numbered from the top.
    void Number(std::vector<TUsesRow>& rows) {
        std::unordered_map<std::string, std::size_t> expandedAt;
        for (std::size_t index = 0; index < rows.size(); ++index)
            if (!Pointing[index]) expandedAt.emplace(LowerCase(Trimmed(rows[index].Name)), index);
        std::vector<std::size_t> targetOf(rows.size(), rows.size());
        std::vector<bool> pointedTo(rows.size(), false);
        for (std::size_t index = 0; index < rows.size(); ++index) {
            if (!Pointing[index]) continue;
            const auto found = expandedAt.find(LowerCase(Trimmed(rows[index].Name)));
            if (found == expandedAt.end()) continue;
            targetOf[index] = found->second;
            pointedTo[found->second] = true;
        }
        int next = 1;
        for (std::size_t index = 0; index < rows.size(); ++index)
            if (pointedTo[index]) rows[index].Number = next++;
        for (std::size_t index = 0; index < rows.size(); ++index) {
            if (targetOf[index] >= rows.size()) continue;
            rows[index].Target = rows[targetOf[index]].Number;
            // A row that only points to its unit names the same file.
            if (rows[index].Path.empty()) rows[index].Path = rows[targetOf[index]].Path;
        }
    }

    const std::string& Exclude;
    const int Levels;
    std::vector<TUsesNode> Nodes;
    std::vector<bool> Pointing;
    std::unordered_set<std::string> Seen;
    std::string Folder;  // the project file's, with a trailing "/"
    // One listing per folder for the whole diagram: a project's units are
    // looked up in the same few folders thousands of times.
    TFolderCache Folders;
};

}  // namespace

bool TUsesDiagram::Build(const std::string& projectFile, bool withImplementation) {
    if (Scanned && projectFile == LastFile && withImplementation == LastFlag) return false;
    Scanned = true;
    LastFile = projectFile;
    LastFlag = withImplementation;
    RowList.clear();
    if (projectFile.empty()) return true;
    RowList = TUsesTreeBuilder(ExcludeUnits, withImplementation).Build(projectFile);
    return true;
}

std::string TUsesDiagram::RowText(const TUsesRow& row) {
    std::string text(static_cast<std::size_t>(std::clamp(3 * row.Level, 0, 32)), ' ');
    text.append(row.Name);
    if (row.Italic) text.push_back('*');
    if (row.Target != 0) text.append(1, '<').append(std::to_string(row.Target));
    return text;
}

void LayoutUsesColumns(const std::vector<TUsesRow>& rows, std::vector<TUsesBandLayout>& bands) {
    constexpr int kColumns = TUsesBandLayout::Columns;
    // For each column c, the level of the nearest following row of level c
    // or less (0 when none follows, which no column equals), kept while
    // walking up from the bottom.
    int nextAtMost[kColumns + 1] = {};
    for (std::size_t index = rows.size(); index-- > 0;) {
        const int level = rows[index].Level;
        TUsesBandLayout& band = bands[index];
        for (int column = 1; column <= kColumns; ++column) {
            if (column > level) continue;
            band.ColumnLeft[column - 1] = (column - 1) * TUsesBandLayout::LevelStep + 10;
            const int ownEnd = column == level ? band.ConnectorTop : 0;
            if (nextAtMost[column] == column)
                band.ColumnHeight[column - 1] = TUsesBandLayout::BandHeight;
            else
                band.ColumnHeight[column - 1] = ownEnd;
        }
        for (int column = std::max(level, 1); column <= kColumns; ++column)
            nextAtMost[column] = level;
    }
}
