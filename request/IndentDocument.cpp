// The request document re-indenter.
#include "request/IndentDocument.h"

#include "xml/XmlDoc.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Bits of a level's word.
constexpr uint32_t kLineOwed = 1;     // a CR LF has to come before the next node at this level
constexpr uint32_t kHoldsText = 2;    // the element of this level has a text or CDATA child
constexpr uint32_t kHasElements = 4;  // an element has been written at this level

}  // namespace

namespace {

void AppendNumber(std::u16string& out, int64_t n) {
    const std::string digits = std::to_string(n);
    out.append(digits.begin(), digits.end());
}

std::u16string TooLongText() {
    std::u16string text = u"Laid out, the document would be longer than ";
    AppendNumber(text, CXmlDoc::MaxTextLength());
    text += u" characters, the most a document can hold.";
    return text;
}

// Whether the engine's text limit is what refused `adding` more units in `target` (the room it
// keeps for an insertion: the node, a line break and the parent's end tag).
bool LimitRefused(const CXmlDoc& target, size_t adding) {
    const int32_t parent = target.GetParentPos();
    const int64_t wanted = static_cast<int64_t>(target.GetText().size()) + static_cast<int64_t>(adding) + 9 +
                           (parent ? target.PosAt(parent).startTagLength : 0);
    return wanted > CXmlDoc::MaxTextLength();
}

}  // namespace

