// A ceiling on single allocations: as a system with little memory refuses one large request
// (the kernel's overcommit check judges one mapping at a time) and grants the small ones.
#pragma once

#include "tests/common/AddressSpaceLimit.h"

#include <cstddef>

namespace lumarq::test {

// While one is in force, every single allocation through operator new of `bytes` or more throws
// std::bad_alloc, and the refusals are counted. Not there under AddressSanitizer (Available()).
class AllocationCeiling {
public:
    explicit AllocationCeiling(std::size_t bytes);
    ~AllocationCeiling();
    AllocationCeiling(const AllocationCeiling&) = delete;
    AllocationCeiling& operator=(const AllocationCeiling&) = delete;

    static constexpr bool Available() { return !testing_support::kAddressSanitizer; }
    // The allocations refused since this ceiling was set.
    std::size_t Refused() const;
};

}  // namespace lumarq::test
