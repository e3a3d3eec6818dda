// CXmlDoc: building and escaping.
#include "xml/XmlDoc.h"

#include "xml/XmlDocInternal.h"

#include <algorithm>

using namespace xmlimpl;

// ---------------------------------------------------------------------------------------------
// Text routines

bool SkipWhitespace(const char16_t* text, int32_t& offset) {
    while (IsWs(text[offset])) ++offset;
    // The text must end in a null unit, since that is what stops the loop at the latest. offset is
    // then left on that null, so a caller may read text[offset] whatever the result; false means
    // only white space was left.
    return text[offset] != 0;
}

namespace {

// "#" is accepted as the first character only, which lets "&#65;" through while "&a#;" fails. A
// digit cannot start a reference, so "&1;" is none.
bool IsRefStart(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'#' || c == u'_' || c == u':' || c > 0x7F;
}
bool IsRefChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u':' || c == u'-' || c == u'.' || c > 0x7F;
}

// Length of the well-formed reference at text[i] ('&'), or 0 when it is none.
size_t RefLength(std::u16string_view text, size_t i) {
    // Only the shape is tested and no entity name is looked up, so "&foo;" counts as a reference
    // too. For "&amp;" at i = 0, k stops on the ";" at 4 and the result is 5, both ends included.
    size_t k = i + 1;
    if (k >= text.size() || !IsRefStart(text[k])) return 0;
    ++k;
    while (k < text.size() && IsRefChar(text[k])) ++k;
    if (k >= text.size() || text[k] != u';') return 0;
    return k + 1 - i;
}

}  // namespace

namespace xmlimpl {

// Adds to out without clearing it, so that callers can escape a value straight into markup they
// are building. Unchanged characters are copied in whole runs: for "a<b" the "<" at i = 1 flushes
// "a", adds "&lt;" and sets run to 2, and the tail "b" follows after the loop.
void AppendEscaped(std::u16string& out, std::u16string_view text, uint32_t flags) {
    const bool quotes = (flags & XINS_ESCAPE_QUOTES) != 0;
    const bool keepRefs = (flags & XINS_KEEP_REFS) != 0;
    size_t run = 0;  // start of the run of characters copied as they are
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c > u'>') continue;  // nothing above '>' is escaped: most units
        const char16_t* rep = nullptr;
        size_t repLen = 0;
        switch (c) {
        case u'<': rep = u"&lt;"; repLen = 4; break;
        case u'>': rep = u"&gt;"; repLen = 4; break;
        case u'&':
            if (keepRefs) {
                const size_t n = RefLength(text, i);
                if (n) {
                    // Moves i onto the ";" and the loop's ++i steps past it. run stays where it
                    // is, so the reference is copied with the text around it.
                    i += n - 1;
                    continue;
                }
            }
            // Without XINS_KEEP_REFS an existing reference is escaped again: "&amp;" comes out as
            // "&amp;amp;" and so reads back as the five characters given.
            rep = u"&amp;";
            repLen = 5;
            break;
        case u'\'':
            // Quote marks need escaping only inside an attribute value; in element content they
            // may stand as they are, so this is left to the caller's flag.
            if (quotes) { rep = u"&apos;"; repLen = 6; }
            break;
        case u'"':
            if (quotes) { rep = u"&quot;"; repLen = 6; }
            break;
        default: break;
        }
        if (rep) {
            out.append(text.data() + run, i - run);
            out.append(rep, repLen);
            run = i + 1;
        }
    }
    // Copies what follows the last replacement, or the whole text when nothing was replaced.
    out.append(text.data() + run, text.size() - run);
}

}  // namespace xmlimpl

std::u16string EscapeText(std::u16string_view text, uint32_t flags) {
    std::u16string out;
    // A guess that a tenth of extra room will do. A text with more to escape makes the string
    // grow, so the result does not depend on it.
    out.reserve(text.size() + text.size() / 10 + 7);
    AppendEscaped(out, text, flags);
    return out;
}

// A CDATA section cannot contain "]]>", so the text is split over two sections at each one.
// "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>", which a parser reads back as "a]]>b".
std::u16string WrapCData(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + 12);
    out += u"<![CDATA[";
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(u"]]>", from);
        if (at == std::u16string_view::npos) break;
        out.append(text.data() + from, at - from);
        // The first "]]" is content, the following "]]>" closes the section, and the ">" that
        // belongs to the text opens the next one.
        out += u"]]]]><![CDATA[>";
        from = at + 3;
    }
    out.append(text.data() + from, text.size() - from);
    out += u"]]>";
    return out;
}

