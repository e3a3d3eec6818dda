// CXmlDoc: node walk and reading.
#include "xml/XmlDoc.h"

#include "xml/XmlDocInternal.h"

#include <algorithm>

using namespace xmlimpl;

// Scans the text forward from the cursor and pairs each start tag with its record in the tree. A
// mask of 0 accepts every type; otherwise the type's bit must be in the mask. Cursor fields are
// written just before a node is returned, so a result of 0 leaves the cursor where it was.
int32_t CXmlDoc::NextNode(uint32_t mask) {
    const int32_t textLength = static_cast<int32_t>(m_strText.size());
    int32_t p;
    // On a non-element node the walk resumes behind its span. This test comes first because
    // m_nCurrentPos may still hold the element before that node.
    if (m_nCurType > XNODE_ELEMENT) {
        p = m_nCurOffset + m_nCurLength;
    } else if (m_nCurrentPos != 0) {
        p = Rec(m_nCurrentPos).End();
    } else if (m_nParentPos != 0) {
        // With a parent but no current node, the walk starts at the parent's content. A start tag
        // as long as the whole element leaves no content to walk.
        const XmlElementPos& par = Rec(m_nParentPos);
        if (par.startTagLength == par.length) return 0;
        p = par.ContentStart();
    } else {
        p = 0;
    }
    // The offset where the parent's own end tag begins. If that tag has length 0, this is the
    // parent's end, so an end tag found right there also stops the walk.
    const int32_t parentEndTag =
        m_nParentPos ? Rec(m_nParentPos).End() - Rec(m_nParentPos).endTagLength : -1;
    XmlScanState scan(m_strText.c_str(), m_nFlags);
    scan.position = std::clamp(p, 0, textLength);
    // The last element passed at this level, kept locally so that the next start tag can be
    // matched to a sibling record even when masked-out nodes lie between.
    int32_t e = m_nCurrentPos;
    XmlToken token;
    for (;;) {
        const int32_t at = scan.position;
        const int32_t kind = ScanNodeImpl(scan, token, false);
        int32_t type;
        if (kind == XTOK_END_TAG) {
            if (m_nParentPos != 0 && at == parentEndTag) return 0;
            // An end tag anywhere else closes nothing at this level and is reported as a node of
            // its own.
            type = XNODE_END_TAG;
        } else if (kind == XTOK_END_OF_TEXT) {
            return 0;
        } else if (kind == XTOK_MALFORMED) {
            type = XNODE_ERROR;
        } else if (kind == XTOK_START_TAG) {
            // The scanner only sees a tag; the tree says which record it is. With no element
            // passed yet it is the parent's first child, where parent 0 stands for the top level.
            // No record there ends the walk.
            const int32_t next = e ? Rec(e).nextSibling : Rec(m_nParentPos).firstChild;
            if (next == 0) return 0;
            e = next;
            if (mask == 0 || (mask & XNODE_ELEMENT)) {
                m_nCurrentPos = e;
                m_nCurType = XNODE_ELEMENT;
                m_nCurOffset = 0;
                m_nCurLength = 0;
                m_nChildPos = 0;
                return XNODE_ELEMENT;
            }
            // An unwanted element is jumped over as a whole, so its descendants are not mistaken
            // for nodes of this level.
            scan.position = std::clamp(Rec(e).End(), 0, textLength);
            continue;
        } else {
            // The remaining token kinds are used directly as node types, so both sets of constants
            // must keep the same values.
            type = kind;
        }
        if (mask == 0 || (static_cast<uint32_t>(type) & mask)) {
            m_nCurType = type;
            m_nCurOffset = at;
            m_nCurLength = scan.position - at;
            m_nChildPos = 0;
            // For a non-element node this stores the element before it (0 if none), from which the
            // next call continues with nextSibling.
            m_nCurrentPos = e;
            return type;
        }
    }
}

// Moves the cursor down one level: the remembered child becomes current. Without one, the type is
// XNODE_NONE and the next NextNode starts at the beginning of the content. Fails unless the cursor
// is on an element.
bool CXmlDoc::EnterElement() {
    if (m_nCurrentPos == 0 || m_nCurType != XNODE_ELEMENT) return false;
    m_nParentPos = m_nCurrentPos;
    m_nCurrentPos = m_nChildPos;
    m_nChildPos = 0;
    m_nCurOffset = 0;
    m_nCurLength = 0;
    m_nCurType = m_nCurrentPos ? XNODE_ELEMENT : XNODE_NONE;
    return true;
}

