// Shared helpers of the XML engine tests: text conversion, access to the engine's internals, the
// "records equal a fresh parse" check and the libxml2 oracle.
#pragma once

#include "xml/XmlDoc.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace xmltest {

// Helpers that let a test judge the engine in three ways. TestDoc opens protected members to set
// up and inspect records, cursor and storage. LinksHold and TreeEqualsFreshParse check the records
// against each other and against a new parse of the same text, by way of Shape, which replaces
// record numbers by document order. OracleAgrees turns the engine's view and that of libxml2 into
// lists of OracleElement, through EngineCollect and LibxmlCollect, and compares them. The engine
// holds UTF-16 while libxml2 and the messages take UTF-8, hence the conversions at the top.
inline std::string Utf8(std::u16string_view s) {
    // Two passes: without a buffer the call gives the number of bytes, which sizes the string that
    // the second call fills.
    std::string out(Utf16ToUtf8(nullptr, s, 0), '\0');
    Utf16ToUtf8(out.data(), s, out.size());
    return out;
}

// Decodes by the lead byte and does not validate: a sequence cut off at the end yields the bits
// read so far. A value above 0xFFFF becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
// whose upper part 0x3D gives 0xD83D and whose lower ten bits 0x200 give 0xDE00.
inline std::u16string FromUtf8(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        size_t len = 1;
        if (c >= 0xF0) { cp = c & 7; len = 4; }
        else if (c >= 0xE0) { cp = c & 15; len = 3; }
        else if (c >= 0xC0) { cp = c & 31; len = 2; }
        for (size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

// Readable form of a UTF-16 text for failure messages (CR and LF shown as \r and \n).
inline std::string Show(std::u16string_view s) {
    std::string u = Utf8(s), out;
    for (char c : u) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\0') out += "\\0";
        else out += c;
    }
    return out;
}

// The engine with its protected parts opened for tests.
class TestDoc : public CXmlDoc {
public:
    using CXmlDoc::AdjustAfterEdit;
    using CXmlDoc::AllocPosition;
    using CXmlDoc::GrowPositions;
    using CXmlDoc::InsertText;
    using CXmlDoc::LinkPosition;
    using CXmlDoc::ShiftPositions;
    using CXmlDoc::SpliceText;
    // Writable access to a record. Fetch it anew after a growth, since a partly filled segment is
    // copied into a larger one.
    XmlElementPos& R(int32_t i) { return Rec(i); }
    size_t TextRoom() const { return m_strText.capacity(); }
    XmlElementPos** Segments() const { return m_ppSegments; }
    void SetCursor(int32_t parent, int32_t current, int32_t child, int32_t type, int32_t offset, int32_t length) {
        m_nParentPos = parent;
        m_nCurrentPos = current;
        m_nChildPos = child;
        m_nCurType = type;
        m_nCurOffset = offset;
        m_nCurLength = length;
    }
    // Moves the mark without allocating, so a test reaches a capacity limit at once.
    void SetNextFree(int32_t n) { m_nNextFreePos = n; }
    void SetFreeListHead(int32_t n) { m_nFreeListHead = n; }
    // The document keeps ownership, so the pointer is good until the table is replaced or
    // released, as SetText does.
    SavedPosTable* MakeSavedTable() {
        m_pSavedPositions = std::make_unique<SavedPosTable>();
        return m_pSavedPositions.get();
    }
    const SavedPosTable* SavedTable() const { return m_pSavedPositions.get(); }
};

// One element in document order, its parent given by its own ordinal (-1 = top level).
struct ElementShape {
    int parent;
    std::u16string name;
    int32_t start, length, startTag, endTag;
    // Record numbers take no part, so two trees can be equal although their records were handed
    // out in a different order.
    bool operator==(const ElementShape&) const = default;
};

// Walks with a stack of its own, so deep nesting does not use up the call stack. An ordinal is the
// size of out before the push, which puts a parent ahead of its children: a root with children b
// and c gives the parents -1, 0 and 0. The loop over children ends only at a 0 link, so links that
// may be broken need LinksHold first.
inline std::vector<ElementShape> Shape(const CXmlDoc& doc) {
    std::vector<ElementShape> out;
    // Depth-first over the records, children in order.
    std::vector<std::pair<int32_t, int>> todo;  // (record, parent ordinal)
    for (int32_t c = doc.PosAt(0).firstChild, guard = 0; c != 0 && guard < 10000000; c = doc.PosAt(c).nextSibling, ++guard)
        todo.emplace_back(c, -1);
    // Reversed, here and for kids, because the stack hands out the entry pushed last and the first
    // child has to come off first.
    std::reverse(todo.begin(), todo.end());
    while (!todo.empty()) {
        auto [rec, parent] = todo.back();
        todo.pop_back();
        const XmlElementPos& r = doc.PosAt(rec);
        const int ordinal = static_cast<int>(out.size());
        out.push_back({parent, doc.GetTagNameAt(rec), r.start, r.length, r.startTagLength, r.endTagLength});
        std::vector<std::pair<int32_t, int>> kids;
        for (int32_t c = r.firstChild; c != 0; c = doc.PosAt(c).nextSibling) kids.emplace_back(c, ordinal);
        todo.insert(todo.end(), kids.rbegin(), kids.rend());
    }
    return out;
}

inline std::string ShapeText(const std::vector<ElementShape>& s) {
    std::string out;
    for (const auto& e : s)
        out += "[" + std::to_string(e.parent) + " " + Utf8(e.name) + " @" + std::to_string(e.start) + " len " +
               std::to_string(e.length) + " st " + std::to_string(e.startTag) + " et " + std::to_string(e.endTag) + "] ";
    return out;
}

// The links of the records hold together: parents, sibling lists, first-child marks, depths,
// record 0's length.
inline ::testing::AssertionResult LinksHold(const CXmlDoc& doc) {
    if (doc.PosAt(0).length != static_cast<int32_t>(doc.GetText().size()))
        return ::testing::AssertionFailure() << "record 0 length " << doc.PosAt(0).length << " vs text " << doc.GetText().size();
    std::vector<int32_t> todo{0};
    int visited = 0;
    while (!todo.empty()) {
        const int32_t p = todo.back();
        todo.pop_back();
        const XmlElementPos& rp = doc.PosAt(p);
        int32_t prev = 0, last = 0;
        for (int32_t c = rp.firstChild; c != 0; c = doc.PosAt(c).nextSibling) {
            // The elements cannot outnumber the records handed out, so a higher count means that a
            // link leads back.
            if (++visited > doc.GetNextFreePos()) return ::testing::AssertionFailure() << "cycle";
            const XmlElementPos& rc = doc.PosAt(c);
            if (rc.parent != p) return ::testing::AssertionFailure() << "record " << c << " parent " << rc.parent << " not " << p;
            const bool first = c == rp.firstChild;
            if (((rc.flags & XPOS_FIRST_CHILD) != 0) != first) return ::testing::AssertionFailure() << "first-child mark of " << c;
            // The first child is left out here and checked after the loop, once the last child
            // that it must name is known.
            if (!first && rc.prevSibling != prev) return ::testing::AssertionFailure() << "prevSibling of " << c;
            // Top-level elements are exempt, as their depth is not counted from record 0.
            if (p != 0 && rc.depth != rp.depth + 1) return ::testing::AssertionFailure() << "depth of " << c;
            // Content lies between the two tags. With start 0, length 11 and tags of 3 and 4 the
            // range is 3 to 7, which a child at 3 of length 4 just fills.
            if (rc.start < rp.start + rp.startTagLength || rc.start + rc.length > rp.start + rp.length - rp.endTagLength)
                return ::testing::AssertionFailure() << "record " << c << " outside its parent's content";
            if (prev && doc.PosAt(prev).start + doc.PosAt(prev).length > rc.start)
                return ::testing::AssertionFailure() << "record " << c << " overlaps its previous sibling";
            prev = last = c;
            todo.push_back(c);
        }
        if (rp.firstChild && doc.PosAt(rp.firstChild).prevSibling != last)
            return ::testing::AssertionFailure() << "first child of " << p << " does not name the last child";
    }
    return ::testing::AssertionSuccess();
}

// The element tree of the document equals that of a fresh parse of its text (names, nesting,
// order, offsets and lengths), up to the numbering of the records.
inline ::testing::AssertionResult TreeEqualsFreshParse(const CXmlDoc& doc) {
    // Has to come first, because Shape follows the links and would not end on a ring among
    // children.
    auto links = LinksHold(doc);
    if (!links) return links;
    CXmlDoc fresh;
    fresh.SetText(doc.GetText());
    const auto a = Shape(doc), b = Shape(fresh);
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "built:  " << ShapeText(a) << "\nparsed: " << ShapeText(b) << "\ntext: " << Show(doc.GetText());
}

// ---------------------------------------------------------------------------------------------
// The independent oracle: libxml2 must find the same elements, attributes and texts.

struct OracleElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // the element's own character data (text, white space, CDATA), in order
    int parent;
    bool operator==(const OracleElement&) const = default;
};

