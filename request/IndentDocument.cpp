// The request document re-indenter.
#include "request/IndentDocument.h"

#include "xml/XmlDoc.h"

#include <algorithm>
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
// The same layout written straight into a new text, for the documents the request builder
// makes: at the top level declarations, processing instructions, comments and elements; inside
// elements either element children with white space between them, or text, CDATA and white
// space only. It gives exactly the text IndentDocumentByInsertion gives (the fuzzer checks
// this); for anything else it declines and the node-by-node algorithm runs.

namespace {

class FastLayout {
public:
    explicit FastLayout(const CXmlDoc& source)
        : m_src(source), m_text(source.GetText()), m_t(m_text.c_str()), m_flags(source.GetFlags()) {}

    // False when it declines the document, or when its layout would pass the text limit
    // (TooLong()).
    bool Run(std::u16string& out, std::vector<XmlElementSpan>& elements) {
        m_out.reserve(std::min(m_text.size() + m_text.size() / 2 + 256, m_limit));
        m_elements.reserve(static_cast<size_t>(m_src.GetNextFreePos()));
        XmlScanState scan(m_t, m_flags);
        XmlToken token;
        int32_t previous = 0;
        for (;;) {
            const int32_t at = scan.position;
            const int32_t kind = CXmlDoc::ScanNode(scan, token);
            if (kind == XTOK_END_OF_TEXT) break;
            switch (kind) {
            case XTOK_START_TAG: {
                const int32_t next = previous ? m_src.PosAt(previous).nextSibling : m_src.PosAt(0).firstChild;
                if (next == 0) goto done;  // the walk ends here
                if (m_src.PosAt(next).start != at || !Element(next)) return false;
                m_out += u"\r\n";
                previous = next;
                scan.position = m_src.PosAt(next).End();
                break;
            }
            case XTOK_PI:
                m_out += u"<?";
                Sub(at + 2, token.length - 4);
                m_out += u"?>\r\n";
                break;
            case XTOK_COMMENT:
                m_out += u"<!--";
                Sub(at + 4, token.length - 7);
                m_out += u"-->\r\n";
                break;
            case XTOK_DECLARATION:
                Sub(at, token.length);
                m_out += u"\r\n";
                break;
            case XTOK_WHITESPACE:
            case XTOK_END_TAG:
            case XTOK_MALFORMED:
                break;  // dropped at the top level, as by the node-by-node walk
            default:
                return false;  // text at the top level
            }
        }
    done:
        if (!Room(0)) return false;  // the last appends (texts, end tags, line ends) included
        out.swap(m_out);
        elements.swap(m_elements);
        return true;
    }

    bool TooLong() const { return m_tooLong; }

private:
    struct Piece {
        int32_t kind, offset, length;
    };
    // An element whose children are being written.
    struct Frame {
        int32_t next;   // the next child's record, 0 when all are written
        int32_t entry;  // its entry in m_elements
        int32_t start;  // offset of its "<" in the output
        int32_t nameFrom, nameLength;
        uint32_t depth;
    };

    void Sub(int64_t from, int64_t count) {
        const int64_t n = static_cast<int64_t>(m_text.size());
        if (from < 0) from = 0;
        if (count < 0) count = 0;
        if (from > n) from = n;
        if (count > n - from) count = n - from;
        m_out.append(m_t + from, static_cast<size_t>(count));
    }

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

