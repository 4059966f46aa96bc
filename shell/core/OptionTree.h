#pragma once
// The options dialog's tree of layout options as plain data: the 48 nodes in
// their fixed order (group headers, radio groups, check nodes and the
// empty-line counter), their link to the engine's options, and what a click
// does. The dialog shows these states; this file decides them.
//
// Radio groups: node 0 heads the style nodes 1-6 (`Format_Style`), node 39 the
// keyword-case nodes 40-43 (`Pascal_word_style`), node 44 the begin-end nodes
// 45-47 (`BeginEnd_Style`). Node 17 shows `Keep_EmptyLines` as the last
// character of its text and has no check state of its own.

#include <array>
#include <string>

#include "engine/EngineOptions.h"

enum class TOptionNodeKind { Group, RadioGroup, Radio, Check, Counter };

struct TOptionNode {
    TOptionNodeKind Kind;
    bool TEngineOptions::*Flag;  // the option of a check node; null otherwise
};

inline constexpr int kOptionNodeCount = 48;
inline constexpr int kEmptyLinesNode = 17;
inline constexpr int kMaxEmptyLines = 6;

using TOptionStates = std::array<bool, kOptionNodeCount>;

// The nodes by index.
const std::array<TOptionNode, kOptionNodeCount>& OptionNodes();

// The radio group header of `index` (0, 39 or 44), -1 outside a radio group.
int RadioGroupOf(int index);

// The check states that show `options`.
TOptionStates StatesFromOptions(const TEngineOptions& options);
// Reads the check states back into `options`; a radio group without a checked
// node gives Pascal style, first letter upper case and begin-end unchanged.
void ApplyStates(const TOptionStates& states, TEngineOptions& options);

// A click (or key) on node `index`: a radio node becomes the only checked node
// of its group (clicking a checked one keeps it checked), a check node
// toggles; headers and the counter node do nothing.
void ClickOptionNode(TOptionStates& states, int index);

// The "Inprise Style" preset: exactly its nodes checked.
TOptionStates InpriseStyleStates();

// The counter node's text: `text` with its last character replaced by `count`.
std::string WithEmptyLineCount(const std::string& text, int count);