// Reverses EnterElement. The current element is remembered as the child before it is overwritten,
// so entering again returns to it; a position on a text or other non-element node is lost.
bool CXmlDoc::LeaveElement() {
    if (m_nParentPos == 0) return false;
    m_nChildPos = m_nCurrentPos;
    m_nCurrentPos = m_nParentPos;
    m_nParentPos = Rec(m_nParentPos).parent;
    m_nCurOffset = 0;
    m_nCurLength = 0;
    m_nCurType = XNODE_ELEMENT;
    return true;
}

// Leaves the name in nameStart to nameEnd, both inclusive, and moves the position behind it. If
// nothing follows the white space, nameEnd is nameStart - 1, which marks an empty span.
bool CXmlDoc::ScanName(XmlScanState& scan) {
    if (!SkipWhitespace(scan.text, scan.position)) {
        scan.nameStart = scan.position;
        scan.nameEnd = scan.position - 1;
        return false;
    }
    // NUL, white space, < > = / ? ! (all below 64, looked up in one word) and the backslash.
    constexpr uint64_t kBelow64 = (1ull << 0) | (1ull << u' ') | (1ull << u'\t') | (1ull << u'\n') | (1ull << u'\r') |
                                  (1ull << u'<') | (1ull << u'>') | (1ull << u'=') | (1ull << u'/') | (1ull << u'?') |
                                  (1ull << u'!');
    // The c < 64 test must come before the shift, since shifting a 64-bit word by 64 or more is
    // undefined.
    auto delimiter = [](char16_t c) { return c < 64 ? ((kBelow64 >> c) & 1) != 0 : c == u'\\'; };
    const int32_t from = scan.position;
    int32_t to = from + 1;
    // A delimiter in first place is taken as a one-character token, such as "=". Otherwise the
    // loop has no length check: it relies on the NUL that ends the text being a delimiter.
    if (!delimiter(scan.text[from]))
        while (!delimiter(scan.text[to])) ++to;
    scan.nameStart = from;
    scan.nameEnd = to - 1;
    scan.position = to;
    return true;
}

std::u16string CXmlDoc::GetTagNameAt(int32_t pos) const {
    // Record 0 has no tag, so names start at record 1.
    if (pos <= 0 || pos >= m_nNextFreePos) return {};
    XmlScanState scan(m_strText.c_str(), m_nFlags);
    scan.position = Rec(pos).start + 1;
    if (!ScanName(scan)) return {};
    return scan.NameText();
}

std::u16string CXmlDoc::GetNodeName() const {
    // A non-zero length means the cursor is on a non-element node; elements keep offset and length
    // at 0.
    if (m_nCurLength != 0) {
        const int32_t o = m_nCurOffset;
        XmlScanState scan(m_strText.c_str(), m_nFlags);
        scan.position = std::min<int32_t>(o + 2, static_cast<int32_t>(m_strText.size()));
        switch (m_nCurType) {
        case XNODE_TEXT:
        case XNODE_WHITESPACE: return u"#text";
        case XNODE_CDATA: return u"#cdata-section";
        case XNODE_COMMENT: return u"#comment";
        case XNODE_PI:
        case XNODE_END_TAG:
            if (!ScanName(scan)) return {};
            return scan.NameText();
        case XNODE_DOCTYPE:
            // The first scan reads the word DOCTYPE itself, the second the name after it.
            if (!ScanName(scan) || !ScanName(scan)) return {};
            return scan.NameText();
        default: return {};
        }
    }
    if (m_nCurrentPos == 0) return {};
    return GetTagNameAt(m_nCurrentPos);
}

std::u16string CXmlDoc::GetNodeText() const {
    return GetContentAt(m_nCurrentPos);
}

