// CXmlDoc: document model and position storage and parsing.
#include "xml/XmlDoc.h"

#include "xml/XmlDocInternal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

using namespace xmlimpl;

// Stays below the 32-bit limit by a margin, so that offsets a few units past the end of the text
// still fit an int32_t. SetText, BeginRewrite and RoomFor measure against it.
int32_t CXmlDoc::s_nMaxTextLength = INT32_MAX - 64;

namespace {

// Segments are raw storage: a record is written whole when it is handed out (SetFreshRecord, or
// record 0 by the parser), so making room touches no memory. A large reserve thus costs nothing
// until its records are used, and nothing is cleared twice. (XmlElementPos is an aggregate of
// 32-bit words, so the storage holds records as soon as they are written.)
XmlElementPos* NewSegment(int32_t count) {
    return static_cast<XmlElementPos*>(::operator new(static_cast<size_t>(count) * sizeof(XmlElementPos)));
}

// Pairs with the plain operator new in NewSegment; no destructors run, and a null pointer is
// accepted, which the clean-up in CopyFrom relies on.
void DeleteSegment(XmlElementPos* segment) {
    ::operator delete(segment);
}

}  // namespace

std::u16string XmlScanState::NameText() const {
    // nameEnd is inclusive, so nameStart above nameEnd is the form of an empty name.
    if (!text || nameStart > nameEnd || nameStart < 0) return {};
    return std::u16string(text + nameStart, static_cast<size_t>(nameEnd - nameStart + 1));
}

// ---------------------------------------------------------------------------------------------
// Construction, destruction, copy

CXmlDoc::CXmlDoc() {
    // Setting an empty text runs Parse, which creates record 0; the other methods expect that
    // record to exist. If this throws, the destructor will not run for the half-built object, so
    // the segments are freed here.
    try {
        SetText(nullptr);
    } catch (...) {
        FreePositions();
        throw;
    }
    m_nFlags = 0;
}

CXmlDoc::~CXmlDoc() {
    FreePositions();
    if (m_pSavedPositions) FreeSavedPositions();
}

CXmlDoc::CXmlDoc(const CXmlDoc& other) {
    CopyFrom(other);
}

CXmlDoc& CXmlDoc::operator=(const CXmlDoc& other) {
    // Assigning a document to itself is caught in CopyFrom.
    CopyFrom(other);
    return *this;
}

// Starts as an empty document and then swaps, so the source is left with a valid record 0 and can
// still be used. Building the empty one allocates, which is why this is not noexcept.
CXmlDoc::CXmlDoc(CXmlDoc&& other) : CXmlDoc() {
    MoveFrom(other);
}

CXmlDoc& CXmlDoc::operator=(CXmlDoc&& other) noexcept {
    // The source receives this document's former content, which is freed when the source goes.
    if (this != &other) MoveFrom(other);
    return *this;
}

// Swaps instead of copying, so nothing is allocated and nothing can throw. Text, records and
// position numbers must change hands together, as the records hold offsets into the text.
void CXmlDoc::MoveFrom(CXmlDoc& other) noexcept {
    m_strText.swap(other.m_strText);
    m_strMessage.swap(other.m_strMessage);
    std::swap(m_nParentPos, other.m_nParentPos);
    std::swap(m_nCurrentPos, other.m_nCurrentPos);
    std::swap(m_nChildPos, other.m_nChildPos);
    std::swap(m_nNextFreePos, other.m_nNextFreePos);
    std::swap(m_nFreeListHead, other.m_nFreeListHead);
    std::swap(m_nCurType, other.m_nCurType);
    std::swap(m_nCurOffset, other.m_nCurOffset);
    std::swap(m_nCurLength, other.m_nCurLength);
    std::swap(m_nFlags, other.m_nFlags);
    m_pSavedPositions.swap(other.m_pSavedPositions);
    std::swap(m_ppSegments, other.m_ppSegments);
    std::swap(m_nCapacity, other.m_nCapacity);
    std::swap(m_nSegmentSlots, other.m_nSegmentSlots);
}

void CXmlDoc::CopyFrom(const CXmlDoc& source) {
    if (this == &source) return;

    // Build everything new first, so that a memory failure leaves this document as it was.
    const int32_t capacity = std::max<int32_t>(source.m_nNextFreePos, 8);
    // Rounds up: a capacity of exactly kSegmentSize needs one segment, one record more needs two.
    // The copy gets room for the records in use, at least 8, and not the source's spare room.
    const int32_t segments = ((capacity - 1) >> kSegmentShift) + 1;
    // The parentheses set the slots to null, so that the catch block can delete them all even if
    // only some were filled.
    XmlElementPos** table = new XmlElementPos*[segments]();
    std::unique_ptr<SavedPosTable> saved;
    try {
        for (int32_t s = 0; s < segments; ++s) {
            // Segments are full-sized except the last one, which holds the remainder.
            const int32_t count = (s < segments - 1) ? kSegmentSize : capacity - s * kSegmentSize;
            table[s] = NewSegment(count);
            // The records of the same indices that the source has handed out (the others hold
            // nothing yet).
            const int32_t have = std::min<int32_t>(count, std::max<int32_t>(0, source.UsedRecords() - s * kSegmentSize));
            // Records refer to each other by index and not by pointer, so a plain copy keeps the
            // links right.
            if (have > 0) std::copy(source.m_ppSegments[s], source.m_ppSegments[s] + have, table[s]);
        }
        if (source.m_pSavedPositions) {
            saved = std::make_unique<SavedPosTable>();
            for (int b = 0; b < SavedPosTable::kBuckets; ++b) {
                const auto& from = source.m_pSavedPositions->buckets[b];
                auto& to = saved->buckets[b];
                for (const SavedPosEntry& e : from) {
                    // The entries of a bucket count up to the first unused one or the one marked
                    // LAST; what lies behind is not copied.
                    if (!(e.flags & SavedPosEntry::IN_USE)) break;
                    to.push_back(e);
                    if (e.flags & SavedPosEntry::LAST) break;
                }
                // The source may have ended at an unused entry without a LAST mark before it, so
                // the end is marked anew in the copy.
                if (!to.empty()) to.back().flags |= SavedPosEntry::LAST;
            }
        }
        // The last steps that can fail. The strings go to locals first and are only swapped in
        // below, where nothing throws any more.
        std::u16string text = source.m_strText;
        std::u16string message = source.m_strMessage;

        // Commit.
        m_nParentPos = source.m_nParentPos;
        m_nCurrentPos = source.m_nCurrentPos;
        m_nChildPos = source.m_nChildPos;
        m_nNextFreePos = source.m_nNextFreePos;
        m_nFreeListHead = source.m_nFreeListHead;
        m_nCurType = source.m_nCurType;
        m_nCurOffset = source.m_nCurOffset;
        m_nCurLength = source.m_nCurLength;
        m_strText.swap(text);
        m_strMessage.swap(message);
        m_nFlags = source.m_nFlags;
    } catch (...) {
        for (int32_t s = 0; s < segments; ++s) DeleteSegment(table[s]);
        delete[] table;
        throw;
    }
    // The old records are freed only now that the new ones are complete. FreePositions also sets
    // capacity and slot count to 0, so the new values have to follow it.
    FreePositions();
    m_ppSegments = table;
    m_nCapacity = capacity;
    m_nSegmentSlots = segments;
    if (m_pSavedPositions) FreeSavedPositions();
    m_pSavedPositions = std::move(saved);
}