// Returns false when the node cannot be written: an end tag on its own, or CDATA text holding its
// own terminator. out is cleared first, so a caller's old content is gone in either case.
bool BuildNodeText(std::u16string& out, int32_t type, std::u16string_view text) {
    out.clear();
    switch (type) {
    case XNODE_ELEMENT:
        out.reserve(text.size() + 3);
        // For an element the text is the tag name, and the result is always a single tag such as
        // "<a/>".
        out += u'<';
        out += text;
        out += u"/>";
        return true;
    case XNODE_TEXT:
    case XNODE_WHITESPACE:
        out.reserve(text.size() + text.size() / 10 + 7);
        // With flags 0 quote marks stay and every "&" is escaped, also one that already begins a
        // reference.
        AppendEscaped(out, text, 0);
        return true;
    case XNODE_CDATA:
        // Unlike WrapCData this does not split the text, because InsertNode records one offset and
        // one length for the node.
        if (text.find(u"]]>") != std::u16string_view::npos) return false;
        out += u"<![CDATA[";
        out += text;
        out += u"]]>";
        return true;
    case XNODE_PI:
        out += u"<?";
        out += text;
        out += u"?>";
        return true;
    case XNODE_COMMENT:
        out += u"<!--";
        out += text;
        out += u"-->";
        return true;
    case XNODE_DOCTYPE:
        // The text is taken as the complete markup; no delimiters are put around it as for the
        // other kinds.
        out = text;
        return true;
    case XNODE_END_TAG:
        return false;
    default:
        // Other types count as built, with out left empty.
        return true;
    }
}

// Compares the scanned name with wanted, which may be longer if it goes on with a delimiter: the
// name "item" matches "item[2]" and "item" but not "items".
bool MatchName(const XmlScanState& scan, std::u16string_view wanted) {
    // nameEnd is inclusive, so an empty name has nameEnd one below nameStart and gives 0. The
    // 64-bit type keeps the subtraction from overflowing.
    const int64_t len = static_cast<int64_t>(scan.nameEnd) - scan.nameStart + 1;
    if (len < 0 || static_cast<uint64_t>(len) > wanted.size()) return false;
    const bool fold = (scan.flags & XDOC_IGNORE_CASE) != 0;
    for (int64_t k = 0; k < len; ++k) {
        char16_t a = scan.text[scan.nameStart + k];
        char16_t b = wanted[static_cast<size_t>(k)];
        if (fold) {
            // Folds the ASCII letters only; letters outside ASCII must match exactly even with
            // XDOC_IGNORE_CASE.
            if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
            if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
        }
        if (a != b) return false;
    }
    if (static_cast<size_t>(len) == wanted.size()) return true;
    const char16_t n = wanted[static_cast<size_t>(len)];
    return n == u' ' || n == u'=' || n == u'/' || n == u'[' || n == u']';
}

// ---------------------------------------------------------------------------------------------
// Attribute scan

