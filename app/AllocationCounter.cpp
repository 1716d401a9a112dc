// Counts the executable's heap allocations for the run report (allocations per
// frame). Replacing the global operator new here affects this program only:
// the tests and benchmarks link the game without this file.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/app/FrameTimings.h"

namespace {
std::atomic<int64_t> gCount{0};

int64_t count() {
    return gCount.load(std::memory_order_relaxed);
}

void* counted(std::size_t n) {
    gCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}

const bool kInstalled = [] {
    FrameTimings::allocationCount = &count;
    return true;
}();
}  // namespace

// GCC inlines the replaced delete into static initialisers and then sees malloc'd
// memory freed by "delete"; that pairing is what is meant here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