void CXmlDoc::Reserve(int32_t textUnits, int32_t records) {
    // Only makes room and never shrinks. The text is copied to the larger buffer before the swap,
    // so a failed allocation leaves it untouched.
    if (textUnits > 0 && static_cast<size_t>(textUnits) > m_strText.capacity()) {
        std::u16string buffer;
        buffer.reserve(static_cast<size_t>(textUnits));
        buffer = m_strText;
        m_strText.swap(buffer);
    }
    // One call of GrowPositions adds at most one segment beyond the last, so a large request takes
    // several rounds.
    while (records > m_nCapacity) {
        const int32_t before = m_nCapacity;
        GrowPositions(records);
        if (m_nCapacity == before) break;
    }
}

void CXmlDoc::ResetPos() {
    // Goes to the top level, in front of the first element.
    m_nParentPos = 0;
    RestartLevel();
}

void CXmlDoc::RestartLevel() {
    // Keeps the parent: a current position of 0 stands in front of that parent's first child.
    m_nCurrentPos = 0;
    m_nChildPos = 0;
    m_nCurType = 0;
    m_nCurOffset = 0;
    m_nCurLength = 0;
}

// ---------------------------------------------------------------------------------------------
// Record storage

bool CXmlDoc::GrowPositions(int32_t wanted) {
    // Makes room for at least wanted records, or for half as many again as are in use when wanted
    // is 0. A failed allocation throws, so false is not returned.
    int64_t n = wanted;
    if (n == 0) n = static_cast<int64_t>(m_nNextFreePos) + m_nNextFreePos / 2;
    if (n > INT32_MAX) n = INT32_MAX;
    if (m_nCapacity >= n) return true;

    // Indices of the last segment in use and of the one that will hold record n - 1. With capacity
    // 0, last is 0 although no segment exists yet.
    int32_t last = m_nCapacity ? (m_nCapacity - 1) >> kSegmentShift : 0;
    int32_t need = static_cast<int32_t>((n - 1) >> kSegmentShift);
    // Does not go past the segment behind the last one. The request is cut to that segment's end,
    // and callers that need more call again.
    if (need > last + 1) {
        need = last + 1;
        n = static_cast<int64_t>(last + 2) * kSegmentSize;
    }
    if (m_nSegmentSlots <= need) {
        // Only the table of pointers is copied; the records stay in their segments. Doubling keeps
        // this rare.
        const int32_t slots = 2 * need + 4;
        XmlElementPos** table = new XmlElementPos*[slots]();
        const int32_t inUse = m_nCapacity ? last + 1 : 0;
        for (int32_t i = 0; i < inUse; ++i) table[i] = m_ppSegments[i];
        delete[] m_ppSegments;
        m_ppSegments = table;
        m_nSegmentSlots = slots;
    }
    const int32_t inLast = m_nCapacity ? m_nCapacity - last * kSegmentSize : 0;
    // Of those, the records handed out are copied when the segment is re-allocated.
    const int32_t usedInLast = std::clamp(UsedRecords() - last * kSegmentSize, 0, inLast);
    // A record is found by its index alone, so each segment in front of the last must be
    // full-sized. If the last one is short, it is replaced by a full one before the next is added.
    if (need > last && inLast < kSegmentSize) {
        // The last segment becomes a full one (with capacity 0 it is created).
        XmlElementPos* full = NewSegment(kSegmentSize);
        if (inLast > 0) {
            // The new segment exists before the old one is deleted, so a failed allocation loses
            // no records.
            std::copy(m_ppSegments[last], m_ppSegments[last] + usedInLast, full);
            DeleteSegment(m_ppSegments[last]);
        }
        m_ppSegments[last] = full;
    }
    // Size of the segment that ends the storage, when n is counted from that segment's first
    // record.
    const int32_t count = static_cast<int32_t>(n - static_cast<int64_t>(need) * kSegmentSize);
    XmlElementPos* seg = NewSegment(count);
    // The request still fits into the present last segment, which is then exchanged for a larger
    // one.
    if (need == last && inLast > 0) {
        std::copy(m_ppSegments[last], m_ppSegments[last] + usedInLast, seg);
        DeleteSegment(m_ppSegments[last]);
    }
    m_ppSegments[need] = seg;
    // Set last, when the segments that this capacity promises are in place.
    m_nCapacity = static_cast<int32_t>(n);
    return true;
}

int32_t CXmlDoc::AllocPosition() {
    // Freed records form a list through nextSibling, and they are used up before new ones. 0 ends
    // the list, which works because record 0 is the document and is never handed out here.
    if (m_nFreeListHead != 0) {
        const int32_t pos = m_nFreeListHead;
        m_nFreeListHead = Rec(pos).nextSibling;
        return pos;
    }
    // The record returned holds no usable values yet; the caller must write it with SetFreshRecord
    // before linking it. References to records taken earlier may be dead after this growth.
    if (m_nNextFreePos == m_nCapacity) GrowPositions(0);
    return m_nNextFreePos++;
}

