/*
 * Tracks the alignment runs and lets the second pass find and drop them as it moves down the text.
 * Add appends runs, and NoteNewRuns later puts each new run into a min-heap keyed by its last line
 * and into the Next skip array. DropBefore pops the runs that have ended and marks them, so
 * LiveFrom steps over them and shortens the paths it follows. Compact removes the dropped runs
 * when the list is next read by index, renumbers the slots and resets the heap.
 */
#include "engine/symbols/SymbolDefinitionBlocks.h"

#include <algorithm>

void TSymbolDefinitionBlock::AddLine(int line, std::string_view name) {
    if (FirstLine == -1) FirstLine = line;
    LastLine = line;
    LongestName = std::max(LongestName, static_cast<int>(name.size()));
}

void TSymbolDefinitionBlock::ExtendTo(int line) {
    if (FirstLine != -1) LastLine = std::max(LastLine, line);
}

TSymbolDefinitionBlock& TSymbolDefinitionBlockList::Add() {
    TSymbolDefinitionBlock& block =
        *Blocks.emplace_back(std::make_unique<TSymbolDefinitionBlock>());
    block.Slot = Blocks.size() - 1;
    return block;
}

void TSymbolDefinitionBlockList::NoteNewRuns() {
    // The entry one past the last run is the end of the walk and always points to itself.
    Next.resize(Blocks.size() + 1);
    for (; Noted < Blocks.size(); ++Noted) {
        Next[Noted] = Noted;
        // The heap keeps the last line as it was when noted; DropBefore compares it with the run's
        // current end.
        Ends.emplace(Blocks[Noted]->LastLine, Noted);
    }
    Next[Blocks.size()] = Blocks.size();
}

std::size_t TSymbolDefinitionBlockList::LiveFrom(std::size_t slot) {
    std::size_t live = slot;
    while (Next[live] != live)
        live = Next[live];
    // Every dropped run passed on the way points straight to the answer now.
    while (Next[slot] != live)
        slot = std::exchange(Next[slot], live);
    return live;
}

TSymbolDefinitionBlock* TSymbolDefinitionBlockList::FindForLine(int line) {
    NoteNewRuns();
    TSymbolDefinitionBlock* found = nullptr;
    for (std::size_t slot = LiveFrom(0); slot < Blocks.size(); slot = LiveFrom(slot + 1)) {
        TSymbolDefinitionBlock& block = *Blocks[slot];
        if (line < block.FirstLine || line > block.LastLine) break;
        found = &block;
    }
    return found;
}

void TSymbolDefinitionBlockList::DropBefore(int line) {
    NoteNewRuns();
    while (!Ends.empty() && Ends.top().first < line) {
        const auto [last, slot] = Ends.top();
        Ends.pop();
        TSymbolDefinitionBlock& block = *Blocks[slot];
        if (block.Dropped) continue;
        // A run whose end moved since it was noted is noted again.
        if (block.LastLine != last) {
            Ends.emplace(block.LastLine, slot);
            continue;
        }
        block.Dropped = true;
        // A dropped run points to the next slot; LiveFrom then follows the chain to the first live
        // run.
        Next[slot] = slot + 1;
        ++DroppedCount;
    }
}

void TSymbolDefinitionBlockList::EndBefore(TSymbolDefinitionBlock& run, int line) {
    run.LastLine = line - 1;
    // A noted run gets a second heap entry at its new, earlier end, which is popped first and
    // drops it; the older entry then finds it dropped and is skipped.
    if (run.Slot < Noted) Ends.emplace(run.LastLine, run.Slot);
}

void TSymbolDefinitionBlockList::ShiftLines(int delta) {
    if (delta == 0) return;
    // Compact resets Noted, so the next NoteNewRuns enters every run into the heap again with its
    // shifted lines.
    Compact();
    for (const auto& block : Blocks) {
        // Runs that start before `delta` stay where they are.
        if (block->FirstLine < delta) continue;
        block->FirstLine += delta;
        block->LastLine += delta;
    }
}

void TSymbolDefinitionBlockList::Clear() {
    // The room goes too: the runs of a large unit would stay held otherwise.
    decltype(Blocks)().swap(Blocks);
    Compact();
    decltype(Next)().swap(Next);
}

// This is const yet edits the mutable members, which lets the const operator[] compact as well;
// after it, Slot equals the index again.
void TSymbolDefinitionBlockList::Compact() const {
    if (DroppedCount > 0) {
        std::erase_if(Blocks, [](const auto& block) { return block->Dropped; });
        for (std::size_t slot = 0; slot < Blocks.size(); ++slot)
            Blocks[slot]->Slot = slot;
    }
    DroppedCount = 0;
    Ends = {};
    Next.clear();
    Noted = 0;
}

std::size_t TSymbolDefinitionBlockList::Count() const {
    // Dropped runs are not counted even before Compact removes them.
    return Blocks.size() - DroppedCount;
}

TSymbolDefinitionBlock& TSymbolDefinitionBlockList::operator[](std::size_t index) {
    if (DroppedCount > 0) Compact();
    return *Blocks[index];
}

const TSymbolDefinitionBlock& TSymbolDefinitionBlockList::operator[](std::size_t index) const {
    if (DroppedCount > 0) Compact();
    return *Blocks[index];
}