bool IndentDocumentByInsertion(CXmlDoc& source, std::u16string* message) {
    CXmlDoc target;
    std::vector<uint32_t> levels{0};
    size_t d = 0;
    std::u16string ws;
    source.ResetPos();
    // Room for the laid-out copy (the indentation adds about a third to a request document).
    const int64_t room = static_cast<int64_t>(source.GetText().size()) * 3 / 2 + 256;
    target.Reserve(room < CXmlDoc::MaxTextLength() ? static_cast<int32_t>(room) : CXmlDoc::MaxTextLength(),
                   source.GetNextFreePos());

    // A refused step leaves the source as it was (its walk back at the top) and says why.
    auto refuse = [&](bool limit) {
        source.ResetPos();
        if (message)
            *message = limit ? TooLongText() : u"The document cannot be laid out: a node of it cannot be copied.";
        return false;
    };
    auto insert = [&](int32_t type, std::u16string_view text, uint32_t flags = 0) {
        if (target.InsertNode(type, text, flags)) return true;
        std::u16string node;
        BuildNodeText(node, type, text);
        return refuse(LimitRefused(target, node.size()));
    };
    auto insertWhiteSpace = [&](bool lineBreak, size_t blanks) {
        ws.clear();
        if (lineBreak) ws += u"\r\n";
        ws.append(blanks, u' ');
        return ws.empty() || insert(XNODE_WHITESPACE, ws);
    };

    for (;;) {
        const int32_t t = source.NextNode(0);
        if (t == 0) {
            // The level is exhausted.
            if (!source.LeaveElement()) break;
            const uint32_t w = levels[d];
            if ((w & kHasElements) && !(w & kHoldsText) &&
                !insertWhiteSpace((w & kLineOwed) != 0, d > 1 ? 4 * (d - 1) : 0))
                return false;
            levels.pop_back();
            --d;
            if (!target.LeaveElement()) return refuse(false);
            if (levels[d] & kLineOwed) {
                if (!insert(XNODE_WHITESPACE, u"\r\n")) return false;
                levels[d] &= ~kLineOwed;
            }
        } else if (t == XNODE_WHITESPACE) {
            if ((levels[d] & kHoldsText) && !insert(XNODE_WHITESPACE, source.GetNodeText())) return false;
        } else if (t == XNODE_TEXT || t == XNODE_CDATA) {
            if (!insert(t, source.GetNodeText())) return false;
        } else if (t == XNODE_END_TAG || t == XNODE_ERROR) {
            // A stray end tag or malformed markup belongs to no well-formed document; it is
            // dropped (the engine would refuse to insert an end tag).
        } else {
            uint32_t& w = levels[d];
            if (!insertWhiteSpace((w & kLineOwed) != 0, (d > 0 && !(w & kHoldsText)) ? 4 * d : 0)) return false;
            if (t == XNODE_ELEMENT) {
                if (!(w & kHoldsText)) w |= kLineOwed;
                w |= kHasElements;
                if (!insert(XNODE_ELEMENT, source.GetNodeName())) return false;
                for (int32_t i = 0;; ++i) {
                    const std::u16string name = source.GetAttributeName(i);
                    if (name.empty()) break;
                    const std::u16string value = source.GetAttribute(name);
                    if (!target.SetAttribute(target.GetCurrentPos(), name, value))
                        return refuse(LimitRefused(target, name.size() + EscapeText(value, XINS_ESCAPE_QUOTES).size() + 4));
                }
                // Does the element hold text? Look at its direct children, then start again.
                source.EnterElement();
                uint32_t word = kLineOwed;
                for (int32_t k; (k = source.NextNode(0)) != 0;)
                    if (k == XNODE_TEXT || k == XNODE_CDATA) {
                        word = kHoldsText;
                        break;
                    }
                source.RestartLevel();
                if (!target.EnterElement()) return refuse(false);
                levels.push_back(word);
                ++d;
            } else if (w & kHoldsText) {
                // Inside text a line break of its own would change the text (and grow with every
                // run): the node goes in as it stands.
                if (!insert(t, source.GetNodeText(), XINS_NO_LINES)) return false;
            } else {
                w &= ~kLineOwed;
                if (!insert(t, source.GetNodeText())) return false;
                target.NextNode(0);  // onto the CR LF behind it
            }
        }
    }
    // The source becomes the target (a move: the same content and flags as a copy, without
    // holding a third copy of a large document).
    source = std::move(target);
    source.ResetPos();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The same layout written straight into the new text, for the documents the request builder
// makes: at the top level declarations, processing instructions, comments and elements; inside
// elements either element children with white space between them, or text, CDATA and white
// space only. It gives exactly the text IndentDocumentByInsertion gives (the fuzzer checks
// this); for anything else it declines and the node-by-node algorithm runs.
//
// It runs twice over the same document. The first run writes nothing: it measures the new text
// and how far the writing runs ahead of the reading, and checks that the records are numbered in
// document order. Then the second run lays the document out in place: the old text moved to the
// back of its own buffer, the new one written from the front, each record rewritten where it is
// (CXmlDoc::BeginRewrite). So no second text and no list of elements is made. A document whose
// records are numbered otherwise is written into a new text and list (SetTextWithElements).
// The second run allocates nothing: every buffer it uses got its room in the first.

namespace {

// Where the layout goes.
enum class Mode {
    Measure,   // nowhere: lengths only
    InPlace,   // the document's own text buffer, records rewritten where they are
    Separate,  // a new text and a list of elements
};

// Shapes of an element whose new text is partly or wholly its old one: the second run copies
// instead of looking again.
constexpr uint8_t kShapeOther = 0;
constexpr uint8_t kShapeSame = 1;       // the element is written as it stands
constexpr uint8_t kShapeContainer = 2;  // "<name>", element children only, "</name>"

struct Piece {
    int32_t kind, offset, length;
    bool plain;  // a text without "&" (nothing to undo before escaping)
};

// An element's spans in the new text, as they become known.
struct Span {
    int32_t start = 0, length = 0, startTagLength = 0, endTagLength = 0;
};

// An element whose children are being written.
struct Frame {
    int32_t next;        // the next child's record, 0 when all are written
    int32_t rec, entry;  // its record and its number among the elements met
    Span span;           // its spans in the new text, as far as known
    int32_t end;         // the end of its old text
    int32_t endTag;      // the offset of its old end tag
    int32_t nameFrom, nameLength;
    bool copyEndTag;     // in place: the old end tag is written as it stands
    size_t depth;
};

// What the first run finds out, and the scratch buffers the second one reuses for their room.
struct LayoutState {
    int64_t newLength = 0;
    int64_t lead = 0;       // how far the writing runs ahead of the reading, at most
    int32_t elements = 0;   // elements met
    bool inOrder = true;    // the records are numbered in document order

    // Per element met (in order), what the first run found out about its shape.
    std::vector<uint8_t> shapes;

    XmlToken token;
    std::vector<Frame> stack;
    std::vector<Piece> pieces;
    std::vector<std::u16string_view> names;
    std::u16string plain;
};

template <Mode M>
class FastLayout {
public:
    // In place, `buffer` is that of CXmlDoc::BeginRewrite (the old text at buffer + state.lead).
    FastLayout(CXmlDoc& source, LayoutState& state, char16_t* buffer = nullptr)
        : m_src(source),
          m_state(state),
          m_t(M == Mode::InPlace ? buffer + state.lead : source.GetText().c_str()),
          m_length(static_cast<int64_t>(M == Mode::InPlace ? source.GetText().size() - static_cast<size_t>(state.lead)
                                                           : source.GetText().size())),
          m_flags(source.GetFlags()),
          m_buffer(buffer) {}

    // The first run. False: the layout declines the document, or it would pass the text limit
    // (TooLong()).
    bool Measure() {
        m_state.inOrder = m_src.GetFreeListHead() == 0;
        m_state.shapes.reserve(static_cast<size_t>(m_src.GetNextFreePos()));
        if (!Run()) return false;
        m_state.newLength = m_size;
        // The last unit written never passes the end of the old text by more than the lead.
        if (m_state.newLength - m_length > m_state.lead) m_state.lead = m_state.newLength - m_length;
        m_state.elements = m_visited;
        m_state.inOrder = m_state.inOrder && m_visited == m_src.GetNextFreePos() - 1;
        return true;
    }

    // The first run declined the document because its layout would pass the text limit.
    bool TooLong() const { return m_tooLong; }

    // The second run, in place.
    void LayOutInPlace() { Run(); }

    // The second run, into a new text and list of elements.
    bool LayOutSeparately(std::u16string& out, std::vector<XmlElementSpan>& elements) {
        m_out.reserve(static_cast<size_t>(m_state.newLength));
        m_elements.reserve(static_cast<size_t>(m_state.elements));
        if (!Run()) return false;
        out.swap(m_out);
        elements.swap(m_elements);
        return true;
    }

private:
    bool Run() {
        XmlScanState scan(m_t, m_flags);
        int32_t previous = 0;
        for (;;) {
            const int32_t at = scan.position;
            Frontier(at);
            const int32_t kind = CXmlDoc::ScanNode(scan, m_state.token);
            if (kind == XTOK_END_OF_TEXT) break;
            switch (kind) {
            case XTOK_START_TAG: {
                const int32_t next = previous ? m_src.PosAt(previous).nextSibling : m_src.PosAt(0).firstChild;
                if (next == 0) return Fits(0);  // the walk ends here
                const XmlElementPos r = m_src.PosAt(next);  // before it is rewritten
                if (r.start != at || !Element(next)) return false;
                Frontier(r.End());
                Put(u"\r\n");
                previous = next;
                scan.position = r.End();
                break;
            }
            case XTOK_PI:
                Put(u"<?");
                Put(Src(at + 2, m_state.token.length - 4));
                Put(u"?>\r\n");
                break;
            case XTOK_COMMENT:
                Put(u"<!--");
                Put(Src(at + 4, m_state.token.length - 7));
                Put(u"-->\r\n");
                break;
            case XTOK_DECLARATION:
                Put(Src(at, m_state.token.length));
                Put(u"\r\n");
                break;
            case XTOK_WHITESPACE:
            case XTOK_END_TAG:
            case XTOK_MALFORMED:
                break;  // dropped at the top level, as by the node-by-node walk
            default:
                return false;  // text at the top level
            }
        }
        return Fits(0);  // the last appends (texts, end tags, line ends) included
    }

    // --- The output ------------------------------------------------------------------------

    // From here on nothing of the old text in front of `offset` is read again.
    void Frontier(int64_t offset) { m_frontier = offset; }

    void Put(const char16_t* s, size_t n) {
        if constexpr (M == Mode::Measure) {
            m_size += static_cast<int64_t>(n);
            // In place, the old text lies `lead` units behind its offsets: the writing must stay
            // in front of what is still to be read.
            if (m_size - m_frontier > m_state.lead) m_state.lead = m_size - m_frontier;
        } else if constexpr (M == Mode::InPlace) {
            // Never overlapping: what is copied lies in front of what is still to be read, or
            // is the new text's own start tag.
            char16_t* to = m_buffer + m_size;
            if (n <= 8) {
                for (size_t i = 0; i < n; ++i) to[i] = s[i];
            } else {
                std::memcpy(to, s, n * sizeof(char16_t));
            }
            m_size += static_cast<int64_t>(n);
        } else {
            m_out.append(s, n);
            m_size += static_cast<int64_t>(n);
        }
    }
    void Put(std::u16string_view s) { Put(s.data(), s.size()); }
    // A span of the old text that the copy may overlap (in place only; measured as Put).
    void PutMoved(const char16_t* s, size_t n) {
        if constexpr (M == Mode::InPlace) {
            std::memmove(m_buffer + m_size, s, n * sizeof(char16_t));
            m_size += static_cast<int64_t>(n);
        } else {
            Put(s, n);
        }
    }
    void PutShort(const char16_t* s, size_t n) {
        if constexpr (M == Mode::InPlace) {
            for (size_t i = 0; i < n; ++i) m_buffer[m_size + static_cast<int64_t>(i)] = s[i];
            m_size += static_cast<int64_t>(n);
        } else {
            Put(s, n);
        }
    }
    // A short literal, copied unit by unit.
    template <size_t N>
    void Put(const char16_t (&literal)[N]) {
        PutShort(literal, N - 1);
    }
    void Put(char16_t c) { Put(&c, 1); }
    void PutBlanks(size_t n) {
        static constexpr std::u16string_view kBlanks = u"                                ";
        for (; n > kBlanks.size(); n -= kBlanks.size()) Put(kBlanks);
        Put(kBlanks.substr(0, n));
    }

    // A span of the old text, cut to the text.
    std::u16string_view Src(int64_t from, int64_t count) const {
        if (from < 0) from = 0;
        if (count < 0) count = 0;
        if (from > m_length) from = m_length;
        if (count > m_length - from) count = m_length - from;
        return std::u16string_view(m_t + from, static_cast<size_t>(count));
    }

    // --- The elements ----------------------------------------------------------------------

    // The units below 64 that Plain refuses: controls, blank and " ' < > = / ? ! &.
    static constexpr uint64_t kNotPlain = 0x1FFFFFFFFull | (1ull << u'"') | (1ull << u'\'') | (1ull << u'<') |
                                          (1ull << u'>') | (1ull << u'=') | (1ull << u'/') | (1ull << u'?') |
                                          (1ull << u'!') | (1ull << u'&');

    static bool Plain(const char16_t* s, int32_t n) {
        if (n <= 0) return false;
        for (int32_t i = 0; i < n; ++i) {
            const char16_t c = s[i];
            if (c < 64 ? ((kNotPlain >> c) & 1) != 0 : c == u'\\') return false;
        }
        return true;
    }

    void PutEscaped(const char16_t* s, size_t n, bool quotes) {
        size_t run = 0;
        for (size_t i = 0; i < n; ++i) {
            const char16_t c = s[i];
            if (c > u'>') continue;  // nothing above '>' is escaped
            const char16_t* rep;
            switch (c) {
            case u'<': rep = u"&lt;"; break;
            case u'>': rep = u"&gt;"; break;
            case u'&': rep = u"&amp;"; break;
            case u'"': rep = quotes ? u"&quot;" : nullptr; break;
            case u'\'': rep = quotes ? u"&apos;" : nullptr; break;
            default: rep = nullptr; break;
            }
            if (rep) {
                Put(s + run, i - run);
                PutShort(rep, std::char_traits<char16_t>::length(rep));
                run = i + 1;
            }
        }
        Put(s + run, n - run);
    }

    // The unescaped text re-escaped (what reading a text node and inserting it again writes).
    void PutCanonical(const char16_t* s, size_t n, bool quotes) {
        // One look for the usual case, a text that needs nothing done: copied whole.
        size_t i = 0;
        bool amp = false;
        for (; i < n; ++i) {
            const char16_t c = s[i];
            if (c > u'>') continue;
            if (c == u'&') {
                amp = true;
                break;
            }
            if (c == u'<' || c == u'>' || (quotes && (c == u'"' || c == u'\''))) break;
        }
        if (i == n) {
            Put(s, n);
        } else if (!amp && std::u16string_view(s + i, n - i).find(u'&') == std::u16string_view::npos) {
            Put(s, i);
            PutEscaped(s + i, n - i, quotes);
        } else {
            UnescapeText(m_state.plain, std::u16string_view(s, n));  // room kept from the first run
            PutEscaped(m_state.plain.data(), m_state.plain.size(), quotes);
        }
    }

    // The element's spans in the new text, as they become known.
    enum class Step { Failed, Done, Opened };

    // One top-level element and everything inside it, walked with a stack of its own (a
    // document may nest far deeper than the call stack could follow).
    bool Element(int32_t rec) {
        m_state.stack.clear();
        Step step = Begin(rec, 0, 0, 0);
        if (step == Step::Failed) return false;
        while (!m_state.stack.empty()) {
            Frame& f = m_state.stack.back();
            if (f.next != 0) {
                const XmlElementPos& child = m_src.PosAt(f.next);  // not rewritten yet
                const int32_t c = f.next, childStart = child.start, childEnd = child.End();
                f.next = child.nextSibling;
                const size_t depth = f.depth + 1;
                Frontier(childStart);
                if (!Fits(4 * depth)) return false;
                PutBlanks(4 * depth);
                step = Begin(c, depth, f.entry, f.rec);  // may grow the stack: f is not used again
                if (step == Step::Failed) return false;
                if (step == Step::Done) {
                    Frontier(childEnd);
                    Put(u"\r\n");
                }
                continue;
            }
            Frontier(f.end);
            if (!Fits(4 * f.depth)) return false;
            PutBlanks(4 * f.depth);
            if (M == Mode::InPlace && f.copyEndTag) {
                PutMoved(m_t + f.endTag, static_cast<size_t>(f.end - f.endTag));
                f.span.endTagLength = f.end - f.endTag;
                f.span.length = static_cast<int32_t>(m_size) - f.span.start;
            } else {
                EndTag(f.span, m_t + f.nameFrom, f.nameLength);
            }
            Finish(f.rec, f.entry, f.span, f.depth);
            const int32_t end = f.end;
            m_state.stack.pop_back();
            if (!m_state.stack.empty()) {
                Frontier(end);
                Put(u"\r\n");
            }
        }
        return true;
    }

    // The element's spans are all known; `depth` is its level in the layout.
    void Finish(int32_t rec, int32_t entry, const Span& span, size_t depth) {
        if constexpr (M == Mode::InPlace) {
            m_src.RewriteElement(rec, span.start, span.length, span.startTagLength, span.endTagLength,
                                 static_cast<int32_t>(depth));
        } else if constexpr (M == Mode::Separate) {
            XmlElementSpan& e = m_elements[static_cast<size_t>(entry - 1)];
            e.length = span.length;
            e.startTagLength = span.startTagLength;
            e.endTagLength = span.endTagLength;
        }
        (void)rec;
        (void)entry;
        (void)depth;
    }

    // Writes record rec, the `entry`-th element met (1, 2, ...) inside the element `parentEntry`
    // (`parentRec` its record; 0 for none): all of it when it holds text or nothing (Done); an
    // element with element children is left open on the stack, its children still to come.
    Step Begin(int32_t rec, size_t depth, int32_t parentEntry, int32_t parentRec) {
        const XmlElementPos r = m_src.PosAt(rec);  // the old record, before it is rewritten
        const int32_t entry = ++m_visited;
        if constexpr (M == Mode::Measure) {
            if (rec != entry || r.parent != parentRec) m_state.inOrder = false;
            if (WrittenAsItStands(r)) {
                // What the steps below would find, seen at once: measured as the one copy the
                // second run makes.
                m_state.shapes.push_back(kShapeSame);
                Frontier(r.End());
                Put(m_t + r.start, static_cast<size_t>(r.length));
                return Step::Done;
            }
            if (OpensAsItStands(r)) {
                // "<name>" with element children only: as the steps below would write it.
                m_state.shapes.push_back(kShapeContainer);
                Frontier(r.start);
                Span span;
                span.start = static_cast<int32_t>(m_size);
                Put(m_t + r.start, static_cast<size_t>(r.startTagLength - 1));
                Frontier(r.ContentStart());
                Put(u">\r\n");
                span.startTagLength = r.startTagLength;
                m_state.stack.push_back({r.firstChild, rec, entry, span, r.End(), r.End() - r.endTagLength, r.start + 1,
                                   r.startTagLength - 2, false, depth});
                return Step::Opened;
            }
            m_state.shapes.push_back(kShapeOther);
        } else if constexpr (M == Mode::InPlace) {
            // Every write below stays within what the first run allowed for: it wrote the same
            // text piece by piece, each copy here ending no later than one of those.
            const uint8_t shape = m_state.shapes[static_cast<size_t>(entry - 1)];
            if (shape == kShapeSame) {
                Frontier(r.End());
                const int32_t start = static_cast<int32_t>(m_size);
                PutMoved(m_t + r.start, static_cast<size_t>(r.length));
                m_src.RewriteElement(rec, start, r.length, r.startTagLength, r.endTagLength, static_cast<int32_t>(depth));
                return Step::Done;
            }
            if (shape == kShapeContainer) {
                Frontier(r.ContentStart());
                Span span;
                span.start = static_cast<int32_t>(m_size);
                PutMoved(m_t + r.start, static_cast<size_t>(r.startTagLength));
                Put(u"\r\n");
                span.startTagLength = r.startTagLength;
                m_state.stack.push_back({r.firstChild, rec, entry, span, r.End(), r.End() - r.endTagLength, 0, 0, true, depth});
                return Step::Opened;
            }
        }
        (void)parentRec;
        Frontier(r.start);
        XmlScanState name(m_t, m_flags);
        name.position = r.start + 1;
        if (!CXmlDoc::ScanName(name)) return Step::Failed;
        const int32_t nameLength = name.nameEnd - name.nameStart + 1;
        if (!Plain(m_t + name.nameStart, nameLength)) return Step::Failed;

        Span span;
        span.start = static_cast<int32_t>(m_size);
        if constexpr (M == Mode::Separate) m_elements.push_back({span.start, 0, 0, 0, parentEntry});
        (void)parentEntry;
        Put(u'<');
        Put(m_t + name.nameStart, static_cast<size_t>(nameLength));
        if (!Attributes(r, name.position)) return Step::Failed;
        Frontier(r.ContentStart());

        // The element's direct children, as the walk finds them.
        const size_t firstPiece = m_state.pieces.size();
        bool text = false, elements = false;
        if (r.startTagLength != r.length && QuickChildren(r, text, elements)) {
            // Found without scanning node by node.
        } else if (r.startTagLength != r.length) {
            const int32_t endTag = r.End() - r.endTagLength;
            XmlScanState scan(m_t, m_flags);
            scan.position = r.ContentStart();
            int32_t child = 0;
            for (;;) {
                const int32_t at = scan.position;
                const int32_t kind = CXmlDoc::ScanNode(scan, m_state.token);
                if (kind == XTOK_END_OF_TEXT || (kind == XTOK_END_TAG && at == endTag)) break;
                if (kind == XTOK_START_TAG) {
                    const int32_t next = child ? m_src.PosAt(child).nextSibling : r.firstChild;
                    if (next == 0) break;
                    if (m_src.PosAt(next).start != at) return Step::Failed;
                    child = next;
                    elements = true;
                    scan.position = m_src.PosAt(next).End();
                    continue;
                }
                if (kind == XTOK_TEXT || kind == XTOK_CDATA)
                    text = true;
                else if (kind != XTOK_WHITESPACE)
                    return Step::Failed;  // comments, instructions, stray end tags, malformed markup
                m_state.pieces.push_back({kind, at, m_state.token.length, false});
            }
        }
        if (text) {
            if (elements) return Step::Failed;  // mixed content: the node-by-node walk lays it out
            Put(u'>');
            span.startTagLength = static_cast<int32_t>(m_size) - span.start;
            for (size_t i = firstPiece; i < m_state.pieces.size(); ++i) {
                const Piece p = m_state.pieces[i];
                Frontier(p.offset);
                if (p.kind == XTOK_TEXT && p.plain) {
                    Put(m_t + p.offset, static_cast<size_t>(p.length));  // nothing to escape
                } else if (p.kind == XTOK_TEXT) {
                    PutCanonical(m_t + p.offset, static_cast<size_t>(p.length), false);
                } else if (p.kind == XTOK_CDATA) {
                    const std::u16string_view inner = Src(static_cast<int64_t>(p.offset) + 9, static_cast<int64_t>(p.length) - 12);
                    if (inner.find(u"]]>") != std::u16string_view::npos) return Step::Failed;
                    Put(u"<![CDATA[");
                    Put(inner);
                    Put(u"]]>");
                } else {
                    Put(m_t + p.offset, static_cast<size_t>(p.length));
                }
            }
            m_state.pieces.resize(firstPiece);
            Frontier(r.End());
            EndTag(span, m_t + name.nameStart, nameLength);
        } else if (elements) {
            if constexpr (M == Mode::Measure) {
                if (SameTags(r, name.nameStart, nameLength)) m_state.shapes.back() = kShapeContainer;
            }
            m_state.pieces.resize(firstPiece);
            Put(u">\r\n");
            span.startTagLength = static_cast<int32_t>(m_size) - 2 - span.start;
            m_state.stack.push_back({r.firstChild, rec, entry, span, r.End(), r.End() - r.endTagLength, name.nameStart,
                               nameLength, false, depth});
            return Step::Opened;
        } else {
            m_state.pieces.resize(firstPiece);
            Frontier(r.End());
            Put(u"/>");
            span.length = span.startTagLength = static_cast<int32_t>(m_size) - span.start;
        }
        Finish(rec, entry, span, depth);
        return Step::Done;
    }

    // Room for n more units within the engine's text limit, measured at the points where the
    // layout would pass it first; when there is none the layout is refused as a whole (the
    // node-by-node walk would be refused too: its text is the same). Only the first run asks.
    bool Fits(int64_t n) {
        if constexpr (M == Mode::Measure) {
            if (m_size + n <= static_cast<int64_t>(CXmlDoc::MaxTextLength())) return true;
            m_tooLong = true;
            return false;
        } else {
            (void)n;
            return true;
        }
    }

    // The usual leaf, "<name/>" or "<name>text</name>" with a plain name and a text without
    // "<", ">", "&" or NUL that is not only white space: the layout writes it as it stands.
    bool WrittenAsItStands(const XmlElementPos& r) const {
        if (r.firstChild != 0) return false;
        const char16_t* tag = m_t + r.start;
        if (r.length == r.startTagLength) {  // "<name/>"
            const int32_t nameLength = r.startTagLength - 3;
            return nameLength > 0 && tag[nameLength + 1] == u'/' && tag[nameLength + 2] == u'>' &&
                   Plain(tag + 1, nameLength);
        }
        if (!PlainTags(r)) return false;
        bool blank = true, amp = false;
        return ScanLeaf(r.ContentStart(), r.End() - r.endTagLength, blank, amp) && !amp &&
               !blank;  // an empty or blank content is written "<name/>"
    }

    // The usual container, "<name>" and "</name>" with a plain name around element children
    // and white space between them: the layout writes both tags as they stand.
    bool OpensAsItStands(const XmlElementPos& r) {
        if (r.firstChild == 0 || !PlainTags(r)) return false;
        bool text = false, elements = false;
        return QuickChildren(r, text, elements) && elements && !text;
    }

    // "<name>" and "</name>" with a plain name: both tags can be written as they stand.
    bool PlainTags(const XmlElementPos& r) const {
        const int32_t nameLength = r.startTagLength - 2;
        return nameLength > 0 && m_t[r.start + 1 + nameLength] == u'>' && Plain(m_t + r.start + 1, nameLength) &&
               SameTags(r, r.start + 1, nameLength);
    }

    // The start tag is "<name>" and the end tag "</name>": the layout writes both as they stand.
    bool SameTags(const XmlElementPos& r, int32_t nameFrom, int32_t nameLength) const {
        if (r.startTagLength != nameLength + 2 || r.endTagLength != nameLength + 3) return false;
        const char16_t* end = m_t + r.End() - r.endTagLength;
        return end[0] == u'<' && end[1] == u'/' && end[nameLength + 2] == u'>' &&
               std::u16string_view(end + 2, static_cast<size_t>(nameLength)) ==
                   std::u16string_view(m_t + nameFrom, static_cast<size_t>(nameLength));
    }

    // A leaf's content from..to as one text or white-space node: false when it holds "<", ">"
    // or NUL (a '>' ends a text node, and a reference may not reach across it); else whether it
    // is blank and whether it holds "&", in one pass.
    bool ScanLeaf(int32_t from, int32_t to, bool& blank, bool& amp) const {
        for (const char16_t* c = m_t + from; c != m_t + to; ++c) {
            const char16_t ch = *c;
            if (ch > u'>') {
                blank = false;
                continue;
            }
            if (ch == u'<' || ch == u'>' || ch == 0) return false;
            if (ch == u'&') amp = true;
            if (!IsWs(ch)) blank = false;
        }
        return true;
    }

    static bool IsWs(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

    bool AllWhiteSpace(int32_t from, int32_t to) const {
        for (int32_t i = from; i < to; ++i)
            if (!IsWs(m_t[i])) return false;
        return true;
    }

    // The usual shapes, told apart without the tokenizer: content without "<" and ">" (one text
    // or white-space node up to the end tag), or element children with only white space between
    // them. Anything else (or records that do not look like the text) goes to the full scan.
    bool QuickChildren(const XmlElementPos& r, bool& text, bool& elements) {
        const int32_t from = r.ContentStart();
        const int32_t endTag = r.End() - r.endTagLength;
        if (r.endTagLength < 3 || m_t[endTag] != u'<' || m_t[endTag + 1] != u'/') return false;
        if (r.firstChild == 0) {
            bool blank = true, amp = false;
            if (!ScanLeaf(from, endTag, blank, amp)) return false;  // the tokenizer tells
            if (from == endTag) return true;
            text = !blank;
            m_state.pieces.push_back({text ? XTOK_TEXT : XTOK_WHITESPACE, from, endTag - from, !amp});
            return true;
        }
        int32_t at = from;
        for (int32_t c = r.firstChild; c != 0; c = m_src.PosAt(c).nextSibling) {
            const XmlElementPos& child = m_src.PosAt(c);
            if (child.start < at || m_t[child.start] != u'<' || !AllWhiteSpace(at, child.start)) return false;
            const char16_t n = m_t[child.start + 1];
            if (!(n > 0x60 || (n >= u'A' && n <= u'Z') || n == u'_' || n == u':')) return false;
            at = child.End();
        }
        if (at > endTag || !AllWhiteSpace(at, endTag)) return false;
        elements = true;
        return true;
    }

    void EndTag(Span& span, const char16_t* name, int32_t nameLength) {
        Put(u"</");
        if constexpr (M == Mode::InPlace)
            Put(m_buffer + span.start + 1, static_cast<size_t>(nameLength));  // the new start tag's name
        else
            Put(name, static_cast<size_t>(nameLength));
        Put(u'>');
        span.endTagLength = nameLength + 3;
        span.length = static_cast<int32_t>(m_size) - span.start;
    }

    // The attributes in their order, each as name="value" with the value unescaped and escaped
    // again, quotes included (what GetAttributeName, GetAttribute and SetAttribute do).
    bool Attributes(const XmlElementPos& r, int32_t behindName) {
        m_state.names.clear();
        // A plain tag name (see Element) followed straight by ">", "/" or "?" has no attribute:
        // FindAttribute reads the same name and stops there. The usual case, without the scan.
        const char16_t behind = m_t[behindName];
        if (behind == u'>' || behind == u'/' || behind == u'?') return true;
        for (int32_t i = 0;; ++i) {
            XmlScanState scan(m_t, m_flags);
            scan.position = r.start + 1;
            if (!CXmlDoc::FindAttribute(scan, std::nullopt, i)) break;
            const int32_t n = scan.nameEnd - scan.nameStart + 1;
            if (!Plain(m_t + scan.nameStart, n)) return false;
            // The name as it stands in the old start tag (not read over before the tag is done).
            const std::u16string_view attr(m_t + scan.nameStart, static_cast<size_t>(n));
            // A name that an earlier one would match is set over it, not added: declined.
            for (const std::u16string_view earlier : m_state.names) {
                XmlScanState e(earlier.data(), 0);
                e.nameStart = 0;
                e.nameEnd = static_cast<int32_t>(earlier.size()) - 1;
                if (MatchName(e, attr)) return false;
            }
            XmlScanState value(m_t, m_flags);
            value.position = r.start + 1;
            if (!CXmlDoc::FindAttribute(value, attr, 0)) return false;
            Put(u' ');
            Put(attr);
            Put(u"=\"");
            if (value.nameStart <= value.nameEnd)
                PutCanonical(m_t + value.nameStart, static_cast<size_t>(value.nameEnd - value.nameStart + 1), true);
            Put(u'"');
            m_state.names.push_back(attr);
        }
        return true;
    }

    CXmlDoc& m_src;
    LayoutState& m_state;
    const char16_t* m_t;  // the old text (NUL-terminated)
    int64_t m_length;     // its length
    uint32_t m_flags;
    char16_t* m_buffer;   // in place: the text buffer

    int64_t m_size = 0;      // units written (or, measuring, counted) so far
    int64_t m_frontier = 0;  // the first unit of the old text still to be read
    int32_t m_visited = 0;   // elements met so far
    bool m_tooLong = false;

    std::u16string m_out;  // separately: the new text and its elements
    std::vector<XmlElementSpan> m_elements;
};

}  // namespace

bool IndentDocument(CXmlDoc& source, std::u16string* message) {
    LayoutState state;
    {
        FastLayout<Mode::Measure> measure(source, state);
        if (!measure.Measure()) {
            if (!measure.TooLong()) return IndentDocumentByInsertion(source, message);
            source.ResetPos();
            if (message) *message = TooLongText();
            return false;
        }
    }
    // In place for one root element; with other than one, SetTextWithElements answers false,
    // which is decided below.
    const int32_t root = source.PosAt(0).firstChild;
    if (state.inOrder && root != 0 && source.PosAt(root).nextSibling == 0 && state.lead <= CXmlDoc::MaxTextLength()) {
        if (char16_t* buffer = source.BeginRewrite(static_cast<int32_t>(state.lead), static_cast<int32_t>(state.newLength))) {
            FastLayout<Mode::InPlace>(source, state, buffer).LayOutInPlace();
            source.EndRewrite();
            source.SetFlags(XDOC_MODIFIED);  // the flags of a freshly built document
            return true;
        }
    }
    std::u16string text;
    std::vector<XmlElementSpan> elements;
    if (!FastLayout<Mode::Separate>(source, state).LayOutSeparately(text, elements))
        return IndentDocumentByInsertion(source, message);
    // With other than one top-level element the text is taken all the same (the answer is false);
    // with one, false means it was refused and nothing changed.
    size_t roots = 0;
    for (const XmlElementSpan& e : elements) roots += e.parent == 0;
    if (!source.SetTextWithElements(std::move(text), elements) && roots == 1)
        return IndentDocumentByInsertion(source, message);
    // The flags of a freshly built document: modified once anything was written into it.
    source.SetFlags(source.GetText().empty() ? 0u : static_cast<uint32_t>(XDOC_MODIFIED));
    return true;
}
