// SPDX-License-Identifier: GPL-3.0-or-later
// largeblocks.cpp — large heap blocks in transparent huge pages.
//
// The editing component keeps a document's text and its styles in two buffers of the file's
// size, which it clears as soon as it has them. For a file of 100 MB that is 50,000 page faults
// of 4 KB each, more CPU than reading the file. The global allocation function is replaced so
// that a block of several megabytes starts on a 2 MB boundary and is marked for huge pages
// before anything touches it: the kernel then maps it 2 MB at a time. Smaller blocks, and
// every release, go to malloc and free as before, so blocks of either kind free the same way.
#if !defined(__SANITIZE_ADDRESS__)

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

constexpr std::size_t hugePage = std::size_t(2) << 20;
constexpr std::size_t largeBlock = std::size_t(8) << 20;

void *hugePageBlock(std::size_t n)
{
    const std::size_t rounded = (n + hugePage - 1) & ~(hugePage - 1);
    void *p = std::aligned_alloc(hugePage, rounded);
    if (p)
        madvise(p, rounded, MADV_HUGEPAGE);  // only advice: without it the block still works
    return p;
}

} // namespace

void *operator new(std::size_t n)
{
    if (n >= largeBlock)
        if (void *p = hugePageBlock(n))
            return p;
    for (;;) {
        if (void *p = std::malloc(n ? n : 1))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

#endif