inline std::string OracleText(const std::vector<OracleElement>& v) {
    std::string out;
    for (const auto& e : v) {
        out += "<" + e.name;
        for (const auto& [n, val] : e.attributes) out += " " + n + "='" + val + "'";
        out += " p=" + std::to_string(e.parent) + "> text='" + e.text + "'\n";
    }
    return out;
}

// Adds the elements of one sibling list, each followed by its descendants, which is the order
// EngineCollect produces as well. Text nodes get no entry; they are read from their parent.
inline void LibxmlCollect(xmlNode* node, int parent, std::vector<OracleElement>& out) {
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        OracleElement e;
        std::string qname;
        // libxml2 splits a qualified name while the engine reports it as written, so prefix and
        // colon are put back.
        if (n->ns && n->ns->prefix) qname = std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":";
        e.name = qname + reinterpret_cast<const char*>(n->name);
        e.parent = parent;
        // libxml2 keeps namespace declarations apart from the attributes. They go in first and the
        // lists compare in order, so a test text has to write them first too.
        for (xmlNs* ns = n->nsDef; ns; ns = ns->next) {
            std::string an = ns->prefix ? std::string("xmlns:") + reinterpret_cast<const char*>(ns->prefix) : "xmlns";
            e.attributes.emplace_back(an, reinterpret_cast<const char*>(ns->href));
        }
        for (xmlAttr* a = n->properties; a; a = a->next) {
            std::string an;
            if (a->ns && a->ns->prefix) an = std::string(reinterpret_cast<const char*>(a->ns->prefix)) + ":";
            an += reinterpret_cast<const char*>(a->name);
            // Gives a string that the caller must free, or null for an empty value, with entity
            // references replaced by their text.
            xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
            e.attributes.emplace_back(an, v ? reinterpret_cast<const char*>(v) : "");
            xmlFree(v);
        }
        for (xmlNode* c = n->children; c; c = c->next)
            if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
                e.text += reinterpret_cast<const char*>(c->content);
        const int me = static_cast<int>(out.size());
        out.push_back(e);
        LibxmlCollect(n->children, me, out);
    }
}

