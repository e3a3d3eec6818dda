// Lowers the engine's text limit for the length of one test, so that its refusals are reached
// with documents of a few kilobytes; the limit in force before comes back at the end.
#pragma once

#include "xml/XmlDoc.h"

#include <cstdint>

namespace testing_support {

class XmlLimitGuard {
public:
    explicit XmlLimitGuard(int32_t limit) : m_saved(Access::Limit()) { Access::Limit() = limit; }
    ~XmlLimitGuard() { Access::Limit() = m_saved; }
    XmlLimitGuard(const XmlLimitGuard&) = delete;
    XmlLimitGuard& operator=(const XmlLimitGuard&) = delete;

private:
    struct Access : CXmlDoc {
        static int32_t& Limit() { return s_nMaxTextLength; }
    };
    int32_t m_saved;
};

}  // namespace testing_support
