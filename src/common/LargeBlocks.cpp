#include "common/LargeBlocks.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace LargeBlocks {
namespace {
constexpr size_t mostKept = 128;

struct Spare {
    std::mutex lock;
    std::vector<char *> blocks;
};

// Never destroyed: a list may be dropped after the statics are gone.
Spare &spare()
{
    static Spare *const kept = [] {
        auto *s = new Spare;
        s->blocks.reserve(mostKept);
        return s;
    }();
    return *kept;
}
} // namespace

char *take()
{
    {
        Spare &s = spare();
        const std::lock_guard<std::mutex> held(s.lock);
        if (!s.blocks.empty()) {
            char *block = s.blocks.back();
            s.blocks.pop_back();
            return block;
        }
    }
    void *block = std::aligned_alloc(size_t(size), size_t(size));
    if (!block)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: without large pages the block works the same, a little slower.
    ::madvise(block, size_t(size), MADV_HUGEPAGE);
#endif
    return static_cast<char *>(block);
}

void giveBack(char *block) noexcept
{
    if (!block)
        return;
    Spare &s = spare();
    {
        const std::lock_guard<std::mutex> held(s.lock);
        if (s.blocks.size() < mostKept) {
#ifdef MADV_FREE
            // The pages stay until the system wants them; written again before that,
            // they cost nothing. Done before the block can be taken again.
            ::madvise(block, size_t(size), MADV_FREE);
#endif
            s.blocks.push_back(block);
            return;
        }
    }
    std::free(block);
}

qsizetype spareBytes()
{
    Spare &s = spare();
    const std::lock_guard<std::mutex> held(s.lock);
    return qsizetype(s.blocks.size()) * size;
}
} // namespace LargeBlocks