std::u16string CXmlDoc::GetContentAt(int32_t pos) const {
    // While the cursor is on a non-element node, m_nCurrentPos names the element before it, so
    // this check must precede the record lookup.
    if (pos == m_nCurrentPos && m_nCurLength != 0) {
        const int64_t o = m_nCurOffset, n = m_nCurLength;
        switch (m_nCurType) {
        // The numbers strip the delimiters: a comment has 4 characters in front and 3 behind, so
        // one of length 8 yields 1 character from offset 4. Only the text case is unescaped.
        case XNODE_COMMENT: return Sub(m_strText, o + 4, n - 7);
        case XNODE_PI: return Sub(m_strText, o + 2, n - 4);
        case XNODE_CDATA: return Sub(m_strText, o + 9, n - 12);
        case XNODE_TEXT: {
            const int64_t size = static_cast<int64_t>(m_strText.size());
            const int64_t from = std::clamp<int64_t>(o, 0, size);
            const int64_t count = std::clamp<int64_t>(n, 0, size - from);
            return UnescapeText(std::u16string_view(m_strText.data() + from, static_cast<size_t>(count)));
        }
        case XNODE_END_TAG: return Sub(m_strText, o + 2, n - 3);
        default: return Sub(m_strText, o, n);
        }
    }
    if (pos < 0 || pos >= m_nNextFreePos) return {};
    const XmlElementPos& r = Rec(pos);
    // An element with child elements gives an empty string, as does one without content.
    if (r.firstChild != 0 || r.startTagLength == r.length) return {};
    const int32_t from = r.ContentStart();
    const int32_t count = r.ContentLength();
    if (count <= 0) return {};
    const int32_t to = from + count;
    const std::u16string_view content(m_strText.data() + from, static_cast<size_t>(count));
    if (content.find(u'<') == std::u16string_view::npos) return UnescapeText(content);

    // Mixed content is joined from its text and CDATA pieces; other tokens are dropped. CDATA is
    // copied as it stands, so an "&lt;" inside it stays four characters.
    std::u16string out;
    XmlScanState scan(m_strText.c_str(), m_nFlags);
    scan.position = from;
    XmlToken token;
    while (scan.position < to) {
        const int32_t at = scan.position;
        const int32_t kind = ScanNodeImpl(scan, token, false);
        if (kind == XTOK_END_OF_TEXT) break;
        if (kind == XTOK_TEXT) {
            // A text token may run past the element's content, so it is cut at its end.
            const int32_t len = std::min(scan.position, to) - at;
            out += UnescapeText(std::u16string_view(m_strText.data() + at, static_cast<size_t>(std::max(len, 0))));
        } else if (kind == XTOK_CDATA) {
            out += Sub(m_strText, static_cast<int64_t>(at) + 9, static_cast<int64_t>(token.length) - 12);
        }
    }
    return out;
}

std::u16string CXmlDoc::GetAttributeAt(int32_t pos, std::u16string_view name) const {
    int32_t from;
    if (pos > 0 && pos < m_nNextFreePos && m_nCurType == XNODE_ELEMENT)
        from = Rec(pos).start + 1;
    else if (pos == m_nCurrentPos && m_nCurLength != 0 && m_nCurType == XNODE_PI)
        from = m_nCurOffset + 2;
    else
        return {};
    XmlScanState scan(m_strText.c_str(), m_nFlags);
    scan.position = std::min<int32_t>(from, static_cast<int32_t>(m_strText.size()));
    if (FindAttributeEx(scan, &name, 0) == AttrFind::None) return {};
    // An empty value must stop here: a negative count would make UnescapeText read on to the
    // terminating NUL.
    if (scan.nameStart > scan.nameEnd) return {};
    return UnescapeText(scan.text + scan.nameStart, scan.nameEnd - scan.nameStart + 1);
}

std::u16string CXmlDoc::GetAttribute(std::u16string_view name) const {
    return GetAttributeAt(m_nCurrentPos, name);
}

std::u16string CXmlDoc::GetAttributeName(int32_t n) const {
    int32_t from;
    if (m_nCurrentPos != 0 && m_nCurType == XNODE_ELEMENT)
        from = Rec(m_nCurrentPos).start + 1;
    else if (m_nCurLength != 0 && m_nCurType == XNODE_PI)
        from = m_nCurOffset + 2;
    else
        return {};
    XmlScanState scan(m_strText.c_str(), m_nFlags);
    scan.position = std::min<int32_t>(from, static_cast<int32_t>(m_strText.size()));
    // A null name makes the search go by the index n, and the span then holds the name instead of
    // the value.
    if (FindAttributeEx(scan, nullptr, n) == AttrFind::None) return {};
    return scan.NameText();
}

// ---------------------------------------------------------------------------------------------
// UnescapeText

namespace {

bool IsCWs(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Letters count on from 10, so "g" is 16 and fails in base 16, and "a" fails in base 10.
int HexValue(char16_t c, int base) {
    int v;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'a' && c <= u'z')
        v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'Z')
        v = c - u'A' + 10;
    else
        return -1;
    return v < base ? v : -1;
}

