#pragma once
// The generated comment block in front of a routine: reading what the user
// wrote into the old block, and writing the new block with the items of
// FunctionCommentOrder.
//
// Lines are handled without the block's indentation: a reader gets the old
// block's lines with their indentation removed, and the writer puts the
// routine's indentation in front of every line it makes. So a block whose
// routine moved to another indentation is read like any other.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/blocks/CommentBlockText.h"
#include "engine/grammar/FunctionDefinitionBlock.h"

// What the user wrote into an old block.
struct TUserBlockTexts {
    std::vector<std::string> History;  // history lines the user wrote or rewrote
    std::string LastChecksum;          // checksum recorded in the last of them
    bool HasPurpose = false;           // the user's purpose text is in Purpose
    std::vector<std::string> Purpose;
    // Parameter descriptions, as "name : description", by parameter position.
    std::vector<std::string> Parameters;
};

// Reads the body of an old block (the lines between its start and end line,
// indentation removed) for `routine`, whose parameter entries the result
// carries with the descriptions found.
TUserBlockTexts ReadUserBlockTexts(const std::vector<std::string>& body,
                                   const TFunctionDefinitionBlock& routine);

// Adds the lines of the block for `routine` to `out`, start and end line
// included, each with the routine's indentation in front. `language` picks
// the labels.
void AddRoutineBlock(TJoinedLines& out, const TFunctionDefinitionBlock& routine,
                     const TUserBlockTexts& user,
                     const std::array<TFunctionCommentOptions, 31>& order, int language);

// `line` without up to `indent` leading blanks.
std::string Unindented(const std::string& line, std::size_t indent);
