// libFuzzer target: parse -> walk -> re-indent -> save, with the engine's invariants checked
// after every step (a broken invariant traps, so the fuzzer reports it like a crash).
//
// Input: byte 0 chooses the reading of the rest (bit 0: 1 = UTF-16LE pairs, 0 = one unit per
// byte) and the document flags (bit 1: XDOC_IGNORE_CASE, bit 2: XDOC_UTF8_BOM, bit 3:
// XDOC_UTF16LE_FILE); bits 4-7 choose a few building operations after the re-indentation.
#include "request/IndentDocument.h"
#include "tests/common/XmlLimitGuard.h"
#include "tests/fuzz/ReferenceScan.h"
#include "xml/XmlDoc.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    __builtin_trap();
}

#define CHECK(cond)                 \
    do {                            \
        if (!(cond)) Fail(#cond);   \
    } while (0)

// The records hold together and lie inside the text.
void CheckRecords(const CXmlDoc& doc) {
    CHECK(doc.PosAt(0).length == static_cast<int32_t>(doc.GetText().size()));
    CHECK(doc.GetNextFreePos() >= 1 && doc.GetNextFreePos() <= doc.GetCapacity());
    std::vector<int32_t> todo{0};
    int64_t visited = 0;
    while (!todo.empty()) {
        const int32_t p = todo.back();
        todo.pop_back();
        const XmlElementPos& rp = doc.PosAt(p);
        int32_t prev = 0, last = 0;
        for (int32_t c = rp.firstChild; c != 0; c = doc.PosAt(c).nextSibling) {
            CHECK(c > 0 && c < doc.GetNextFreePos());
            CHECK(++visited < doc.GetNextFreePos());
            const XmlElementPos& rc = doc.PosAt(c);
            CHECK(rc.parent == p);
            CHECK(rc.depth == (p != 0 ? rp.depth + 1 : 0));
            CHECK(((rc.flags & XPOS_FIRST_CHILD) != 0) == (c == rp.firstChild));
            if (c != rp.firstChild) CHECK(rc.prevSibling == prev);
            CHECK(rc.startTagLength > 0 && rc.endTagLength >= 0);
            CHECK(rc.startTagLength + rc.endTagLength <= rc.length);
            CHECK(rc.start >= rp.start + rp.startTagLength);
            CHECK(rc.start + rc.length <= rp.start + rp.length - rp.endTagLength);
            if (prev) CHECK(doc.PosAt(prev).start + doc.PosAt(prev).length <= rc.start);
            CHECK(doc.GetText()[static_cast<size_t>(rc.start)] == u'<');
            prev = last = c;
            todo.push_back(c);
        }
        if (rp.firstChild) CHECK(doc.PosAt(rp.firstChild).prevSibling == last);
    }
}

// An element's place in the tree and every word of its record but the links (which number
// records, and two documents may number them otherwise).
struct Shape {
    int parent;
    int32_t start, length, startTag, endTag, depth;
    uint32_t flags;
    bool operator==(const Shape&) const = default;
};

std::vector<Shape> ShapeOf(const CXmlDoc& doc) {
    std::vector<Shape> out;
    std::vector<std::pair<int32_t, int>> todo;
    std::vector<std::pair<int32_t, int>> kids;
    for (int32_t c = doc.PosAt(0).firstChild; c; c = doc.PosAt(c).nextSibling) kids.emplace_back(c, -1);
    todo.assign(kids.rbegin(), kids.rend());
    while (!todo.empty()) {
        auto [rec, parent] = todo.back();
        todo.pop_back();
        const XmlElementPos& r = doc.PosAt(rec);
        const int me = static_cast<int>(out.size());
        out.push_back({parent, r.start, r.length, r.startTagLength, r.endTagLength, r.depth, r.flags});
        kids.clear();
        for (int32_t c = r.firstChild; c; c = doc.PosAt(c).nextSibling) kids.emplace_back(c, me);
        todo.insert(todo.end(), kids.rbegin(), kids.rend());
    }
    return out;
}

// A document whose text parses well formed has the records a fresh parse gives it.
void CheckAgainstFreshParse(const CXmlDoc& doc) {
    CXmlDoc fresh;
    fresh.SetFlags(doc.GetFlags());
    if (!fresh.SetText(doc.GetText())) return;
    CHECK(ShapeOf(fresh) == ShapeOf(doc));
}

// Every element and attribute name of the document is a plain name: the engine writes names as it
// is given them, and a name holding a quote or markup characters makes a text that parses back
// otherwise (checking names is left to the caller).
bool NamesArePlain(CXmlDoc& doc) {
    auto plain = [](const std::u16string& n) {
        if (n.empty()) return false;
        for (char16_t c : n)
            if (c <= u' ' || c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c == u'=' || c == u'/' || c == u'?' ||
                c == u'!' || c == u'&' || c == u'\\')
                return false;
        return true;
    };
    doc.ResetPos();
    for (int guard = 0; guard < 1000000; ++guard) {
        const int32_t t = doc.NextNode(XNODE_ELEMENT);
        if (t == 0) {
            if (!doc.LeaveElement()) return true;
            continue;
        }
        if (!plain(doc.GetNodeName())) return false;
        for (int32_t i = 0; i < 64; ++i) {
            const std::u16string n = doc.GetAttributeName(i);
            if (n.empty()) break;
            if (!plain(n)) return false;
        }
        doc.EnterElement();
    }
    return false;
}

// Walks every node of every level; the walk must end within a bound.
void Walk(CXmlDoc& doc) {
    doc.ResetPos();
    const int64_t bound = 4 * static_cast<int64_t>(doc.GetText().size()) + 64;
    int64_t steps = 0;
    size_t sink = 0;
    for (;;) {
        CHECK(++steps < bound);
        const int32_t t = doc.NextNode(0);
        if (t == 0) {
            if (!doc.LeaveElement()) break;
            continue;
        }
        sink += doc.GetNodeName().size() + doc.GetNodeText().size();
        if (t == XNODE_ELEMENT || t == XNODE_PI) {
            for (int32_t i = 0; i < 64; ++i) {
                const std::u16string n = doc.GetAttributeName(i);
                if (n.empty()) break;
                sink += doc.GetAttribute(n).size();
            }
        }
        if (t == XNODE_ELEMENT) {
            sink += doc.GetContentAt(doc.GetCurrentPos()).size();
            CHECK(doc.EnterElement());
        }
    }
    (void)sink;
}

// The engine's tokenizer gives exactly what the step-by-step reference gives, for token
// sequences started at several offsets.
void CheckScanner(const std::u16string& text, uint32_t flags) {
    const int32_t n = static_cast<int32_t>(text.size());
    for (int k = 0; k < 6; ++k) {
        const int32_t from = n ? static_cast<int32_t>((static_cast<int64_t>(k) * 977) % (n + 1)) : 0;
        XmlScanState a(text.c_str(), flags), b(text.c_str(), flags);
        a.position = b.position = from;
        XmlToken ta, tb;
        for (int steps = 0; steps <= n + 1; ++steps) {
            const int32_t ka = CXmlDoc::ScanNode(a, ta);
            const int32_t kb = reference::ReferenceScanNode(b, tb, true);
            CHECK(ka == kb);
            CHECK(ta.kind == tb.kind && ta.offset == tb.offset && ta.length == tb.length && ta.flags == tb.flags);
            CHECK(ta.name == tb.name);
            CHECK(a.position == b.position);
            if (ka == XTOK_END_TAG) CHECK(a.nameStart == b.nameStart && a.nameEnd == b.nameEnd);
            if (ka == XTOK_END_OF_TEXT) break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    std::u16string text;
    if (mode & 1) {
        for (size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    } else {
        for (size_t i = 1; i < size; ++i) text.push_back(static_cast<char16_t>(data[i]));
    }
    uint32_t flags = 0;
    if (mode & 2) flags |= XDOC_IGNORE_CASE;
    if (mode & 4) flags |= XDOC_UTF8_BOM;
    if (mode & 8) flags |= XDOC_UTF16LE_FILE;

    CheckScanner(text, flags);

    CXmlDoc doc;
    doc.SetFlags(flags);
    // Only a well-formed source with plain names is sure to give a text that parses back to the
    // records built (see NamesArePlain).
    const bool wellFormed = doc.SetText(text);
    CheckRecords(doc);
    Walk(doc);

    // The fast layout and the node-by-node algorithm give the same document.
    CXmlDoc original;
    original.CopyFrom(doc);
    CXmlDoc byInsertion;
    byInsertion.CopyFrom(doc);
    CHECK(IndentDocumentByInsertion(byInsertion));
    CheckRecords(byInsertion);
    CHECK(IndentDocument(doc));
    CheckRecords(doc);
    CHECK(doc.GetText() == byInsertion.GetText());
    CHECK(ShapeOf(doc) == ShapeOf(byInsertion));
    CHECK(doc.GetFlags() == byInsertion.GetFlags());
    CHECK(doc.GetNextFreePos() == byInsertion.GetNextFreePos());
    const bool plain = wellFormed && NamesArePlain(doc);
    if (plain) CheckAgainstFreshParse(doc);
    Walk(doc);

    // Under a text limit one unit short of the layout both refuse and change nothing; at the
    // layout's own length the result is the same text, or (the node-by-node algorithm keeps room
    // for each insertion) the refusal.
    const int32_t laidOut = static_cast<int32_t>(doc.GetText().size());
    for (int32_t limit : {laidOut - 1, laidOut}) {
        if (limit < 0) continue;
        testing_support::XmlLimitGuard guard(limit);
        for (bool direct : {true, false}) {
            CXmlDoc copy;
            copy.CopyFrom(original);
            const bool ok = direct ? IndentDocument(copy) : IndentDocumentByInsertion(copy);
            CheckRecords(copy);
            if (ok) {
                CHECK(limit == laidOut);
                CHECK(copy.GetText() == doc.GetText());
            } else {
                CHECK(copy.GetText() == original.GetText());
                CHECK(copy.GetFlags() == original.GetFlags());
                CHECK(copy.GetNextFreePos() == original.GetNextFreePos());
            }
        }
    }

    // A few building operations on the result, named from the input.
    std::u16string name = u"n";
    for (size_t i = 1; i < size && i < 6; ++i)
        if ((data[i] >= 'a' && data[i] <= 'z')) name.push_back(static_cast<char16_t>(data[i]));
    const std::u16string value(text.substr(0, text.size() < 16 ? text.size() : 16));
    doc.ResetPos();
    doc.NextNode(XNODE_ELEMENT);
    const uint32_t ops = mode >> 4;
    if (ops & 1) doc.InsertElement(name, value, XINS_CHILD);
    if (ops & 2) doc.SetAttribute(doc.GetCurrentPos(), name, value);
    if (ops & 4) {
        doc.EnterElement();
        doc.InsertNode(XNODE_TEXT, value);
        doc.InsertNode(XNODE_COMMENT, name);
        doc.InsertElement(name, nullptr, XINS_BEFORE);
    }
    if (ops & 8) doc.InsertElement(name, value, XINS_CDATA | XINS_KEEP_REFS);
    CheckRecords(doc);
    if (plain) CheckAgainstFreshParse(doc);

    // Saving: the converter's two passes agree, and the file is written.
    const size_t need = Utf16ToUtf8(nullptr, doc.GetText(), 0);
    std::string buffer(need + 1, '\x7f');
    CHECK(Utf16ToUtf8(buffer.data(), doc.GetText(), need) == need);
    CHECK(doc.SaveFile(u"/dev/null"));
    return 0;
}
