#pragma once
// Counts every allocation of the process by replacing the global operator new
// (include from one source file of a benchmark binary). gAllocs() reads the count.
// While gTraceAllocs() is set, every allocation also writes its call stack to stderr (raw
// addresses with module offsets, for addr2line): that is how a stray allocation is found.
#include <execinfo.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long>& allocationCounter() {
    static std::atomic<long> count{0};
    return count;
}
inline long gAllocs() {
    return allocationCounter().load(std::memory_order_relaxed);
}
inline std::atomic<bool>& gTraceAllocs() {
    static std::atomic<bool> on{false};
    return on;
}
// Call once before tracing: the first backtrace() loads the unwinder, which allocates.
inline void warmAllocationTrace() {
    void* frames[4];
    backtrace(frames, 4);
}
inline void traceAllocation(std::size_t n) {
    thread_local bool inside = false;
    if (inside || !gTraceAllocs().load(std::memory_order_relaxed)) return;
    inside = true;
    char line[64];
    const int len = snprintf(line, sizeof line, "--- alloc %zu bytes\n", n);
    if (write(2, line, static_cast<size_t>(len)) < 0) {
    }
    void* frames[40];
    backtrace_symbols_fd(frames, backtrace(frames, 40), 2);
    inside = false;
}

// GCC inlines the replaced delete into its own static initialisers and then sees
// malloc'd memory freed by "delete"; that pairing is what we intend here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    allocationCounter().fetch_add(1, std::memory_order_relaxed);
    traceAllocation(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    allocationCounter().fetch_add(1, std::memory_order_relaxed);
    traceAllocation(n);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