namespace xmlimpl {

// Walks the tokens of one tag from scan.position, which must be behind the "<" or "<?". With a
// name, Value means the span holds that attribute's value; without one, it holds the name of
// attribute n, counted from 0. NoValue gives the span of a matched name that has no "=". After
// None the position is where a further attribute can be written.
AttrFind FindAttributeEx(XmlScanState& scan, const std::u16string_view* name, int32_t n) {
    const char16_t* t = scan.text;
    bool tagName = true;     // the first name token is the tag name (or the target)
    bool matched = false;    // a wanted name matched, no "=" seen after it yet
    // The matched name's span is kept here because the scan has to read the next token to learn
    // whether a value follows, and that overwrites nameStart and nameEnd.
    int32_t mStart = 0, mEnd = -1;
    bool expectValue = false;
    int32_t index = -1;
    int32_t behindLast = scan.position;  // directly behind the last token

    auto matchedSpan = [&]() {
        scan.nameStart = mStart;
        scan.nameEnd = mEnd;
        return AttrFind::NoValue;
    };

    for (;;) {
        int32_t p = scan.position;
        if (!SkipWhitespace(t, p)) {
            // Goes back over the white space just skipped, so that the position again touches the
            // last token.
            scan.position = behindLast;
            if (matched) return matchedSpan();
            return AttrFind::None;
        }
        const char16_t c = t[p];
        if (c == u'"' || c == u'\'') {
            int32_t q = p + 1;
            while (t[q] != 0 && t[q] != c) ++q;
            // The span leaves out the quote marks. For an empty value "" nameEnd is one below
            // nameStart.
            scan.nameStart = p + 1;
            scan.nameEnd = q - 1;
            // If the closing quote is missing, q is on the terminating null and the position must
            // stay there; one further would read behind the text.
            scan.position = t[q] ? q + 1 : q;
            // Marks the span as quoted. SetAttribute reads this bit to know whether the marks
            // around the span belong to the part it replaces.
            scan.flags |= 0x8000;
            behindLast = scan.position;
            if (expectValue) {
                // Values of attributes that were not asked for also pass through here; they are
                // dropped and the scan goes on to the next name.
                expectValue = false;
                if (matched) return AttrFind::Value;
                continue;
            }
            // A quoted text where no value is expected is passed over; it ends a matched name.
            if (matched) return matchedSpan();
            continue;
        }
        scan.flags &= ~0x8000u;
        if (expectValue) {
            // An unquoted value, up to white space or ">".
            int32_t q = p;
            while (t[q] != 0 && !IsWs(t[q]) && t[q] != u'>') ++q;
            // A "/" does not end an unquoted value, so a=b/c has the value b/c.
            scan.nameStart = p;
            scan.nameEnd = q - 1;
            scan.position = q;
            behindLast = q;
            expectValue = false;
            if (matched) return AttrFind::Value;
            continue;
        }
        int32_t q = p;
        // These four are tokens of one character. The others run up to the next delimiter, so
        // a="1" gives the name, the "=" and the quoted text in turn.
        if (c == u'=' || c == u'>' || c == u'/' || c == u'?') {
            q = p + 1;
        } else {
            while (t[q] != 0 && t[q] != u'=' && !IsWs(t[q]) && t[q] != u'>' && t[q] != u'/' && t[q] != u'?') ++q;
        }
        scan.nameStart = p;
        scan.nameEnd = q - 1;
        // Any of these three outside a value ends the tag. In <p a="1" /> the position returns to
        // just behind the closing quote, in front of the space and the "/".
        if (c == u'>' || c == u'/' || c == u'?') {
            scan.position = behindLast;
            if (matched) return matchedSpan();
            return AttrFind::None;
        }
        scan.position = q;
        behindLast = q;
        if (c == u'=') {
            expectValue = true;
            continue;
        }
        // A name token.
        if (tagName) {
            // The tag name is passed over without raising index, so a tag name equal to the wanted
            // name is not mistaken for an attribute.
            tagName = false;
            continue;
        }
        // A second name straight after the matched one shows that no "=" will come. The position
        // returns to the start of this name, which the search has not used up.
        if (matched) {
            // The matched name had no "=": an attribute without a value.
            scan.position = p;
            return matchedSpan();
        }
        ++index;
        if (name) {
            // A match is only noted here. The result waits for the next token, which decides
            // between Value and NoValue.
            if (MatchName(scan, *name)) {
                matched = true;
                mStart = scan.nameStart;
                mEnd = scan.nameEnd;
            }
        } else if (index == n) {
            // Found by number: the span is the attribute's name and the position is right behind
            // it, in front of its "=" if it has one.
            return AttrFind::Value;
        }
    }
}

}  // namespace xmlimpl

bool CXmlDoc::FindAttribute(XmlScanState& scan, std::optional<std::u16string_view> name, int32_t n) {
    // An attribute written without a value counts as found as well. Without a name, n selects the
    // attribute by its number.
    return FindAttributeEx(scan, name ? &*name : nullptr, n) != AttrFind::None;
}

// ---------------------------------------------------------------------------------------------
// Insertion

