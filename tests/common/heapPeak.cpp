/*
 * Tracks the highest heap total reached while at least one HeapPeak is alive. Under
 * AddressSanitizer the total comes from the sanitizer, and an allocation hook raises the peak.
 * Otherwise this file replaces malloc, free and their kin, forwards each call to glibc's internal
 * allocator, and keeps a running total of usable block sizes. Each HeapPeak resets the shared peak
 * to the current total and counts itself a watcher, and bytes() reports the peak above that start.
 */
#include "heapPeak.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define BRINDLOW_HEAP_HOOKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRINDLOW_HEAP_HOOKED 1
#endif
#endif

namespace {

std::atomic<int> watchers { 0 };
std::atomic<qint64> peak { 0 };

void raisePeak(qint64 now)
{
    qint64 seen = peak.load(std::memory_order_relaxed);
    // Loops until the stored peak is at least `now`; a failed exchange reloads `seen`, so a larger
    // value stored by another thread ends the loop.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) { }
}

} // namespace

#ifdef BRINDLOW_HEAP_HOOKED

// The sanitizer counts what the heap holds; its hook runs after every allocation.
extern "C" {
size_t __sanitizer_get_current_allocated_bytes();
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                              void (*)(const volatile void *));
}

namespace {

qint64 heldNow()
{
    return qint64(__sanitizer_get_current_allocated_bytes());
}

void allocated(const volatile void *, size_t)
{
    if (watchers.load(std::memory_order_relaxed) > 0)
        raisePeak(heldNow());
}

void freed(const volatile void *) { }

void hookOnce()
{
    // The static initializer installs the hooks only on the first call; a zero result means the
    // sanitizer refused them.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(allocated, freed) != 0;
    if (!hooked)
        qFatal("HeapPeak: the sanitizer has no room for another allocation hook");
}

} // namespace

#else

// glibc's own allocator under the public names, which every library's calls reach first.
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
void *__libc_memalign(size_t, size_t);
size_t malloc_usable_size(void *);
}

namespace {

std::atomic<qint64> held { 0 };

qint64 heldNow()
{
    return held.load(std::memory_order_relaxed);
}

void *counted(void *block)
{
    if (block) {
        // Counts the usable size, which can exceed the requested size, and adds it again to
        // fetch_add's old value to get the new total.
        const qint64 now = held.fetch_add(qint64(malloc_usable_size(block)), std::memory_order_relaxed)
            + qint64(malloc_usable_size(block));
        if (watchers.load(std::memory_order_relaxed) > 0)
            raisePeak(now);
    }
    return block;
}

void uncounted(void *block)
{
    if (block)
        held.fetch_sub(qint64(malloc_usable_size(block)), std::memory_order_relaxed);
}

void hookOnce() { }

} // namespace

extern "C" {

void *malloc(size_t size)
{
    return counted(__libc_malloc(size));
}

void *calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size));
}

void free(void *block)
{
    uncounted(block);
    __libc_free(block);
}

void *realloc(void *block, size_t size)
{
    const qint64 before = block ? qint64(malloc_usable_size(block)) : 0;
    void *moved = __libc_realloc(block, size);
    // A failed realloc with a nonzero size leaves the old block in place, so the total stays as it
    // was; otherwise the old size leaves the total and the new block, if any, enters it.
    if (moved || size == 0) {
        held.fetch_sub(before, std::memory_order_relaxed);
        counted(moved);
    }
    return moved;
}

void *memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **result, size_t alignment, size_t size)
{
    void *block = memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *result = block;
    return 0;
}

void *valloc(size_t size)
{
    return memalign(4096, size);
}

void *pvalloc(size_t size)
{
    // Rounds the size up to whole 4096-byte pages; for example, 5000 becomes 8192.
    return memalign(4096, (size + 4095) & ~size_t(4095));
}

} // extern "C"

#endif

HeapPeak::HeapPeak()
{
    hookOnce();
    m_start = heldNow();
    // The peak is shared, so a second watcher resets the first one's peak as well.
    peak.store(m_start, std::memory_order_relaxed);
    watchers.fetch_add(1, std::memory_order_relaxed);
}

HeapPeak::~HeapPeak()
{
    watchers.fetch_sub(1, std::memory_order_relaxed);
}

qint64 HeapPeak::bytes() const
{
    // Clamped at zero because a later watcher can reset the shared peak below this watcher's
    // start.
    return qMax<qint64>(0, peak.load(std::memory_order_relaxed) - m_start);
}
