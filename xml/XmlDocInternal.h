// Helpers shared by the engine's implementation files; not part of the public interface.
#pragma once

#include "xml/XmlDoc.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xmlimpl {

inline bool IsWs(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Sub(start, count): negative start or count count as 0; the count is cut at the
// end of the text.
inline std::u16string Sub(const std::u16string& text, int64_t start, int64_t count) {
    const int64_t n = static_cast<int64_t>(text.size());
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    if (start > n) start = n;
    if (count > n - start) count = n - start;
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

inline void AppendAscii(std::u16string& out, std::string_view s) {
    for (char c : s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

inline void AppendNumber(std::u16string& out, int64_t v) {
    char buf[24];
    int n = 0;
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
        buf[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0) out.push_back(u'-');
    while (n) out.push_back(static_cast<char16_t>(buf[--n]));
}

inline std::u16string FromAscii(std::string_view s) {
    std::u16string out;
    AppendAscii(out, s);
    return out;
}

// CXmlDoc::ScanNode; with full false the token's name is left alone (no names, no error texts).
int32_t ScanNodeImpl(XmlScanState& scan, XmlToken& token, bool full);

// Fills a record that is about to be linked into the tree: its spans and flags, and nothing
// left over from an earlier use of the record (LinkPosition sets the links and the depth).
inline void SetFreshRecord(XmlElementPos& r, int32_t start, int32_t length, int32_t startTagLength,
                           int32_t endTagLength, uint32_t flags = 0) {
    r = XmlElementPos{};
    r.start = start;
    r.length = length;
    r.startTagLength = startTagLength;
    r.endTagLength = endTagLength;
    r.flags = flags;
}

// Appends the escaped form of text (EscapeText without the room rule).
void AppendEscaped(std::u16string& out, std::u16string_view text, uint32_t flags);

// Result of the attribute scan: not found, found a value, found a name written without a value.
enum class AttrFind { None, Value, NoValue };
AttrFind FindAttributeEx(XmlScanState& scan, const std::u16string_view* name, int32_t n);

}  // namespace xmlimpl
