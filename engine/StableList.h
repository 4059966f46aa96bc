#pragma once
// A list whose elements never move once added (references stay valid while it
// grows), held in chunks that are allocated only as it grows: unlike
// std::deque it allocates nothing while empty, which matters for the many
// scopes of a parse that declare nothing.

#include <bit>
#include <cstddef>
#include <memory>
#include <utility>

// The chunks double in size (2, 4, 8, ... elements): the many short lists (a
// routine heading's one or two parameters) take room for two, and a long list
// still needs only a few allocations. The first chunk is held in the list
// itself, so a short list costs one allocation; the table of the later
// chunks grows by one entry per chunk (a few dozen at most).
template <typename T>
class TStableList {
  public:
    std::size_t size() const { return Size; }
    bool empty() const { return Size == 0; }
    T& operator[](std::size_t index) { return Element(index); }
    const T& operator[](std::size_t index) const { return Element(index); }
    // A default element appended to the list.
    T& emplace_back() {
        const auto [chunk, offset] = Place(Size);
        if (offset == 0) AddChunk(chunk);
        ++Size;
        return Chunk(chunk)[offset];
    }
    void clear() {
        First.reset();
        Later.reset();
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

    T* Chunk(std::size_t chunk) const { return chunk == 0 ? First.get() : Later[chunk - 1].get(); }
    T& Element(std::size_t index) const {
        const auto [chunk, offset] = Place(index);
        return Chunk(chunk)[offset];
    }
    void AddChunk(std::size_t chunk) {
        auto elements = std::make_unique<T[]>(kFirstChunk << chunk);
        if (chunk == 0) {
            First = std::move(elements);
            return;
        }
        auto later = std::make_unique<std::unique_ptr<T[]>[]>(chunk);
        for (std::size_t each = 0; each + 1 < chunk; ++each)
            later[each] = std::move(Later[each]);
        later[chunk - 1] = std::move(elements);
        Later = std::move(later);
    }

    std::unique_ptr<T[]> First;
    std::unique_ptr<std::unique_ptr<T[]>[]> Later;  // chunks 1, 2, ...
    std::size_t Size = 0;
};
