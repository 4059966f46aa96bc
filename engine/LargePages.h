#pragma once
// The large buffers of a parse (the source text, the first-pass text, the line
// views of the second pass) are filled once from front to back, and each
// first touch of one of their small pages costs the process a fault. Over a
// buffer of several megabytes the system's large pages take a few hundred
// faults fewer per megabyte, and a large unit formats markedly faster.

#include <cstddef>

// A source of this size or more is parsed with its heap in large pages
// (THeapInLargePages) and gives its memory back as it is read
// (ReleaseLargePages). Below it the heap stays in small pages: a large page
// counts whole once any of it is written, which costs a smaller unit more
// memory beside its size than it saves time.
inline constexpr std::size_t kLeastLargePagesSource = 2 * 1024 * 1024;

// Asks for large pages over the part of [data, data + bytes) that whole large
// pages cover, before the buffer is first written. A small buffer, a system
// without large pages or a refusal leaves everything as it was: it is a hint.
void PreferLargePages(const void* data, std::size_t bytes);

// Gives the memory of the whole large pages inside [data, data + bytes) back
// to the system, for a buffer whose content there is never read again: read
// anyway, it would read as zeros. Only whole large pages go: the system's
// collector fills a large page that is partly given back up again, with
// zeros where it was given back, and those would stay in memory behind the
// part a later call gives back. Returns how far from `data` the memory is
// given back (the bytes before the first large page included), where the
// next call starts; 0 when no large page lies whole inside. Elsewhere than on
// Linux it gives nothing back and returns 0.
std::size_t ReleaseLargePages(const void* data, std::size_t bytes);

// Gives the heap's free memory back to the system when there is enough of it
// to matter: after a large parse the heap holds hundreds of megabytes that
// the C library would keep for the process's whole life. A heap with little
// free memory is left as it is, so that a small request costs nothing more.
void ReturnFreeHeapMemory();

// The many small records a parse of a large unit keeps (identifiers, symbol
// blocks, routine records) come from the heap, which grows in small steps and
// faults in each small page on first touch. While this object lives, the
// process's main heap grows in one step of `expectedBytes` hinted for large
// pages (and in steps as large after that), and the large buffers come from
// it as well; on its end the heap grows in its usual steps again. Below a few
// megabytes, outside the program's main thread, or where the C library or the
// system cannot do it, it does nothing: it is a hint.
class THeapInLargePages {
  public:
    explicit THeapInLargePages(std::size_t expectedBytes);
    ~THeapInLargePages();
    THeapInLargePages(const THeapInLargePages&) = delete;
    THeapInLargePages& operator=(const THeapInLargePages&) = delete;

  private:
    bool Growing = false;
    // The heap's step hinted for large pages.
    void* Grown = nullptr;
    std::size_t GrownBytes = 0;
};