// Links pos under parent behind the sibling after, or in front when after is 0. nextSibling ends
// in 0, but the prevSibling of the first child points round to the last child, so appending needs
// no walk. XPOS_FIRST_CHILD marks where that circle closes.
void CXmlDoc::LinkPosition(int32_t parent, int32_t after, int32_t pos) {
    XmlElementPos& p = Rec(pos);
    XmlElementPos& par = Rec(parent);
    p.parent = parent;
    if (after != 0) {
        XmlElementPos& a = Rec(after);
        p.flags &= ~XPOS_FIRST_CHILD;
        p.nextSibling = a.nextSibling;
        // Behind the last sibling there is no next one to update; pos is the new last child
        // instead, and the first child's prevSibling must say so.
        if (p.nextSibling != 0)
            Rec(p.nextSibling).prevSibling = pos;
        else
            Rec(par.firstChild).prevSibling = pos;
        a.nextSibling = pos;
        p.prevSibling = after;
    } else {
        p.flags |= XPOS_FIRST_CHILD;
        if (par.firstChild != 0) {
            XmlElementPos& f = Rec(par.firstChild);
            p.nextSibling = par.firstChild;
            // The new first child takes over the pointer to the last child before the old first
            // one is pointed at pos; in the other order it would be lost.
            p.prevSibling = f.prevSibling;
            f.prevSibling = pos;
            f.flags &= ~XPOS_FIRST_CHILD;
        } else {
            p.nextSibling = 0;
            // An only child is first and last at once, so it points to itself.
            p.prevSibling = pos;
        }
        par.firstChild = pos;
    }
    if (parent != 0) p.depth = par.depth + 1;
}

// After an edit of delta units at pos, moves the start of the records that follow in document
// order and lengthens the ancestors around them. pos itself is left alone; its descendants move
// unless skipChildren is set. With <r><a/><b/></r> and 5 units put behind a, b moves from 7 to 12,
// and r and the document grow by 5.
void CXmlDoc::ShiftPositions(int32_t pos, int32_t delta, bool skipChildren) {
    // Record 0 has nothing behind it. AdjustAfterEdit may pass it after adding to its length, and
    // this return keeps that from counting twice.
    if (pos == 0 || Rec(pos).startTagLength == 0) return;
    // The usual append: pos has nothing inside it to move, and it and each of its ancestors is
    // the last child of its parent, so nothing but end tags follows: only the ancestors grow.
    if (skipChildren || Rec(pos).firstChild == 0) {
        bool last = true;
        // Stays true only if neither pos nor an ancestor has a next sibling, so it costs one step
        // per level and not one per record.
        for (int32_t x = pos; x != 0 && last; x = Rec(x).parent) last = Rec(x).nextSibling == 0;
        if (last) {
            for (int32_t a = Rec(pos).parent;; a = Rec(a).parent) {
                // Record 0 is an ancestor too: its length is that of the whole text and must grow
                // before the loop ends.
                Rec(a).length += delta;
                if (a == 0) return;
            }
        }
    }
    // anc is the innermost ancestor not yet lengthened, and r is the record last dealt with.
    int32_t anc = Rec(pos).parent;
    int32_t r = pos;
    for (;;) {
        // Move on from r, which is not an ancestor of pos.
        int32_t next;
        const XmlElementPos& cur = Rec(r);
        // Document order: first down to the children, then to the next sibling, and otherwise up
        // until a sibling turns up or anc is reached.
        if (!(r == pos && skipChildren) && cur.firstChild != 0) {
            next = cur.firstChild;
        } else {
            int32_t x = r;
            for (;;) {
                // The climb stops at anc and does not pass it, because anc has to be lengthened
                // before its siblings are visited.
                if (Rec(x).nextSibling != 0) {
                    next = Rec(x).nextSibling;
                    break;
                }
                x = Rec(x).parent;
                if (x == anc) {
                    next = x;
                    break;
                }
            }
        }
        // Reached anc: stretch it, climb; then go on from it.
        while (next == anc) {
            XmlElementPos& a = Rec(anc);
            // An ancestor starts in front of the edit, so its start stays and only its length
            // changes.
            a.length += delta;
            // Record 0 is the outermost ancestor, so the whole tree behind pos has been visited.
            if (anc == 0) return;
            anc = a.parent;
            // Looks for the next record behind the ancestor just left. If there is none, the climb
            // ends at the new anc and the outer loop lengthens that one too.
            int32_t x = next;
            for (;;) {
                if (Rec(x).nextSibling != 0) {
                    next = Rec(x).nextSibling;
                    break;
                }
                x = Rec(x).parent;
                if (x == anc) {
                    next = x;
                    break;
                }
            }
        }
        // This record lies completely behind the edit, so it moves and keeps its length.
        Rec(next).start += delta;
        r = next;
    }
}

void CXmlDoc::AdjustAfterEdit(int32_t parent, int32_t after, int32_t delta) {
    // The edit is behind the element after, inside parent. That element and its children are in
    // front of it and stay put.
    if (after != 0) {
        ShiftPositions(after, delta, true);
    } else if (Rec(parent).firstChild != 0) {
        const int32_t f = Rec(parent).firstChild;
        // With no element in front of the edit, the first child moves as well. ShiftPositions
        // leaves its starting record alone, so that start is changed here and the rest is left to
        // the call.
        Rec(f).start += delta;
        ShiftPositions(f, delta, false);
    } else {
        // The parent has no child elements, so only its length grows. Again the starting record is
        // handled here and what lies behind it by the call, which does nothing for record 0.
        Rec(parent).length += delta;
        ShiftPositions(parent, delta, true);
    }
}

void CXmlDoc::SpliceText(int32_t offset, int32_t removeCount, std::u16string_view newText) {
    // newText must not be a view into m_strText: the text is moved, and possibly its buffer
    // replaced, before newText is read.
    char16_t* gap = ReplaceSpan(offset, removeCount, newText.size());
    std::char_traits<char16_t>::copy(gap, newText.data(), newText.size());
}

// Cuts removeCount units at offset and opens a gap of insertCount null units, which the caller has
// to fill. The pointer returned is valid until the text changes again. Records are not adjusted,
// so a shift has to follow.
char16_t* CXmlDoc::ReplaceSpan(int32_t offset, int32_t removeCount, size_t insertCount) {
    const size_t oldLength = m_strText.size();
    const size_t newLength = oldLength - static_cast<size_t>(removeCount) + insertCount;
    if (newLength > m_strText.capacity()) {
        // Room for half as much again plus 128, built in a fresh buffer (so that the growth rule
        // is exactly this one, not the library's doubling).
        size_t room = newLength + newLength / 2 + 128;
        // Guards against the sum wrapping round. Normally a needed length of 1000 gives room for
        // 1000 + 500 + 128 = 1628 units, so a series of small insertions seldom copies the text.
        if (room < newLength) room = newLength;
        std::u16string buffer;
        buffer.reserve(room);
        // The buffer is put together from the part in front, the gap and the part behind the
        // removed units, so the tail is copied once only.
        buffer.append(m_strText, 0, static_cast<size_t>(offset));
        buffer.append(insertCount, u'\0');
        buffer.append(m_strText, static_cast<size_t>(offset) + static_cast<size_t>(removeCount), std::u16string::npos);
        m_strText.swap(buffer);
    } else {
        m_strText.replace(static_cast<size_t>(offset), static_cast<size_t>(removeCount), insertCount, u'\0');
    }
    // Set for each edit that passes through here, whether or not the characters written differ
    // from the old ones.
    m_nFlags |= XDOC_MODIFIED;
    return m_strText.data() + offset;
}