// libxml2's view; false when libxml2 finds the text not well formed.
inline bool LibxmlView(const std::u16string& text, std::vector<OracleElement>& out) {
    const std::string bytes = Utf8(text);
    // The encoding argument outranks the declaration in the text, which may name another encoding
    // although the bytes are UTF-8 by now. Without a recovery option, malformed text gives null.
    xmlDoc* d = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "oracle.xml", "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!d) return false;
    LibxmlCollect(xmlDocGetRootElement(d), -1, out);
    xmlFreeDoc(d);
    return true;
}

// What an XML processor hands on: line ends normalized to LF, and in attribute values each
// white-space character replaced by a blank.
inline std::string XmlLineEnds(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline std::string XmlAttributeValue(const std::string& s) {
    // Line ends go first, so CR LF becomes one blank and not two.
    std::string out = XmlLineEnds(s);
    for (char& c : out)
        if (c == '\n' || c == '\t') c = ' ';
    return out;
}

// Our engine's view of the same, through its walk and reading operations.
inline void EngineCollect(CXmlDoc& doc, int parent, std::vector<OracleElement>& out) {
    int currentIndex = -1;
    for (int32_t t; (t = doc.NextNode(0)) != 0;) {
        if (t == XNODE_ELEMENT) {
            OracleElement e;
            e.name = Utf8(doc.GetNodeName());
            e.parent = parent;
            for (int32_t i = 0;; ++i) {
                const std::u16string n = doc.GetAttributeName(i);
                if (n.empty()) break;
                e.attributes.emplace_back(Utf8(n), XmlAttributeValue(Utf8(doc.GetAttribute(n))));
            }
            currentIndex = static_cast<int>(out.size());
            // Pushed before the descent, because the nested call adds text to this entry by its
            // index; a reference might not survive the growth of the vector.
            out.push_back(e);
            doc.EnterElement();
            EngineCollect(doc, currentIndex, out);
            // Puts the cursor back on the element, so that NextNode goes on behind it.
            doc.LeaveElement();
        } else if (parent >= 0 && (t == XNODE_TEXT || t == XNODE_WHITESPACE || t == XNODE_CDATA)) {
            // Outside the root, parent is -1 and there is no entry to take text, so white space
            // there is dropped, as it is in LibxmlCollect.
            out[static_cast<size_t>(parent)].text += Utf8(doc.GetNodeText());
        }
    }
}

// Walks a copy, so the source keeps its cursor. ResetPos is needed because CopyFrom takes the
// cursor along.
inline std::vector<OracleElement> EngineView(const CXmlDoc& source) {
    CXmlDoc doc;
    doc.CopyFrom(source);
    doc.ResetPos();
    std::vector<OracleElement> out;
    EngineCollect(doc, -1, out);
    for (OracleElement& e : out) e.text = XmlLineEnds(e.text);
    return out;
}

// Every document that is real XML: libxml2 parses it and finds what the engine finds.
inline ::testing::AssertionResult OracleAgrees(const CXmlDoc& doc) {
    std::vector<OracleElement> theirs;
    if (!LibxmlView(doc.GetText(), theirs))
        return ::testing::AssertionFailure() << "libxml2 finds the text not well formed: " << Show(doc.GetText());
    const auto ours = EngineView(doc);
    if (ours == theirs) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "engine:\n" << OracleText(ours) << "libxml2:\n" << OracleText(theirs);
}

}  // namespace xmltest
