#pragma once
// A list whose elements never move once added (references stay valid while it
// grows), held in chunks that are allocated only as it grows: unlike
// std::deque it allocates nothing while empty, which matters for the many
// scopes of a parse that declare nothing.

#include <bit>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// The chunks double in size (2, 4, 8, ... elements): the many short lists (a
// routine heading's one or two parameters) take room for two, and a long list
// still needs only a few allocations.
template <typename T>
class TStableList {
  public:
    std::size_t size() const { return Size; }
    bool empty() const { return Size == 0; }
    T& operator[](std::size_t index) {
        const auto [chunk, offset] = Place(index);
        return Chunks[chunk][offset];
    }
    const T& operator[](std::size_t index) const {
        const auto [chunk, offset] = Place(index);
        return Chunks[chunk][offset];
    }
    // A default element appended to the list.
    T& emplace_back() {
        const auto [chunk, offset] = Place(Size);
        if (offset == 0) Chunks.push_back(std::make_unique<T[]>(kFirstChunk << chunk));
        ++Size;
        return Chunks[chunk][offset];
    }
    void clear() {
        Chunks.clear();
        Size = 0;
    }

  private:
    static constexpr std::size_t kFirstChunk = 2;

    // The chunk of `index` and its place in it. Chunk c holds kFirstChunk << c
    // elements and starts at kFirstChunk * (2^c - 1).
    static std::pair<std::size_t, std::size_t> Place(std::size_t index) {
        const std::size_t chunk = std::bit_width(index / kFirstChunk + 1) - 1;
        return {chunk, index - kFirstChunk * ((std::size_t{1} << chunk) - 1)};
    }

    std::vector<std::unique_ptr<T[]>> Chunks;
    std::size_t Size = 0;
};
