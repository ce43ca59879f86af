#include "common/LargeBlocks.h"

#include <cstdlib>
#include <new>

#include <malloc.h>
#include <sys/mman.h>

namespace {
// An aligned block the allocator maps on its own takes twice its size, the half before
// or after it never used; from the heap it takes its size. The allocator moves its
// threshold above a block's mapping only once the first mapped block is given back, so
// a program's first long list would hold twice its blocks. The threshold and the trim
// are set at once where that adjustment leads them.
void keepBlocksOnTheHeap()
{
    static const bool set = [] {
        ::mallopt(M_MMAP_THRESHOLD, int(4 * LargeBlocks::size));
        ::mallopt(M_TRIM_THRESHOLD, int(8 * LargeBlocks::size));
        return true;
    }();
    (void)set;
}
} // namespace

char *LargeBlocks::take()
{
    keepBlocksOnTheHeap();
    void *block = std::aligned_alloc(size_t(size), size_t(size));
    if (!block)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: without large pages the block works the same, a little slower.
    ::madvise(block, size_t(size), MADV_HUGEPAGE);
#endif
    return static_cast<char *>(block);
}
