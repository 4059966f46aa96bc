/*
 * Writes the profile tree as text or CSV. Walk visits the nodes in pre-order and passes each
 * node's depth, so every parent comes before its children. Both formats print the time through
 * TimeText.
 */
#include "runs/ProfileExport.h"

#include <functional>

namespace {

// A negative time prints as "n/a".
std::string TimeText(std::int64_t time) {
    return time < 0 ? "n/a" : std::to_string(time);
}

void Walk(const TProfileNode& node, int level,
          const std::function<void(const TProfileNode&, int)>& visit) {
    visit(node, level);
    for (const TProfileNode& child : node.Children)
        Walk(child, level + 1, visit);
}

}  // namespace

std::string ProfileTreeText(const TProfileTree& tree) {
    std::string text;
    Walk(tree.Root, 0, [&](const TProfileNode& node, int level) {
        text += std::string(2 * level, ' ') + node.Text + ' ' + TimeText(node.Time) + '\n';
    });
    return text;
}

std::string CsvField(const std::string& field, char separator) {
    // A field with no separator, quote or line end is written unchanged.
    if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (char c : field)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

std::string ProfileTreeCsv(const TProfileTree& tree, char separator) {
    std::string text;
    Walk(tree.Root, 0, [&](const TProfileNode& node, int level) {
        // Example with ',': a level-1 node "Main" with time 40 gives ",Main,,40". The leading
        // separators place the text in its column, and the padding moves the time to the fourth.
        text += std::string(level, separator) + CsvField(node.Text, separator) + separator;
        if (level < 2) text += std::string(2 - level, separator);
        text += TimeText(node.Time) + '\n';
    });
    return text;
}

char CsvSeparator(const QLocale& locale) {
    // With a decimal comma, ';' keeps numbers like "1,5" in one field.
    return locale.decimalPoint() == QStringLiteral(",") ? ';' : ',';
}
