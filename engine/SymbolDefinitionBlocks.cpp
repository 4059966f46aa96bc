/*
 * Tracks runs of declaration lines, each owned by the list in the order it was made. AddLine and
 * ExtendTo fill a run, and the second pass finds its run with FindForLine and drops passed runs
 * with DropBefore.
 */
#include "SymbolDefinitionBlocks.h"

#include <algorithm>

void TSymbolDefinitionBlock::AddLine(int line, std::string_view name) {
    // A first line of -1 marks a run without a declaration; ExtendTo leaves such a run alone.
    if (FirstLine == -1) FirstLine = line;
    LastLine = line;
    LongestName = std::max(LongestName, static_cast<int>(name.size()));
}

void TSymbolDefinitionBlock::ExtendTo(int line) {
    if (FirstLine != -1) LastLine = std::max(LastLine, line);
}

TSymbolDefinitionBlock& TSymbolDefinitionBlockList::Add() {
    return *Blocks.emplace_back(std::make_unique<TSymbolDefinitionBlock>());
}

TSymbolDefinitionBlock* TSymbolDefinitionBlockList::FindForLine(int line) {
    TSymbolDefinitionBlock* found = nullptr;
    for (const auto& block : Blocks) {
        if (line < block->FirstLine || line > block->LastLine) break;
        found = block.get();
    }
    return found;
}

void TSymbolDefinitionBlockList::DropBefore(int line) {
    // An empty run has LastLine -1, so any line of 0 or more drops it.
    std::erase_if(Blocks, [line](const auto& block) { return block->LastLine < line; });
}

void TSymbolDefinitionBlockList::ShiftLines(int delta) {
    if (delta == 0) return;
    for (const auto& block : Blocks) {
        if (block->FirstLine < delta) continue;
        block->FirstLine += delta;
        block->LastLine += delta;
    }
}
