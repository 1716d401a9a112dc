#pragma once
// Counts every allocation of the process by replacing the global operator new
// (include from one source file of a benchmark binary). gAllocs() reads the count.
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

// GCC inlines the replaced delete into its own static initialisers and then sees
// malloc'd memory freed by "delete"; that pairing is what we intend here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    allocationCounter().fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    allocationCounter().fetch_add(1, std::memory_order_relaxed);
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