int32_t CXmlDoc::InsertText(int32_t parent, int32_t& reference, XmlToken& node) {
    // Puts node.name into the text under parent. Afterwards node.offset and node.length give the
    // place of the node itself without line breaks, node.name holds everything that was spliced
    // in, and the result is the number of units removed. The records behind the edit are not moved
    // here: the caller links its record and shifts by node.name.size() less the result.
    const uint32_t flags = node.flags;
    const bool before = (flags & XINS_BEFORE) != 0;
    const bool replace = (flags & XINS_REPLACE) != 0;
    const bool noLines = (flags & XINS_NO_LINES) != 0;
    XmlElementPos& P = Rec(parent);
    // The parent is a lone tag, "<p/>" or an unclosed "<p>", and must be given an end tag before
    // it can hold content. Record 0 is the document and has no tags.
    const bool oneTag = parent != 0 && (P.length == P.startTagLength || (P.flags & XPOS_NO_END_TAG));
    const bool emptyContent = parent != 0 && (oneTag || P.ContentLength() == 0);

    // 1. Insertion offset.
    int32_t offset;
    // The first rule that applies wins: the start of replaced content, then the current node that
    // is no element, then the reference element, and last the parent's own content. Inside a lone
    // tag the place counts the ">" that will be written in front of the node.
    if (replace && !oneTag)
        offset = P.start + P.startTagLength;
    else if (node.length != 0)
        offset = before ? node.offset : node.offset + node.length;
    else if (reference != 0)
        offset = before ? Rec(reference).start : Rec(reference).start + Rec(reference).length;
    else if (oneTag)
        offset = (P.flags & XPOS_NO_END_TAG) ? P.start + P.startTagLength : P.start + P.startTagLength - 1;
    else if (replace || before)
        offset = P.start + P.startTagLength;
    else
        offset = P.start + P.length - P.endTagLength;

    // 2. White-space skip.
    if (!noLines && !replace && !oneTag) {
        // Moves past white space when markup or the end of the text follows, so that after "<a/>"
        // CR LF the new node starts on the next line. If character data follows, the offset stays
        // and that data is not cut.
        int32_t o = offset;
        SkipWhitespace(m_strText.c_str(), o);
        const char16_t at = m_strText.c_str()[o];
        if (at == 0 || at == u'<') offset = o;
    }

    // 3. Reference update.
    if (node.length == 0) {
        // LinkPosition wants the element to insert behind, with 0 for the front. "Before"
        // therefore becomes the previous sibling, except for a first child, whose prevSibling
        // points round to the last one.
        if (before && reference != 0) {
            const XmlElementPos& r = Rec(reference);
            reference = (r.flags & XPOS_FIRST_CHILD) ? 0 : r.prevSibling;
        } else if (!before && reference == 0) {
            // The first child's prevSibling is the last child, so appending finds its place
            // without walking the list.
            reference = P.firstChild ? Rec(P.firstChild).prevSibling : 0;
        }
    }

    // 4., 5. Length and line breaks.
    node.length = static_cast<int32_t>(node.name.size());
    // node.length was taken before the line break is added, so the later record covers the markup
    // alone.
    node.offset = offset;
    if (!noLines) {
        // Counts the CR LF that the splice below writes in front of the node in these two cases.
        if (oneTag || (emptyContent && !replace)) node.offset += 2;
        node.name += u"\r\n";
    }

    // 6. The splice.
    int32_t removed = 0;
    if (oneTag) {
        // The parent's tag name, as GetTagNameAt reads it.
        XmlScanState scan(m_strText.c_str(), m_nFlags);
        scan.position = P.start + 1;
        const bool named = ScanName(scan);
        const int32_t nameLength = named ? scan.nameEnd - scan.nameStart + 1 : 0;
        std::u16string& s = m_strScratch2;
        // Builds the whole replacement so that one splice opens the tag: "<p/>" with "<a/>"
        // becomes "<p>", CR LF, "<a/>", CR LF, "</p>". The last ">" is the one the old tag already
        // had, so none is added here.
        s.clear();
        s.reserve(node.name.size() + static_cast<size_t>(nameLength) + 5);
        s += noLines ? u">" : u">\r\n";
        s += node.name;
        s += u"</";
        s.append(m_strText, named ? static_cast<size_t>(scan.nameStart) : 0, static_cast<size_t>(nameLength));
        XmlElementPos& p = Rec(parent);
        if (p.flags & XPOS_NO_END_TAG) {
            // "<p>" has no "/" to remove. The new text goes in front of its ">", begins with a ">"
            // of its own, and the start tag keeps its length.
            SpliceText(p.start + p.length - 1, 0, s);
            p.flags &= ~XPOS_NO_END_TAG;
        } else {
            SpliceText(p.start + p.length - 2, 1, s);
            removed = 1;
            // The start tag lost its "/": "<p/>" had 4 units, "<p>" has 3.
            p.startTagLength -= 1;
        }
        // "</", the name and ">": 4 units for "p". The parent's total length is not touched,
        // because ShiftPositions adds the growth to the ancestors, this parent included.
        p.endTagLength = nameLength + 3;
        // Hands the complete spliced text back in node.name, from whose size the callers compute
        // the shift.
        node.name.swap(s);
    } else if (replace) {
        // Only text and nodes without records can be lost here, since both callers refuse
        // XINS_REPLACE when the parent has child elements.
        removed = P.ContentLength();
        SpliceText(P.start + P.startTagLength, removed, node.name);
    } else if (emptyContent) {
        // "<p></p>" has no line break yet, so one is needed in front as well as behind; the 2
        // added to node.offset above stands for it.
        if (!noLines) node.name.insert(0, u"\r\n");
        SpliceText(P.start + P.startTagLength, 0, node.name);
    } else {
        SpliceText(offset, 0, node.name);
    }
    return removed;
}

