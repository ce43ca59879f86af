#pragma once
#include <QtGlobal>

// Memory for the lines and rows of long lists, in blocks of one size, each asked to be
// one large page. A fill of a million records writes a few hundred megabytes of fresh
// memory: on small pages the system faults in and zeroes every four kilobytes on its
// own, on large pages one in 512 times as often.
namespace LargeBlocks {
inline constexpr qsizetype size = qsizetype(1) << 21;

// A block of `size` bytes aligned to `size`, given back with std::free.
// Throws std::bad_alloc.
char *take();
} // namespace LargeBlocks