void CXmlDoc::FreePositions() {
    if (m_ppSegments) {
        // The table can have more slots than segments, so the count comes from the capacity.
        const int32_t inUse = m_nCapacity ? ((m_nCapacity - 1) >> kSegmentShift) + 1 : 0;
        for (int32_t i = 0; i < inUse; ++i) DeleteSegment(m_ppSegments[i]);
        delete[] m_ppSegments;
    }
    // Cleared so that a second call does nothing and GrowPositions starts from an empty storage.
    m_ppSegments = nullptr;
    m_nCapacity = 0;
    m_nSegmentSlots = 0;
}

void CXmlDoc::FreeSavedPositions() {
    m_pSavedPositions.reset();
}

bool CXmlDoc::RoomFor(int64_t added) const {
    // Computed in 64 bits, so the sum cannot overflow before it is compared. added may be
    // negative, as when SetAttribute writes a shorter value.
    return static_cast<int64_t>(m_strText.size()) + added <= static_cast<int64_t>(s_nMaxTextLength);
}

// ---------------------------------------------------------------------------------------------
// Parsing

namespace {

bool IsNameStart(char16_t c) {
    // The first comparison lets through the lower-case letters and everything beyond them,
    // non-ASCII units included. Digits, "-" and "." cannot start a name.
    return c > 0x60 || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':';
}

// How much of an opening has been read. M_LT_BANG_DASH, for example, stands behind "<!-", where
// one more "-" makes a comment. M_NONE also holds inside a token's body and between the parts of a
// DOCTYPE.
enum Mode { M_NONE, M_WS, M_LT, M_LT_BANG, M_LT_BANG_DASH, M_LT_BANG_BRACKET };

void SetError(XmlToken& token, const char* what, int32_t offset) {
    // The message takes the place of the token's name, from where ParseElements passes it on for
    // malformed tokens.
    token.name.clear();
    AppendAscii(token.name, "Incorrect ");
    AppendAscii(token.name, what);
    AppendAscii(token.name, " at offset ");
    AppendNumber(token.name, offset);
}

char16_t Fold(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

}  // namespace

int32_t CXmlDoc::ScanNode(XmlScanState& scan, XmlToken& token) {
    return ScanNodeImpl(scan, token, true);
}

// full: the token's name receives names and error texts (the walk needs neither).
int32_t xmlimpl::ScanNodeImpl(XmlScanState& scan, XmlToken& token, bool full) {
    // Reads one token from scan.position in a single pass. mode tracks the opening characters
    // until the kind is known, then term names the characters that end the body. The position is
    // left behind the token, so repeated calls go through the text without gaps.
    const char16_t* t = scan.text;
    token.offset = scan.position;
    token.flags = 0;
    // At the end of the text the position does not move, so a further call gives the same result.
    if (t[scan.position] == 0) {
        token.kind = 0;
        token.length = 0;
        return XTOK_END_OF_TEXT;
    }
    // Malformed until something better is known, so that a text ending in a lone "<" is reported
    // as an unterminated tag.
    int32_t kind = XTOK_MALFORMED;
    Mode mode = M_NONE;
    bool doctype = false;
    const char* term = nullptr;  // terminator; null = none
    int termLen = 0;
    bool readingName = false;
    int32_t nameFrom = 0;
    int32_t last = -1, second = -1;  // last two characters of a start tag; -1 = none
    bool dq = false, sq = false;
    // Inclusive end of the token. Until that is known it holds the token's start, which the error
    // texts use as their offset.
    int32_t e = token.offset;
    int32_t i = scan.position;

    for (;; ++i) {
        const char16_t c = t[i];
        if (c == 0) {
            // End of the text.
            e = i - 1;
            // Text and white space may run to the end of the document; the other kinds need a
            // terminator, so reaching the end there is an error.
            if (kind == XTOK_TEXT || kind == XTOK_WHITESPACE) break;
            const char* label = "tag";
            // doctype is tested first because kind may describe a declaration or comment nested in
            // the DOCTYPE, while the token as a whole is the DOCTYPE.
            if (doctype || kind == XTOK_DECLARATION)
                label = "Doctype";
            else if (kind == XTOK_START_TAG)
                label = "Element tag";
            else if (kind == XTOK_END_TAG)
                label = "Element end tag";
            else if (kind == XTOK_CDATA)
                label = "CDATA Section";
            else if (kind == XTOK_PI)
                label = "Processing instruction";
            else if (kind == XTOK_COMMENT)
                label = "Comment";
            if (full) {
                token.name.clear();
                AppendAscii(token.name, label);
                AppendAscii(token.name, " at offset ");
                AppendNumber(token.name, token.offset);
                AppendAscii(token.name, " unterminated");
            }
            kind = XTOK_MALFORMED;
            break;
        }
        // Step 3: name.
        if (readingName) {
            if (!IsWs(c) && c != u'/' && c != u'>') {
                int32_t j = i + 1;  // the rest of the name at once
                while (t[j] != 0 && !IsWs(t[j]) && t[j] != u'/' && t[j] != u'>') ++j;
                // Stops one short, as the loop's ++i then lands on the character that ends the
                // name.
                i = j - 1;
                continue;
            }
            if (kind == XTOK_END_TAG) {
                // An end tag's name is only marked in the text and not copied; ParseElements
                // compares it in place with the names of the open start tags.
                scan.nameStart = nameFrom;
                scan.nameEnd = i - 1;
            } else if (full) {
                token.name.assign(t + nameFrom, static_cast<size_t>(i - nameFrom));
            }
            // There is no continue here: the character that ended the name goes on to the body
            // step, where in "<a>" it is the ">" that ends the tag.
            readingName = false;
            // Nothing has been seen behind the name yet. The "/" of "<a/>" thus has -1 in front of
            // it, which is one of the cases accepted for an empty element.
            last = second = -1;
        }
        // Step 4: body.
        if (term) {
            // Inside quotes a ">" is data, so <a x=">"> is one tag.
            if (c == u'>' && !dq && !sq) {
                e = i;
                bool cleared = false;
                if (termLen == 1) {
                    cleared = true;
                    // The "/" makes an empty element only directly behind the name, white space or
                    // a closing quote. In <a x=b/> it belongs to the unquoted value, as it does
                    // for FindAttributeEx, and the tag stays open.
                    if (kind == XTOK_START_TAG && last == u'/' &&
                        (second == -1 || IsWs(static_cast<char16_t>(second)) || second == u'\'' || second == u'"'))
                        token.flags |= XTOK_EMPTY_ELEMENT;
                } else if (i > termLen) {
                    cleared = true;
                    // The ">" has been seen, so only the units in front of it are compared: for
                    // "-->" the two before i must be dashes. Otherwise this ">" is part of the
                    // body.
                    for (int k = 0; k < termLen - 1; ++k)
                        if (t[i - (termLen - 1) + k] != static_cast<char16_t>(term[k])) {
                            cleared = false;
                            break;
                        }
                }
                if (cleared) {
                    term = nullptr;
                    termLen = 0;
                    // Inside a DOCTYPE only the nested part has ended, and the scan goes on until
                    // the DOCTYPE's own ">".
                    if (!doctype) break;  // token ends at i
                }
                continue;
            }
            // Text ends in front of the next tag. A malformed tag stops there too, so that the tag
            // after it can still be read.
            if (c == u'<' && (kind == XTOK_TEXT || kind == XTOK_MALFORMED)) {
                e = i - 1;
                break;
            }
            // Runs of characters that change nothing but the last two of a start tag are passed
            // over at once (the same outcome as one by one).
            if (kind == XTOK_TEXT) {
                int32_t j = i + 1;
                while (t[j] != 0 && t[j] != u'<' && t[j] != u'>') ++j;
                i = j - 1;
                continue;
            }
            // Quote marks mean nothing in these three, so only a ">" can matter.
            if (kind == XTOK_CDATA || kind == XTOK_PI || kind == XTOK_COMMENT) {
                int32_t j = i + 1;
                while (t[j] != 0 && t[j] != u'>') ++j;
                i = j - 1;
                continue;
            }
            if (kind == XTOK_START_TAG) {
                int32_t j = i;
                // Inside quotes only the matching mark is of interest; outside, a ">" or either
                // mark.
                if (dq || sq) {
                    const char16_t q = dq ? u'"' : u'\'';
                    while (t[j] != 0 && t[j] != q) ++j;
                } else {
                    while (t[j] != 0 && t[j] != u'>' && t[j] != u'"' && t[j] != u'\'') ++j;
                }
                if (j > i) {
                    // Keeps the last two characters right across the jump: if just one character
                    // was skipped, the one in front of it is the former last.
                    second = (j - 1 > i) ? t[j - 2] : last;
                    last = t[j - 1];
                    i = j - 1;
                    continue;
                }
            }
            if (kind == XTOK_START_TAG || kind == XTOK_DECLARATION || kind == XTOK_MALFORMED) {
                // The other kind of mark inside a quoted value is an ordinary character, so "it's"
                // does not open a second quotation.
                if (c == u'"' && !sq)
                    dq = !dq;
                else if (c == u'\'' && !dq)
                    sq = !sq;
                if (kind == XTOK_START_TAG) {
                    second = last;
                    last = c;
                }
            }
            continue;
        }
        // Step 5: the token's first character.
        if (mode == M_NONE && !doctype) {
            if (c == u'<') {
                mode = M_LT;
            } else if (IsWs(c)) {
                kind = XTOK_WHITESPACE;
                mode = M_WS;
            } else {
                // Text also ends with a ">", so "a>b" comes out as two text tokens, "a>" and "b".
                kind = XTOK_TEXT;
                term = ">";
                termLen = 1;
            }
            continue;
        }
        // Step 6.
        switch (mode) {
        case M_WS:
            // White space in front of a tag is a token of its own.
            if (c == u'<') {
                e = i - 1;
                goto done;
            }
            if (!IsWs(c)) {
                // Some other character turns the whole token into text, and the white space
                // already passed stays at its front.
                mode = M_NONE;
                kind = XTOK_TEXT;
                term = ">";
                termLen = 1;
            } else {
                int32_t j = i + 1;
                while (IsWs(t[j])) ++j;
                i = j - 1;
            }
            continue;
        case M_LT:
            mode = M_NONE;
            if (IsNameStart(c)) {
                kind = XTOK_START_TAG;
                readingName = true;
                nameFrom = i;
                term = ">";
                termLen = 1;
                dq = sq = false;
                last = second = -1;
            } else if (c == u'/') {
                kind = XTOK_END_TAG;
                readingName = true;
                nameFrom = i + 1;
                term = ">";
                termLen = 1;
            } else if (c == u'!') {
                mode = M_LT_BANG;
            } else if (c == u'?') {
                kind = XTOK_PI;
                readingName = true;
                nameFrom = i + 1;
                // The name is read first, then the body looks for "?>"; a ">" without the "?" in
                // front does not end it.
                term = "?>";
                termLen = 2;
            } else {
                // The token is still read up to a ">" or in front of a "<", so one bad tag does
                // not spoil what follows.
                if (full) SetError(token, "tag name character", e);
                kind = XTOK_MALFORMED;
                term = ">";
                termLen = 1;
            }
            continue;
        case M_LT_BANG:
            mode = M_NONE;
            if (c == u'-') {
                mode = M_LT_BANG_DASH;
            } else if (c == u'[' && !doctype) {
                mode = M_LT_BANG_BRACKET;
            } else if (c == u'D' && !doctype) {
                // From here on the token is ended only by a ">" outside nested markup, because a
                // DOCTYPE can contain declarations and comments with a ">" of their own.
                doctype = true;
            } else {
                term = ">";
                termLen = 1;
                // Decided by the first letter alone, which covers ELEMENT, ENTITY, ATTLIST and
                // NOTATION.
                if (c == u'E' || c == u'A' || c == u'N') {
                    kind = XTOK_DECLARATION;
                } else {
                    if (full) SetError(token, "! tag", e);
                    kind = XTOK_MALFORMED;
                }
            }
            continue;
        case M_LT_BANG_DASH:
            mode = M_NONE;
            if (c == u'-') {
                kind = XTOK_COMMENT;
                term = "-->";
                termLen = 3;
            } else {
                if (full) SetError(token, "comment tag", e);
                kind = XTOK_MALFORMED;
                term = ">";
                termLen = 1;
            }
            continue;
        case M_LT_BANG_BRACKET:
            mode = M_NONE;
            if (c == u'C') {
                kind = XTOK_CDATA;
                term = "]]>";
                termLen = 3;
            } else {
                if (full) SetError(token, "tag", e);
                kind = XTOK_MALFORMED;
                term = ">";
                termLen = 1;
            }
            continue;
        case M_NONE:
            // DOCTYPE mode.
            if (c == u'<') {
                // A nested part begins and goes through the same opening steps. In <!DOCTYPE r
                // [<!ELEMENT r ANY>]> the first ">" ends the inner declaration, and the last one
                // reaches the branch below.
                mode = M_LT;
            } else if (c == u'>') {
                e = i;
                kind = XTOK_DECLARATION;
                goto done;
            }
            continue;
        }
    }
done:
    // e is the last unit of the token, so the next one starts right behind it.
    scan.position = e + 1;
    token.length = e + 1 - token.offset;
    token.kind = kind;
    return kind;
}

namespace {

// MatchName with the end tag's name as the token and the stored start-tag name as the wanted one.
bool EndTagMatches(const char16_t* text, int32_t from, int32_t len, const std::u16string& stored, bool ignoreCase) {
    // An end-tag name longer than the stored name cannot match; a shorter one matches only if the
    // stored name goes on with one of the delimiters below.
    if (static_cast<size_t>(len) > stored.size()) return false;
    for (int32_t k = 0; k < len; ++k) {
        char16_t a = text[from + k], b = stored[static_cast<size_t>(k)];
        if (ignoreCase) {
            a = Fold(a);
            b = Fold(b);
        }
        if (a != b) return false;
    }
    if (static_cast<size_t>(len) == stored.size()) return true;
    const char16_t n = stored[static_cast<size_t>(len)];
    return n == u' ' || n == u'=' || n == u'/' || n == u'[' || n == u']';
}

}  // namespace

// Turns the tokens into linked records under parent and returns the first element, or 0 if there
// is none. Errors do not stop it: they set flags on the records, and the tree is repaired so that
// the rest can still be read.
int32_t CXmlDoc::ParseElements(int32_t parent, XmlScanState& scan) {
    scan.position = 0;
    m_strMessage.clear();
    const bool ignoreCase = (scan.flags & XDOC_IGNORE_CASE) != 0;
    std::vector<XmlToken> stack(6);   // open start tags, outside in; slot [open] is the free one
    std::vector<int32_t> records(6);  // the record of each open entry
    int32_t open = 0;
    // The element whose content is being read; new elements become its last child.
    int32_t c = parent;
    int32_t result = 0;
    bool movedSubtrees = false;  // recovery moved elements that have children of their own

    // Keeps the first error only, since the later ones often follow from it.
    auto error = [&](const std::u16string& text) {
        if (m_strMessage.empty()) m_strMessage = text;
    };
    // Closes the open entries from the innermost down to entry `downTo` (inclusive) without an
    // end tag. The children of each closed element become the siblings that follow it; closing
    // several in a row flattens them in document order in one pass.
    auto recover = [&](int32_t downTo) {
        if (downTo >= open) return;
        // The flag sits on record 0, where Parse looks for it.
        Rec(0).flags |= XPOS_ILL_FORMED;
        const int32_t outer = records[static_cast<size_t>(downTo)];
        // The closed elements and their children all end up side by side under the parent of the
        // outermost one.
        const int32_t target = Rec(outer).parent;
        const int32_t targetDepth = target ? Rec(target).depth + 1 : 0;
        bool innerError = false;
        int32_t tail = outer;  // the last sibling linked under target so far
        // From the outside in: an open element is the last child of the one around it, so its own
        // children belong right behind it. For <r><a><b><c/></r> the children of r become a, b and
        // c.
        for (int32_t k = downTo; k < open; ++k) {
            const int32_t x = records[static_cast<size_t>(k)];
            XmlElementPos& rx = Rec(x);
            if (rx.flags & XPOS_INNER_ERROR) {
                // The faulty part no longer lies inside this element once it is cut down to its
                // start tag, so the mark passes to target.
                innerError = true;
                rx.flags &= ~XPOS_INNER_ERROR;
            }
            // Without an end tag the element covers its start tag only; the text that followed now
            // belongs to target.
            rx.length = rx.startTagLength;
            rx.endTagLength = 0;
            rx.flags |= XPOS_NO_END_TAG;
            int32_t ch = rx.firstChild;
            rx.firstChild = 0;
            while (ch != 0) {
                XmlElementPos& rc = Rec(ch);
                const int32_t following = rc.nextSibling;
                rc.parent = target;
                rc.depth = targetDepth;
                // Only the moved child itself gets its new depth here. If it has children, theirs
                // are put right after the parse.
                movedSubtrees |= rc.firstChild != 0;
                rc.flags &= ~XPOS_FIRST_CHILD;
                rc.prevSibling = tail;
                Rec(tail).nextSibling = ch;
                rc.nextSibling = 0;
                tail = ch;
                ch = following;
            }
        }
        Rec(tail).nextSibling = 0;
        // Closes the circle again: the first child's prevSibling must name the new last child.
        Rec(Rec(target).firstChild).prevSibling = tail;
        if (innerError) Rec(target).flags |= XPOS_INNER_ERROR;
        open = downTo;
        c = target;
    };

    for (;;) {
        // Enlarged before the reference to the slot is taken, since resizing moves the tokens. The
        // sizes go 6, 18, 42 and so on.
        if (static_cast<size_t>(open) == stack.size()) {
            stack.resize(stack.size() * 2 + 6);
            records.resize(stack.size());
        }
        XmlToken& tok = stack[static_cast<size_t>(open)];
        // Read into the free slot. If the token turns out to be an open start tag, raising open is
        // enough to keep it on the stack with its name.
        const int32_t kind = ScanNode(scan, tok);
        if (kind == XTOK_START_TAG) {
            const int32_t rec = AllocPosition();
            if (result == 0) result = rec;
            // At first the element is recorded as its start tag alone. That is final for an empty
            // element; the others get their full length when the end tag is found.
            xmlimpl::SetFreshRecord(Rec(rec), tok.offset, tok.length, tok.length, 0);
            const int32_t fc = Rec(c).firstChild;
            // Appends behind the last child; the first child's prevSibling gives it without a
            // walk, however many children there are.
            LinkPosition(c, fc ? Rec(fc).prevSibling : 0, rec);
            if (!(tok.flags & XTOK_EMPTY_ELEMENT)) {
                records[static_cast<size_t>(open)] = rec;
                ++open;
                c = rec;
            }
        } else if (kind == XTOK_END_TAG) {
            const int32_t nameLen = scan.nameEnd - scan.nameStart + 1;
            int32_t k = open - 1;
            // Searches from the innermost open element outwards, so an end tag closes the nearest
            // element with its name.
            for (; k >= 0; --k)
                if (EndTagMatches(scan.text, scan.nameStart, nameLen, stack[static_cast<size_t>(k)].name, ignoreCase)) break;
            if (k >= 0) {
                const int32_t m = records[static_cast<size_t>(k)];
                XmlElementPos& rm = Rec(m);
                rm.length = tok.offset + tok.length - rm.start;
                rm.endTagLength = tok.length;
                // Elements further in are still open. In <r><a></r> the end tag matches r while a
                // is open: a is named in the message and closed without an end tag.
                if (k < open - 1) {
                    const XmlToken& inner = stack[static_cast<size_t>(open - 1)];
                    std::u16string msg = u"End tag '";
                    msg.append(scan.text + scan.nameStart, static_cast<size_t>(std::max(nameLen, 0)));
                    AppendAscii(msg, "' at offset ");
                    AppendNumber(msg, tok.offset);
                    AppendAscii(msg, " does not match start tag '");
                    msg += inner.name;
                    AppendAscii(msg, "' at offset ");
                    AppendNumber(msg, inner.offset);
                    error(msg);
                    recover(k + 1);
                }
                // The matched entry goes too, and reading continues in its parent.
                open = k;
                c = Rec(m).parent;
            } else {
                // Nothing open has this name, so the end tag is marked and passed over; the tree
                // stays as it is.
                Rec(0).flags |= XPOS_ILL_FORMED;
                Rec(c).flags |= XPOS_INNER_ERROR;
                std::u16string msg = u"No start tag for end tag '";
                msg.append(scan.text + scan.nameStart, static_cast<size_t>(std::max(nameLen, 0)));
                AppendAscii(msg, "' at offset ");
                AppendNumber(msg, tok.offset);
                error(msg);
            }
        } else if (kind == XTOK_MALFORMED) {
            Rec(0).flags |= XPOS_ILL_FORMED;
            Rec(c).flags |= XPOS_INNER_ERROR;
            // For a malformed token the name holds the error text written by the scanner.
            error(tok.name);
        } else if (kind == XTOK_END_OF_TEXT) {
            // Only the innermost open element is named, but recover(0) closes them all.
            if (open > 0) {
                const XmlToken& inner = stack[static_cast<size_t>(open - 1)];
                std::u16string msg = u"Element '";
                msg += inner.name;
                AppendAscii(msg, "' at offset ");
                AppendNumber(msg, inner.offset);
                AppendAscii(msg, " not ended");
                error(msg);
                recover(0);
            }
            break;
        }
    }
    // The children of a moved element still hold the depths of their old place. Set them all
    // once here, rather than at every recovery, where the same subtree may move again and again.
    if (movedSubtrees) {
        for (int32_t top = result; top != 0; top = Rec(top).nextSibling) {
            // Visits each top-level tree with parents before children, so that the parent's depth
            // is already right when a child reads it.
            for (int32_t x = top;;) {
                XmlElementPos& rx = Rec(x);
                rx.depth = rx.parent != 0 ? Rec(rx.parent).depth + 1 : 0;
                if (rx.firstChild != 0) {
                    x = rx.firstChild;
                    continue;
                }
                while (x != top && Rec(x).nextSibling == 0) x = Rec(x).parent;
                if (x == top) break;
                x = Rec(x).nextSibling;
            }
        }
    }
    return result;
}

bool CXmlDoc::Parse() {
    // Positions and saved positions hold record numbers, which get a new meaning below, so they
    // are dropped first.
    ResetPos();
    FreeSavedPositions();
    // Record 0 is the document, so elements start at 1.
    m_nNextFreePos = 1;
    // A first guess of one record per 64 units of text and 8 more; AllocPosition adds more if the
    // text has more elements. For a new document this also creates the storage for record 0.
    GrowPositions(static_cast<int32_t>(m_strText.size() / 64 + 8));
    m_nFreeListHead = 0;
    Rec(0) = XmlElementPos{};

    if (m_strText.empty()) {
        m_strMessage = u"Empty document";
    } else {
        XmlScanState scan(m_strText.c_str(), m_nFlags);
        const int32_t first = ParseElements(0, scan);
        // Looked up only after the parse, during which growing may have moved the records.
        XmlElementPos& doc = Rec(0);
        doc.length = static_cast<int32_t>(m_strText.size());
        // The two messages here replace one that ParseElements left behind.
        if (first == 0) {
            m_strMessage = u"No root element";
        } else {
            doc.firstChild = first;
            if (Rec(first).nextSibling != 0) m_strMessage = u"Root element has sibling";
        }
    }
    ResetPos();
    const XmlElementPos& doc = Rec(0);
    // Well-formed means no error was flagged and there is exactly one top-level element.
    return !(doc.flags & XPOS_ILL_FORMED) && doc.firstChild != 0 && Rec(doc.firstChild).nextSibling == 0;
}

// Takes a text whose elements are already known, so it need not be scanned. The entries come in
// document order and name their parent by its place in the list plus 1, with 0 for the top level.
// A list that does not fit together is refused before the document is changed.
bool CXmlDoc::SetTextWithElements(std::u16string text, const std::vector<XmlElementSpan>& elements) {
    const int64_t size = static_cast<int64_t>(text.size());
    if (size > s_nMaxTextLength || static_cast<int64_t>(elements.size()) >= INT32_MAX - 1) return false;
    // Check first: every entry nests in its parent's content, behind its previous sibling.
    {
        std::vector<int32_t> lastChildEnd(elements.size() + 1, -1);  // per entry number; 0 = top
        std::vector<int32_t> open;  // the previous entry and its ancestors, outside in
        for (size_t i = 0; i < elements.size(); ++i) {
            const XmlElementSpan& e = elements[i];
            const int64_t end = static_cast<int64_t>(e.start) + e.length;
            // The tags must fit into the element and the element into the text, which also has to
            // show a "<" at its start.
            if (e.start < 0 || end > size || e.startTagLength < 1 || e.endTagLength < 0 ||
                static_cast<int64_t>(e.startTagLength) + e.endTagLength > e.length || text[static_cast<size_t>(e.start)] != u'<')
                return false;
            // Entry i has the number i + 1, so this demands that the parent comes earlier in the
            // list.
            if (e.parent < 0 || static_cast<size_t>(e.parent) > i) return false;
            // Document order: the parent is the previous entry or one of its ancestors.
            while (!open.empty() && open.back() != e.parent) open.pop_back();
            if (e.parent != 0 && open.empty()) return false;
            // The room an entry may use: the whole text at the top level, otherwise the parent's
            // content between its tags.
            int64_t from = 0, to = size;
            if (e.parent > 0) {
                const XmlElementSpan& p = elements[static_cast<size_t>(e.parent - 1)];
                from = static_cast<int64_t>(p.start) + p.startTagLength;
                to = static_cast<int64_t>(p.start) + p.length - p.endTagLength;
            }
            // The last test keeps siblings apart: an entry may start where the previous one ended,
            // but not before.
            if (e.start < from || end > to || e.start < lastChildEnd[static_cast<size_t>(e.parent)]) return false;
            lastChildEnd[static_cast<size_t>(e.parent)] = static_cast<int32_t>(end);
            open.push_back(static_cast<int32_t>(i + 1));
        }
    }
    const int32_t count = static_cast<int32_t>(elements.size());
    // Room comes first: if it fails with an exception, the old text and its records are still in
    // place.
    GrowForNewText(size, count);
    m_strText.swap(text);
    ClearForNewText();
    // Entry i goes straight to record i + 1, so the parent numbers in the list are record numbers
    // as well.
    m_nNextFreePos = count + 1;
    Rec(0) = XmlElementPos{};
    Rec(0).length = static_cast<int32_t>(size);
    for (int32_t i = 0; i < count; ++i) {
        const XmlElementSpan& e = elements[static_cast<size_t>(i)];
        const int32_t rec = i + 1;
        xmlimpl::SetFreshRecord(Rec(rec), e.start, e.length, e.startTagLength, e.endTagLength);
        const int32_t fc = Rec(e.parent).firstChild;
        LinkPosition(e.parent, fc ? Rec(fc).prevSibling : 0, rec);
    }
    const XmlElementPos& doc = Rec(0);
    // Whether there is exactly one top-level element. Unlike the refusals above, a false here
    // comes after the new text has been taken over.
    return doc.firstChild != 0 && Rec(doc.firstChild).nextSibling == 0;
}

void CXmlDoc::GrowForNewText(int64_t length, int64_t elements) {
    // One record more than there are elements, for record 0, and no fewer than Parse would ask
    // for.
    const int64_t wanted = std::min<int64_t>(std::max<int64_t>(elements + 1, length / 64 + 8), INT32_MAX);
    while (m_nCapacity < wanted) {
        const int32_t before = m_nCapacity;
        GrowPositions(static_cast<int32_t>(wanted));
        if (m_nCapacity == before) break;
    }
}

// Drops what referred to the old text. The count of records in use and record 0 are left for the
// caller to set.
void CXmlDoc::ClearForNewText() {
    m_strMessage.clear();
    ResetPos();
    FreeSavedPositions();
    m_nFreeListHead = 0;
}

// Opens the text for rewriting in place: the old text moves lead units back, so the caller can
// write the new text from the front while still reading the old one from buffer + lead. EndRewrite
// must follow. Null means refused, with the text unchanged.
char16_t* CXmlDoc::BeginRewrite(int32_t lead, int32_t newLength) {
    const int64_t oldLength = static_cast<int64_t>(m_strText.size());
    const int64_t room = oldLength + lead;
    // The new text has to fit into the lead and the old text together, as nothing grows during the
    // rewrite.
    if (lead < 0 || newLength < 0 || room > s_nMaxTextLength || newLength > room) return nullptr;
    // Done while the text is still untouched, so that a failure here does no harm.
    GrowForNewText(newLength, static_cast<int64_t>(m_nNextFreePos) - 1);
    if (static_cast<size_t>(room) > m_strText.capacity()) {
        // A new buffer of just that room, the old text copied straight behind the lead.
        std::u16string fresh;
        fresh.reserve(static_cast<size_t>(room));
        fresh.append(static_cast<size_t>(lead), u'\0');
        fresh.append(m_strText);
        m_strText.swap(fresh);
    } else {
        m_strText.resize(static_cast<size_t>(room));
        char16_t* buffer = m_strText.data();
        // Source and target overlap when the old text is longer than the lead, so memmove is
        // needed.
        std::memmove(buffer + lead, buffer, static_cast<size_t>(oldLength) * sizeof(char16_t));
    }
    char16_t* buffer = m_strText.data();
    m_nRewriteLength = newLength;
    return buffer;
}

void CXmlDoc::EndRewrite() {
    // Cuts off what remains of the old text behind the new one.
    m_strText.resize(static_cast<size_t>(m_nRewriteLength));
    m_nRewriteLength = -1;
    ClearForNewText();
    XmlElementPos& doc = Rec(0);
    // Record 0 is rebuilt around its first child, while the other records are kept as they are.
    // Their offsets and lengths must therefore fit the new text by now.
    const int32_t first = doc.firstChild;
    doc = XmlElementPos{};
    doc.length = static_cast<int32_t>(m_strText.size());
    doc.firstChild = first;
}

bool CXmlDoc::SetText(const char16_t* text) {
    // A null pointer counts as an empty text. Otherwise the text ends at its first null unit; the
    // overload taking a string keeps its full size.
    if (!text) return SetText(std::u16string());
    return SetText(std::u16string(text));
}

bool CXmlDoc::SetText(std::u16string text) {
    // Refused before anything is replaced: the old document stays and only the message changes.
    if (text.size() > static_cast<size_t>(s_nMaxTextLength)) {
        m_strMessage = u"Text too long: ";
        AppendNumber(m_strMessage, static_cast<int64_t>(text.size()));
        AppendAscii(m_strMessage, " units, at most ");
        AppendNumber(m_strMessage, s_nMaxTextLength);
        return false;
    }
    m_strText.swap(text);
    m_strMessage.clear();
    // True only for a well-formed text. On false the new text and whatever records could be built
    // are in place all the same.
    return Parse();
}