bool CXmlDoc::InsertElement(std::u16string_view name, const char16_t* value, uint32_t flags) {
    return InsertElementImpl(name, value ? std::u16string_view(value) : std::u16string_view(), flags);
}

bool CXmlDoc::InsertElement(std::u16string_view name, const std::u16string& value, uint32_t flags) {
    return InsertElementImpl(name, value, flags);
}

// Writes the element, then makes its record, links it and shifts what follows. The refusals come
// before the text or the records are touched, so false leaves the document unchanged.
bool CXmlDoc::InsertElementImpl(std::u16string_view name, std::u16string_view value, uint32_t flags) {
    const bool child = (flags & XINS_CHILD) != 0;
    // A child needs a current element to go into.
    if (child && m_nCurrentPos == 0) return false;
    // The plain append takes the short way. It is chosen only when no other flag is set, and its
    // false means that nothing was changed, so the general path can still run.
    if (flags == XINS_CHILD && AppendChildElement(name, value)) return true;
    if ((flags & XINS_NO_END_TAG) && !value.empty()) return false;
    const int32_t parent = child ? m_nCurrentPos : m_nParentPos;
    int32_t reference = child ? m_nChildPos : m_nCurrentPos;
    if ((flags & XINS_REPLACE) && Rec(parent).firstChild != 0) return false;  // left open: refused

    XmlToken node;
    node.name.swap(m_strScratch);  // reuse the scratch buffer's room
    node.name.clear();
    node.kind = 0;
    // A child insertion ignores the current node's place; with length 0 InsertText goes by the
    // reference element instead.
    node.offset = child ? 0 : m_nCurOffset;
    node.length = child ? 0 : m_nCurLength;
    node.flags = flags;
    const size_t n = name.size();
    int64_t recLength, startTag, endTag;
    if (!value.empty()) {
        node.name.reserve(value.size() + value.size() / 10 + 2 * n + 16);
        node.name += u'<';
        node.name += name;
        node.name += u'>';
        const size_t before = node.name.size();
        if (flags & XINS_CDATA)
            node.name += WrapCData(value);
        else
            AppendEscaped(node.name, value, flags);
        // Measured after escaping or wrapping, as the record has to hold lengths in the text and
        // not those of the value given.
        const size_t v = node.name.size() - before;
        node.name += u"</";
        node.name += name;
        node.name += u'>';
        // Both names plus the five units of "<", ">", "</" and ">". For "<a>x</a>" that is 1 + 2 +
        // 5 = 8, with a start tag of 3 and an end tag of 4.
        recLength = static_cast<int64_t>(v + 2 * n + 5);
        startTag = static_cast<int64_t>(n + 2);
        endTag = static_cast<int64_t>(n + 3);
    } else {
        node.name.reserve(n + 8);
        node.name += u'<';
        node.name += name;
        if (flags & XINS_NO_END_TAG)
            node.name += u'>';
        else if (flags & XINS_SPACE_SLASH)
            node.name += u" />";
        else
            node.name += u"/>";
        // The equality of length and start tag length is what marks a lone tag, and InsertText and
        // AppendChildElement test for it.
        recLength = startTag = static_cast<int64_t>(node.name.size());
        endTag = 0;
    }
    // What the 32-bit offsets cannot hold is refused before anything changes.
    if (!RoomFor(static_cast<int64_t>(node.name.size()) + 9 + (parent ? Rec(parent).startTagLength : 0))) return false;

    // Taken before InsertText, which keeps a reference to the parent's record while it works:
    // making room can move records to another segment.
    const int32_t rec = AllocPosition();
    const int32_t removed = InsertText(parent, reference, node);
    xmlimpl::SetFreshRecord(Rec(rec), node.offset, static_cast<int32_t>(recLength), static_cast<int32_t>(startTag),
                            static_cast<int32_t>(endTag),
                            (flags & XINS_NO_END_TAG) ? static_cast<uint32_t>(XPOS_NO_END_TAG) : 0u);
    LinkPosition(parent, reference, rec);
    // The walk starts at the new record and follows its links, so LinkPosition must come first.
    // The record's own start is already final and is not shifted.
    ShiftPositions(rec, static_cast<int32_t>(node.name.size()) - removed, false);

    m_strScratch.swap(node.name);
    m_nCurOffset = 0;
    m_nCurLength = 0;
    m_nCurType = XNODE_ELEMENT;
    if (child) {
        // The current element stays the same, so repeated child insertions line up one behind the
        // other.
        m_nChildPos = rec;
    } else {
        m_nParentPos = parent;
        m_nCurrentPos = rec;
        m_nChildPos = 0;
    }
    return true;
}

