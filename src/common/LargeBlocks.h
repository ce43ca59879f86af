#pragma once
#include <QtGlobal>

// Memory for the lines and rows of long lists, in blocks of one size: one large page
// where the system offers them.
//
// A block given back is kept for the next fill, up to a quarter of a gibibyte, and
// the system is told it may take the block's pages when it needs memory. A list
// refilled often (the live search at every keystroke, a summary reopened) then writes
// into pages it already has, where a freed block would have gone back to the system
// at once and come back as fresh pages, each faulted in and zeroed on first write.
// That was most of what a fill of a million records cost beyond its walk.
namespace LargeBlocks {
inline constexpr qsizetype size = qsizetype(1) << 21;

// A block of `size` bytes aligned to `size`; its bytes are whatever they were.
// Throws std::bad_alloc.
char *take();
// A block take() gave; null does nothing.
void giveBack(char *block) noexcept;
// The bytes kept for later fills (memory figures).
qsizetype spareBytes();
} // namespace LargeBlocks
