#pragma once

#include <QtGlobal>

// The most memory the heap held at once while it is watched, counted allocation by allocation
// (never sampled, so no peak slips between two looks however busy the machine is). It counts
// every thread's allocations; the watcher keeps the other threads quiet. heapPeak.cpp must be a
// source of the executable itself: under AddressSanitizer it installs the sanitizer's allocation
// hook, otherwise it replaces malloc and its kin for the whole process.
class HeapPeak
{
public:
    // Starts watching from what the heap holds now.
    HeapPeak();
    ~HeapPeak();
    HeapPeak(const HeapPeak &) = delete;
    HeapPeak &operator=(const HeapPeak &) = delete;

    // The most the heap held at once above the start, so far.
    qint64 bytes() const;

private:
    qint64 m_start;
};