// The conversion of wcstol over the characters [s, s + n) (the ';' stops it in any case).
int64_t ParseLong(const char16_t* s, size_t n, int base) {
    size_t k = 0;
    while (k < n && IsCWs(s[k])) ++k;
    bool negative = false;
    if (k < n && (s[k] == u'+' || s[k] == u'-')) {
        negative = s[k] == u'-';
        ++k;
    }
    // The prefix is skipped only if a hex digit follows; otherwise the "0" is read as the number
    // and the "x" ends it.
    if (base == 16 && k + 2 < n && s[k] == u'0' && (s[k + 1] == u'x' || s[k + 1] == u'X') &&
        HexValue(s[k + 2], 16) >= 0)
        k += 2;
    int64_t v = 0;
    for (; k < n; ++k) {
        const int d = HexValue(s[k], base);
        if (d < 0) break;
        v = v * base + d;
        if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;  // beyond any character; only "names no character" matters
    }
    return negative ? -v : v;
}

// Appends the unescaped text to out (never longer than the text: every reference is longer than
// what it stands for).
void Unescape(std::u16string& out, const char16_t* text, size_t count) {
    out.reserve(out.size() + count);
    // Start of the literal text not yet copied. flush copies from run up to a reference, and run
    // then moves behind it, so output is not decoded twice: "&amp;lt;" becomes "&lt;".
    size_t run = 0;
    size_t i = 0;
    auto flush = [&](size_t upTo) { out.append(text + run, upTo - run); };
    while (i < count) {
        if (text[i] != u'&') {
            ++i;
            continue;
        }
        if (i + 1 < count && text[i + 1] == u'#') {
            size_t d = i + 2;
            int base = 10;
            // Only a small "x" selects hex. "&#X41;" is read in base 10, gives 0 and stays as
            // written.
            if (d < count && text[d] == u'x') {
                base = 16;
                ++d;
            }
            size_t semi = 0;
            bool found = false;
            // The ";" must be among the first 8 characters, which leaves room for 7 digits, enough
            // for 1114111 (0x10FFFF). Eight digits stay literal, even with leading zeros.
            for (size_t k = 0; k < 8 && d + k < count && text[d + k] != 0; ++k)
                if (text[d + k] == u';') {
                    semi = d + k;
                    found = true;
                    break;
                }
            if (found) {
                const int64_t v = ParseLong(text + d, semi - d, base);
                // Zero, which also results when there are no digits, negative values, surrogates
                // and values past the last code point are refused.
                if (v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                    flush(i);
                    if (v > 0xFFFF) {
                        // Splits into a surrogate pair: 0x1F600 leaves 0xF600, giving 0xD83D and
                        // 0xDE00.
                        const uint32_t u = static_cast<uint32_t>(v) - 0x10000;
                        out.push_back(static_cast<char16_t>(0xD800 + (u >> 10)));
                        out.push_back(static_cast<char16_t>(0xDC00 + (u & 0x3FF)));
                    } else {
                        out.push_back(static_cast<char16_t>(v));
                    }
                    i = semi + 1;
                    run = i;
                    continue;
                }
            }
            ++i;  // no reference: the '&' stays
            continue;
        }
        static const struct {
            const char16_t* name;
            size_t length;
            char16_t ch;
        } entities[] = {{u"lt;", 3, u'<'}, {u"amp;", 4, u'&'}, {u"gt;", 3, u'>'}, {u"apos;", 5, u'\''}, {u"quot;", 5, u'"'}};
        bool done = false;
        for (const auto& ent : entities) {
            // The names include the ";" and match case exactly, so "&lt" and "&LT;" stay
            // unchanged. The length check keeps the comparison inside the text.
            if (i + 1 + ent.length <= count && std::equal(ent.name, ent.name + ent.length, text + i + 1)) {
                flush(i);
                out.push_back(ent.ch);
                i += 1 + ent.length;
                run = i;
                done = true;
                break;
            }
        }
        if (!done) ++i;
    }
    flush(count);
}

}  // namespace

std::u16string UnescapeText(const char16_t* text, int32_t count) {
    if (!text) return {};
    // A negative count means the text runs up to its NUL.
    const size_t n = count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<size_t>(count);
    std::u16string out;
    Unescape(out, text, n);
    return out;
}

std::u16string UnescapeText(std::u16string_view text) {
    std::u16string out;
    Unescape(out, text.data(), text.size());
    return out;
}

// Reuses the caller's string. It is cleared first, so text must not be a view into out.
void UnescapeText(std::u16string& out, std::u16string_view text) {
    out.clear();
    Unescape(out, text.data(), text.size());
}
