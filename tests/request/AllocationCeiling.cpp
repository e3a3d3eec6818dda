// The ceiling replaces the global operator new of this test program (plain malloc and free
// beneath, which the library's array and nothrow forms call through); not under
// AddressSanitizer, whose own operator new must stay paired with its operator delete.
#include "AllocationCeiling.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_ceiling{0};  // 0: no ceiling
std::atomic<std::size_t> g_refused{0};

}  // namespace

#ifndef LUMARQ_TEST_ASAN

void* operator new(std::size_t size) {
    const std::size_t ceiling = g_ceiling.load(std::memory_order_relaxed);
    if (ceiling != 0 && size >= ceiling) {
        g_refused.fetch_add(1, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

#endif

namespace lumarq::test {

AllocationCeiling::AllocationCeiling(std::size_t bytes) {
    g_refused.store(0);
    g_ceiling.store(bytes);
}

AllocationCeiling::~AllocationCeiling() { g_ceiling.store(0); }

std::size_t AllocationCeiling::Refused() const { return g_refused.load(); }

}  // namespace lumarq::test
