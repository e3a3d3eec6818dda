// A lowered address-space limit, for a child process that is to run out of memory as a full
// machine would: what it maps now and a few MiB more.
#pragma once

#include <cstddef>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define LUMARQ_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMARQ_TEST_ASAN 1
#endif
#endif

namespace testing_support {

// AddressSanitizer maps a large shadow of its own and keeps its own allocator.
#ifdef LUMARQ_TEST_ASAN
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Limits this process's address space to what it maps now and `headroom` bytes more. For a
// fresh child process only (the threadsafe death-test style): the limit cannot be raised again,
// and memory that earlier work freed but kept mapped would count as room.
inline bool LimitAddressSpace(std::size_t headroom) {
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    if (pages == 0) return false;
    const auto cap = static_cast<rlim_t>(pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + headroom);
    const rlimit limit{cap, cap};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace testing_support
