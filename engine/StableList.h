#pragma once
// A list whose elements never move once added (references stay valid while it
// grows), held in fixed chunks that are allocated only as it grows: unlike
// std::deque it allocates nothing while empty, which matters for the many
// scopes of a parse that declare nothing.

#include <cstddef>
#include <memory>
#include <vector>

// Eight elements to a chunk: a chunk of identifiers then stays below the size
// that the C library's allocator serves from its per-thread cache, and most
// scopes declare fewer.
template <typename T, std::size_t ChunkSize = 8>
class TStableList {
  public:
    std::size_t size() const { return Size; }
    bool empty() const { return Size == 0; }
    T& operator[](std::size_t index) { return Chunks[index / ChunkSize][index % ChunkSize]; }
    const T& operator[](std::size_t index) const {
        return Chunks[index / ChunkSize][index % ChunkSize];
    }
    // A default element appended to the list.
    T& emplace_back() {
        if (Size % ChunkSize == 0) Chunks.push_back(std::make_unique<T[]>(ChunkSize));
        return (*this)[Size++];
    }
    void clear() {
        Chunks.clear();
        Size = 0;
    }

  private:
    std::vector<std::unique_ptr<T[]>> Chunks;
    std::size_t Size = 0;
};