// The quick form of a child insertion: it computes the exact size, opens one gap in the text and
// writes the element into it without building a string first. The text it produces follows
// InsertText's rules for the same case, and it returns false only while nothing has changed.
bool CXmlDoc::AppendChildElement(std::u16string_view name, std::u16string_view value) {
    const int32_t parent = m_nCurrentPos;
    const XmlElementPos& P = Rec(parent);
    // An empty content to break, or a start tag without end tag: the general path.
    if ((P.flags & XPOS_NO_END_TAG) || (P.length != P.startTagLength && P.ContentLength() == 0)) return false;
    // A single tag "<p/>" is opened: its "/" becomes ">" CR LF, the element, CR LF, "</p".
    const bool oneTag = P.length == P.startTagLength;
    int32_t nameFrom = 0, nameLength = 0;  // the parent's name, for its new end tag
    if (oneTag) {
        XmlScanState scan(m_strText.c_str(), m_nFlags);
        scan.position = P.start + 1;
        if (ScanName(scan)) {
            nameFrom = scan.nameStart;
            nameLength = scan.nameEnd - scan.nameStart + 1;
        }
    }

    // Where (InsertText's rule for these cases): into the single tag; else behind the current
    // child, or at the end of the content, past white space that runs up to "<" or the end of
    // the text.
    int32_t reference = m_nChildPos;
    int32_t offset;
    if (oneTag) {
        offset = P.start + P.startTagLength - 1 + 2;  // behind ">" CR LF
    } else {
        offset = reference ? Rec(reference).End() : P.End() - P.endTagLength;
        int32_t o = offset;
        SkipWhitespace(m_strText.c_str(), o);
        const char16_t at = m_strText.c_str()[o];
        if (at == 0 || at == u'<') offset = o;
        // Without a current child the element goes to the end, behind the last child, which the
        // first child's prevSibling names.
        if (reference == 0 && P.firstChild != 0) reference = Rec(P.firstChild).prevSibling;
    }

    // The element: "<name>value</name>" (escaped) or "<name/>", then CR LF.
    size_t escaped = value.size();
    // Counts the growth by escaping: "<" and ">" become 4 units, 3 more than before, and "&"
    // becomes 5, which is 4 more. Quote marks stay as they are.
    for (char16_t c : value)
        if (c <= u'>') escaped += (c == u'<' || c == u'>') ? 3 : c == u'&' ? 4 : 0;
    const size_t n = name.size();
    // "<b/>" takes n + 3 units, "<b>x</b>" takes the escaped value plus 2n + 5.
    const size_t length = value.empty() ? n + 3 : escaped + 2 * n + 5;
    // At worst a lone parent tag is opened, which costs 7 units and the parent's name. That name
    // is shorter than its start tag, so 9 plus the start tag length covers it.
    if (!RoomFor(static_cast<int64_t>(length) + 9 + P.startTagLength)) return false;

    // The 7 are ">" CR LF in front, CR LF behind and "</". Otherwise only the CR LF behind the
    // element is added.
    const size_t spliced = oneTag ? length + 7 + static_cast<size_t>(nameLength) : length + 2;
    const int32_t at = oneTag ? P.start + P.length - 2 : offset;  // the "/" of "/>", or the offset
    const int32_t rec = AllocPosition();  // may move the records: P is not used again
    // The gap has exactly the computed size, and the writes below must fill it to the last unit,
    // as it holds null units until then.
    char16_t* out = ReplaceSpan(at, oneTag ? 1 : 0, spliced);
    if (oneTag) {
        *out++ = u'>';
        *out++ = u'\r';
        *out++ = u'\n';
    }
    *out++ = u'<';
    out = std::copy(name.begin(), name.end(), out);
    if (value.empty()) {
        *out++ = u'/';
        *out++ = u'>';
    } else {
        *out++ = u'>';
        // Equal sizes mean that nothing needs escaping, so the value can be copied in one go.
        if (escaped == value.size()) {
            out = std::copy(value.begin(), value.end(), out);
        } else {
            for (char16_t c : value) {
                const char16_t* rep = c == u'<' ? u"&lt;" : c == u'>' ? u"&gt;" : c == u'&' ? u"&amp;" : nullptr;
                if (rep)
                    while (*rep) *out++ = *rep++;
                else
                    *out++ = c;
            }
        }
        *out++ = u'<';
        *out++ = u'/';
        out = std::copy(name.begin(), name.end(), out);
        *out++ = u'>';
    }
    *out++ = u'\r';
    *out++ = u'\n';
    if (oneTag) {
        *out++ = u'<';
        *out++ = u'/';
        // The name stands in front of the splice, where the text did not change.
        std::char_traits<char16_t>::copy(out, m_strText.data() + nameFrom, static_cast<size_t>(nameLength));
        XmlElementPos& p = Rec(parent);
        // "<p/>" shrinks to "<p>", and the end tag just written is the name plus 3. The record is
        // looked up again because AllocPosition may have moved it.
        p.startTagLength -= 1;
        p.endTagLength = nameLength + 3;
    }

    const int32_t startTag = static_cast<int32_t>(value.empty() ? length : n + 2);
    xmlimpl::SetFreshRecord(Rec(rec), offset, static_cast<int32_t>(length), startTag,
                            value.empty() ? 0 : static_cast<int32_t>(n + 3));
    LinkPosition(parent, reference, rec);
    // The net growth: in the case of a lone tag one unit, the "/", was replaced.
    ShiftPositions(rec, static_cast<int32_t>(spliced) - (oneTag ? 1 : 0), false);

    m_nCurOffset = 0;
    m_nCurLength = 0;
    m_nCurType = XNODE_ELEMENT;
    m_nChildPos = rec;
    return true;
}