    void AppendEscaped(const char16_t* s, size_t n, bool quotes) {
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
                m_out.append(s + run, i - run);
                m_out += rep;
                run = i + 1;
            }
        }
        m_out.append(s + run, n - run);
    }

    // The unescaped text re-escaped (what reading a text node and inserting it again writes).
    void AppendCanonical(const char16_t* s, size_t n, bool quotes) {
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
            m_out.append(s, n);
        } else if (!amp && std::u16string_view(s + i, n - i).find(u'&') == std::u16string_view::npos) {
            m_out.append(s, i);
            AppendEscaped(s + i, n - i, quotes);
        } else {
            const std::u16string plain = UnescapeText(std::u16string_view(s, n));
            AppendEscaped(plain.data(), plain.size(), quotes);
        }
    }

    // One element and everything inside it, walked with a stack of its own (a document may nest
    // far deeper than the call stack could follow).
    bool Element(int32_t rec) {
        m_stack.clear();
        Step step = Begin(rec, 0, 0);
        if (step == Step::Failed) return false;
        while (!m_stack.empty()) {
            Frame& f = m_stack.back();
            if (f.next != 0) {
                const int32_t child = f.next;
                f.next = m_src.PosAt(child).nextSibling;
                const uint32_t depth = f.depth + 1;
                const int32_t parentEntry = f.entry + 1;
                if (!Room(4 * static_cast<size_t>(depth))) return false;
                m_out.append(4 * static_cast<size_t>(depth), u' ');
                step = Begin(child, depth, parentEntry);  // may grow the stack: f is not used again
                if (step == Step::Failed) return false;
                if (step == Step::Done) m_out += u"\r\n";
                continue;
            }
            if (!Room(4 * static_cast<size_t>(f.depth))) return false;
            m_out.append(4 * static_cast<size_t>(f.depth), u' ');
            EndTag(static_cast<size_t>(f.entry), f.start, f.nameFrom, f.nameLength);
            m_stack.pop_back();
            if (!m_stack.empty()) m_out += u"\r\n";
        }
        return true;
    }

    enum class Step { Failed, Done, Opened };

    // Writes the element's start tag and, when it holds text or nothing, all of it (Done); an
    // element with element children is left open on the stack, its children still to come.
    Step Begin(int32_t rec, uint32_t depth, int32_t parentEntry) {
        const XmlElementPos r = m_src.PosAt(rec);
        XmlScanState name(m_t, m_flags);
        name.position = r.start + 1;
        if (!CXmlDoc::ScanName(name)) return Step::Failed;
        const int32_t nameLength = name.nameEnd - name.nameStart + 1;
        if (!Plain(m_t + name.nameStart, nameLength)) return Step::Failed;

        const size_t entry = m_elements.size();
        const int32_t start = static_cast<int32_t>(m_out.size());
        m_elements.push_back({start, 0, 0, 0, parentEntry});
        m_out += u'<';
        m_out.append(m_t + name.nameStart, static_cast<size_t>(nameLength));
        if (!Attributes(r, name.position)) return Step::Failed;

        // The element's direct children, as the walk finds them.
        const size_t firstPiece = m_pieces.size();
        bool text = false, elements = false;
        if (r.startTagLength != r.length && QuickChildren(r, text, elements)) {
            // Found without scanning node by node.
        } else if (r.startTagLength != r.length) {
            const int32_t endTag = r.End() - r.endTagLength;
            XmlScanState scan(m_t, m_flags);
            scan.position = r.ContentStart();
            XmlToken token;
            int32_t child = 0;
            for (;;) {
                const int32_t at = scan.position;
                const int32_t kind = CXmlDoc::ScanNode(scan, token);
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
                m_pieces.push_back({kind, at, token.length});
            }
        }
        const int32_t nameFrom = name.nameStart;
        if (text) {
            if (elements) return Step::Failed;  // mixed content: the node-by-node walk lays it out
            m_out += u'>';
            m_elements[entry].startTagLength = static_cast<int32_t>(m_out.size()) - start;
            for (size_t i = firstPiece; i < m_pieces.size(); ++i) {
                const Piece p = m_pieces[i];
                if (p.kind == XTOK_TEXT) {
                    AppendCanonical(m_t + p.offset, static_cast<size_t>(p.length), false);
                } else if (p.kind == XTOK_CDATA) {
                    m_out += u"<![CDATA[";
                    const size_t inner = m_out.size();
                    Sub(static_cast<int64_t>(p.offset) + 9, static_cast<int64_t>(p.length) - 12);
                    if (std::u16string_view(m_out).substr(inner).find(u"]]>") != std::u16string_view::npos)
                        return Step::Failed;
                    m_out += u"]]>";
                } else {
                    m_out.append(m_t + p.offset, static_cast<size_t>(p.length));
                }
            }
            m_pieces.resize(firstPiece);
            EndTag(entry, start, nameFrom, nameLength);
            return Step::Done;
        }
        m_pieces.resize(firstPiece);
        if (elements) {
            m_out += u">\r\n";
            m_elements[entry].startTagLength = static_cast<int32_t>(m_out.size()) - 2 - start;
            m_stack.push_back({r.firstChild, static_cast<int32_t>(entry), start, nameFrom, nameLength, depth});
            return Step::Opened;
        }
        m_out += u"/>";
        const int32_t length = static_cast<int32_t>(m_out.size()) - start;
        m_elements[entry].startTagLength = length;
        m_elements[entry].length = length;
        return Step::Done;
    }

    // Room for n more units within the engine's text limit; when there is none the layout is
    // refused as a whole (the node-by-node walk would be refused too: its text is the same).
    bool Room(size_t n) {
        if (m_out.size() + n <= m_limit) return true;
        m_tooLong = true;
        return false;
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
            const std::u16string_view content(m_t + from, static_cast<size_t>(endTag - from));
            // A '>' ends a text node (and a reference may not reach across it): tokenizer.
            bool blank = true;  // one pass for both questions
            for (char16_t ch : content) {
                if (ch > u'>') {
                    blank = false;
                    continue;
                }
                if (ch == u'<' || ch == u'>' || ch == 0) return false;
                if (!IsWs(ch)) blank = false;
            }
            if (content.empty()) return true;
            text = !blank;
            m_pieces.push_back({text ? XTOK_TEXT : XTOK_WHITESPACE, from, endTag - from});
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

    void EndTag(size_t entry, int32_t start, int32_t nameFrom, int32_t nameLength) {
        m_out += u"</";
        m_out.append(m_t + nameFrom, static_cast<size_t>(nameLength));
        m_out += u'>';
        m_elements[entry].endTagLength = nameLength + 3;
        m_elements[entry].length = static_cast<int32_t>(m_out.size()) - start;
    }

    // The attributes in their order, each as name="value" with the value unescaped and escaped
    // again, quotes included (what GetAttributeName, GetAttribute and SetAttribute do).
    bool Attributes(const XmlElementPos& r, int32_t behindName) {
        m_names.clear();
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
            std::u16string attr(m_t + scan.nameStart, static_cast<size_t>(n));
            // A name that an earlier one would match is set over it, not added: declined.
            for (const std::u16string& earlier : m_names) {
                XmlScanState e(earlier.c_str(), 0);
                e.nameStart = 0;
                e.nameEnd = static_cast<int32_t>(earlier.size()) - 1;
                if (MatchName(e, attr)) return false;
            }
            XmlScanState value(m_t, m_flags);
            value.position = r.start + 1;
            if (!CXmlDoc::FindAttribute(value, std::u16string_view(attr), 0)) return false;
            m_out += u' ';
            m_out += attr;
            m_out += u"=\"";
            if (value.nameStart <= value.nameEnd)
                AppendCanonical(m_t + value.nameStart, static_cast<size_t>(value.nameEnd - value.nameStart + 1), true);
            m_out += u'"';
            m_names.push_back(std::move(attr));
        }
        return true;
    }

    const CXmlDoc& m_src;
    const std::u16string& m_text;
    const char16_t* m_t;
    uint32_t m_flags;
    std::u16string m_out;
    std::vector<XmlElementSpan> m_elements;
    std::vector<Piece> m_pieces;
    std::vector<Frame> m_stack;
    std::vector<std::u16string> m_names;
    size_t m_limit = static_cast<size_t>(CXmlDoc::MaxTextLength());
    bool m_tooLong = false;
};

}  // namespace

bool IndentDocument(CXmlDoc& source, std::u16string* message) {
    std::u16string text;
    std::vector<XmlElementSpan> elements;
    {
        FastLayout layout(source);
        if (!layout.Run(text, elements)) {
            if (!layout.TooLong()) return IndentDocumentByInsertion(source, message);
            source.ResetPos();
            if (message) *message = TooLongText();
            return false;
        }
    }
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
