#include "common/LargeBlocks.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

char *LargeBlocks::take()
{
    void *block = std::aligned_alloc(size_t(size), size_t(size));
    if (!block)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: without large pages the block works the same, a little slower.
    ::madvise(block, size_t(size), MADV_HUGEPAGE);
#endif
    return static_cast<char *>(block);
}