bool CXmlDoc::InsertNode(int32_t type, std::u16string_view text, uint32_t flags) {
    // Line breaks next to text, white space or CDATA would become part of the content, so only the
    // other kinds of markup named here may get them.
    if (!(type & (XNODE_PI | XNODE_COMMENT | XNODE_DOCTYPE))) flags |= XINS_NO_LINES;
    XmlToken node;
    node.name.swap(m_strScratch);  // reuse the scratch buffer's room
    if (!BuildNodeText(node.name, type, text)) return false;
    const int32_t parent = m_nParentPos;
    if ((flags & XINS_REPLACE) && Rec(parent).firstChild != 0) return false;  // left open: refused
    if (!RoomFor(static_cast<int64_t>(node.name.size()) + 9 + (parent ? Rec(parent).startTagLength : 0))) return false;

    node.kind = type;
    node.offset = m_nCurOffset;
    node.length = m_nCurLength;
    node.flags = flags;
    int32_t reference = m_nCurrentPos;
    // Only elements have records. Other nodes are known just by m_nCurOffset and m_nCurLength
    // while they are current.
    const int32_t rec = (type == XNODE_ELEMENT) ? AllocPosition() : 0;
    const int32_t removed = InsertText(parent, reference, node);
    // For a node without a record the current element remains the one in front of it, from which
    // AdjustAfterEdit finds what lies behind.
    int32_t current = reference;
    if (type == XNODE_ELEMENT) {
        xmlimpl::SetFreshRecord(Rec(rec), node.offset, node.length, node.length, 0);
        LinkPosition(parent, reference, rec);
        // An element is found through its record, so offset and length go back to 0 before they
        // are stored as the current node's.
        node.offset = 0;
        node.length = 0;
        current = rec;
    }
    AdjustAfterEdit(parent, current, static_cast<int32_t>(node.name.size()) - removed);

    m_strScratch.swap(node.name);
    m_nCurrentPos = current;
    m_nChildPos = 0;
    m_nCurType = type;
    m_nCurOffset = node.offset;
    m_nCurLength = node.length;
    return true;
}

