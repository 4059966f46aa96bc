#pragma once
// The large buffers of a parse (the source text, the first-pass text, the line
// views of the second pass) are filled once from front to back, and each
// first touch of one of their small pages costs the process a fault. Over a
// buffer of several megabytes the system's large pages take a few hundred
// faults fewer per megabyte, and a large unit formats markedly faster.

#include <cstddef>

// Asks for large pages over the part of [data, data + bytes) that whole large
// pages cover, before the buffer is first written. A small buffer, a system
// without large pages or a refusal leaves everything as it was: it is a hint.
void PreferLargePages(const void* data, std::size_t bytes);