// Replaces the value of an existing attribute or adds the attribute at the end of the tag. It
// works on an element's start tag or on the current processing instruction, and returns false
// without a change if neither fits.
bool CXmlDoc::SetAttribute(int32_t pos, std::u16string_view name, std::u16string_view value) {
    int32_t tagStart, tagEnd;  // the tag edited: [tagStart, tagEnd)
    bool element;
    if (pos > 0 && pos < m_nNextFreePos && m_nCurType == XNODE_ELEMENT) {
        element = true;
        tagStart = Rec(pos).start;
        tagEnd = tagStart + Rec(pos).startTagLength;
    } else if (pos == m_nCurrentPos && m_nCurLength != 0 && m_nCurType == XNODE_PI) {
        element = false;
        tagStart = m_nCurOffset;
        tagEnd = m_nCurOffset + m_nCurLength;
    } else {
        return false;
    }

    // The new value is put in double quotes whatever the old one had, and both kinds of quote mark
    // in it are escaped so that none can end it early.
    std::u16string q;
    q.reserve(value.size() + value.size() / 10 + 9);
    q += u'"';
    AppendEscaped(q, value, XINS_ESCAPE_QUOTES);
    q += u'"';

    XmlScanState scan(m_strText.c_str(), m_nFlags);
    // Skips "<" or "<?". Left in place, the "?" would end the attribute scan at once.
    scan.position = tagStart + (element ? 1 : 2);
    const AttrFind found = FindAttributeEx(scan, &name, 0);
    int32_t at, removeCount;
    std::u16string insert;
    if (found == AttrFind::NoValue) {
        return false;  // an attribute written without a value: left open, refused
    } else if (found == AttrFind::Value) {
        const bool quoted = (scan.flags & 0x8000) != 0;
        // The old quote marks are replaced too. With a="x" at offset 0 the span is 3 to 3, so the
        // edit starts at 2, ends at 5 and removes 3 units.
        at = quoted ? scan.nameStart - 1 : scan.nameStart;
        const int32_t end = quoted ? scan.nameEnd + 2 : scan.nameEnd + 1;
        removeCount = end - at;
        // The value must lie inside the tag, in front of its closing ">".
        if (at <= tagStart || end > tagEnd - 1) return false;
        insert.swap(q);
    } else {
        // The scan stopped right behind the last token, so <p a="1"/> gets b="2" between the quote
        // and the "/", with one space in front.
        at = scan.position;
        removeCount = 0;
        if (at <= tagStart || at > tagEnd - 1) return false;
        insert.reserve(name.size() + q.size() + 2);
        insert += u' ';
        insert += name;
        insert += u'=';
        insert += q;
    }
    // Negative when the new value is shorter than the old one; the shifts below work in both
    // directions.
    const int64_t delta64 = static_cast<int64_t>(insert.size()) - removeCount;
    if (!RoomFor(delta64)) return false;
    const int32_t delta = static_cast<int32_t>(delta64);
    SpliceText(at, removeCount, insert);
    if (element) {
        XmlElementPos& r = Rec(pos);
        // ShiftPositions does not touch the record it starts from, so the element's own two
        // lengths are raised here. Its children lie behind the start tag and must move, hence
        // skipChildren is false.
        r.startTagLength += delta;
        r.length += delta;
        ShiftPositions(pos, delta, false);
    } else {
        // A processing instruction has no record: the elements behind it are moved, starting from
        // the current element in front of it, and its own length is kept in m_nCurLength.
        AdjustAfterEdit(m_nParentPos, m_nCurrentPos, delta);
        m_nCurLength += delta;
    }
    return true;
}
