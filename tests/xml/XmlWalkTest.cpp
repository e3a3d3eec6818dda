// node walk and reading.
#include "tests/xml/XmlTestUtil.h"

#include <gtest/gtest.h>

using namespace xmltest;

namespace {

// Checks the walk over a level and what can be read at its cursor. NextNode goes from node to node
// and returns the type, or 0 at the end of the level; EnterElement and LeaveElement go down and
// up, and GetNodeName, GetNodeText and GetAttribute read the node reached. Seen holds one such
// stop, so WalkLevel can turn a level into a list that compares in one go. The XmlUnescape tests
// at the end check UnescapeText by itself, without a document.
struct Seen {
    int32_t type;
    std::u16string name, text;
    bool operator==(const Seen&) const = default;
};

std::string ShowSeen(const std::vector<Seen>& v) {
    std::string out;
    for (const auto& s : v) out += "(" + std::to_string(s.type) + " '" + Show(s.name) + "' '" + Show(s.text) + "') ";
    return out;
}

// Starts behind the current node, so a caller wanting the whole level enters it just before.
// Elements are reported but not entered, and at the end the cursor still stands on the last node
// found.
std::vector<Seen> WalkLevel(CXmlDoc& doc, uint32_t mask = 0) {
    std::vector<Seen> out;
    for (int32_t t; (t = doc.NextNode(mask)) != 0;) out.push_back({t, doc.GetNodeName(), doc.GetNodeText()});
    return out;
}

}  // namespace

TEST(XmlWalk, DeclarationRootAndChildren) {
    CXmlDoc doc;
    doc.SetText(u"<?xml version='1.0' encoding='UTF-8'?>\r\n<R a='1'>\r\n    <A>x &amp; y</A>\r\n</R>\r\n");
    // The XML declaration counts as a processing instruction; its text takes in the target but not
    // the delimiters.
    ASSERT_EQ(doc.NextNode(0), XNODE_PI);
    EXPECT_EQ(doc.GetNodeName(), u"xml");
    EXPECT_EQ(doc.GetNodeText(), u"xml version='1.0' encoding='UTF-8'");
    EXPECT_EQ(doc.GetAttributeName(0), u"version");
    EXPECT_EQ(doc.GetAttributeName(1), u"encoding");
    EXPECT_EQ(doc.GetAttributeName(2), u"");
    EXPECT_EQ(doc.GetAttribute(u"encoding"), u"UTF-8");
    ASSERT_EQ(doc.NextNode(0), XNODE_WHITESPACE);
    EXPECT_EQ(doc.GetNodeName(), u"#text");
    EXPECT_EQ(doc.GetNodeText(), u"\r\n");
    ASSERT_EQ(doc.NextNode(0), XNODE_ELEMENT);
    EXPECT_EQ(doc.GetNodeName(), u"R");
    EXPECT_EQ(doc.GetAttribute(u"a"), u"1");
    ASSERT_EQ(doc.NextNode(0), XNODE_WHITESPACE);
    EXPECT_EQ(doc.NextNode(0), 0);
    // Into R.
    doc.ResetPos();
    doc.NextNode(XNODE_ELEMENT);
    ASSERT_TRUE(doc.EnterElement());
    const std::vector<Seen> inR = WalkLevel(doc);
    // Type 4 is white space, 1 an element and 2 text. The content of A can be read here already,
    // before the walk enters it.
    const std::vector<Seen> wantR = {{4, u"#text", u"\r\n    "}, {1, u"A", u"x & y"}, {4, u"#text", u"\r\n"}};
    EXPECT_EQ(inR, wantR) << ShowSeen(inR);
    // Into A.
    doc.RestartLevel();
    doc.NextNode(XNODE_ELEMENT);
    ASSERT_TRUE(doc.EnterElement());
    const std::vector<Seen> inA = WalkLevel(doc);
    EXPECT_EQ(inA, (std::vector<Seen>{{2, u"#text", u"x & y"}})) << ShowSeen(inA);
    // Leaving continues after A.
    ASSERT_TRUE(doc.LeaveElement());
    // The cursor is back on A itself, so the next step gives the line end after it.
    EXPECT_EQ(doc.GetNodeName(), u"A");
    EXPECT_EQ(doc.NextNode(0), XNODE_WHITESPACE);
    EXPECT_EQ(doc.NextNode(0), 0);
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_FALSE(doc.LeaveElement());
}

TEST(XmlWalk, MaskPassesOverElements) {
    CXmlDoc doc;
    doc.SetText(u"<a/>t");
    ASSERT_EQ(doc.NextNode(XNODE_TEXT), XNODE_TEXT);
    EXPECT_EQ(doc.GetNodeText(), u"t");
    // The element passed over still becomes the current position, though the mask left out its
    // type.
    EXPECT_EQ(doc.GetCurrentPos(), 1);
    EXPECT_EQ(doc.NextNode(0), 0);
    EXPECT_EQ(doc.GetCurType(), XNODE_TEXT);  // a result of 0 changes nothing
    EXPECT_EQ(doc.GetCurOffset(), 4);
}

TEST(XmlWalk, Attributes) {
    CXmlDoc doc;
    doc.SetText(u"<a x='1' y='2' z w=3 v='&lt;'/>");
    doc.NextNode(0);
    std::vector<std::u16string> names;
    for (int i = 0;; ++i) {
        std::u16string n = doc.GetAttributeName(i);
        if (n.empty()) break;
        names.push_back(n);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"x", u"y", u"z", u"w", u"v"}));
    EXPECT_EQ(doc.GetAttribute(u"x"), u"1");
    EXPECT_EQ(doc.GetAttribute(u"y"), u"2");
    // An attribute without a value gives its own name, while a missing one, like q below, gives an
    // empty text.
    EXPECT_EQ(doc.GetAttribute(u"z"), u"z");
    EXPECT_EQ(doc.GetAttribute(u"w"), u"3");
    EXPECT_EQ(doc.GetAttribute(u"v"), u"<");
    EXPECT_EQ(doc.GetAttribute(u"q"), u"");
    EXPECT_EQ(doc.GetAttributeAt(1, u"w"), u"3");
}

TEST(XmlWalk, EnteringEmptyElements) {
    CXmlDoc doc;
    doc.SetText(u"<a/>");
    doc.NextNode(0);
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.NextNode(0), 0);
    doc.SetText(u"<a></a>");
    doc.NextNode(0);
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.NextNode(0), 0);
}

TEST(XmlWalk, StrayEndTag) {
    CXmlDoc doc;
    doc.SetText(u"<a></b>x</a>");
    doc.NextNode(0);
    doc.EnterElement();
    const auto seen = WalkLevel(doc);
    // Type 128 is the unmatched end tag, with its name as its text. It does not close a, so x
    // still follows on the same level.
    EXPECT_EQ(seen, (std::vector<Seen>{{128, u"b", u"b"}, {2, u"#text", u"x"}})) << ShowSeen(seen);
}

TEST(XmlWalk, MalformedNode) {
    CXmlDoc doc;
    doc.SetText(u"<a><1/></a>");
    doc.NextNode(0);
    doc.EnterElement();
    const auto seen = WalkLevel(doc);
    // A name cannot begin with a digit, so the tag becomes a single error node with no name and
    // its source as text.
    EXPECT_EQ(seen, (std::vector<Seen>{{XNODE_ERROR, u"", u"<1/>"}})) << ShowSeen(seen);
}

TEST(XmlWalk, TextContent) {
    struct Row { std::u16string text, content; };
    // Comments and processing instructions add nothing, CDATA goes in unchanged and references are
    // resolved. In the second row a child element makes the content empty, although text follows
    // it.
    const Row rows[] = {
        {u"<a>x<!--c-->y<![CDATA[<b>]]></a>", u"xy<b>"},
        {u"<a><b/>t</a>", u""},
        {u"<a>b>c</a>", u"b>c"},
        {u"<a>&lt;&#x42;</a>", u"<B"},
        {u"<a/>", u""},
        {u"<a></a>", u""},
        {u"<a><?p x?>1</a>", u"1"},
    };
    for (const Row& r : rows) {
        CXmlDoc doc;
        doc.SetText(r.text);
        doc.NextNode(XNODE_ELEMENT);
        EXPECT_EQ(Show(doc.GetNodeText()), Show(r.content)) << Show(r.text);
        EXPECT_EQ(Show(doc.GetContentAt(doc.GetCurrentPos())), Show(r.content)) << Show(r.text);
    }
}

TEST(XmlWalk, NodeTextsByType) {
    CXmlDoc doc;
    doc.SetText(u"<!DOCTYPE root [<!ELEMENT root ANY>]><?p a?><!-- c --><root><![CDATA[x&amp;]]>t&amp;</root>");
    ASSERT_EQ(doc.NextNode(0), XNODE_DOCTYPE);
    EXPECT_EQ(doc.GetNodeName(), u"root");
    EXPECT_EQ(doc.GetNodeText(), u"<!DOCTYPE root [<!ELEMENT root ANY>]>");
    ASSERT_EQ(doc.NextNode(0), XNODE_PI);
    EXPECT_EQ(doc.GetNodeName(), u"p");
    EXPECT_EQ(doc.GetNodeText(), u"p a");
    ASSERT_EQ(doc.NextNode(0), XNODE_COMMENT);
    EXPECT_EQ(doc.GetNodeName(), u"#comment");
    EXPECT_EQ(doc.GetNodeText(), u" c ");
    ASSERT_EQ(doc.NextNode(0), XNODE_ELEMENT);
    doc.EnterElement();
    ASSERT_EQ(doc.NextNode(0), XNODE_CDATA);
    EXPECT_EQ(doc.GetNodeName(), u"#cdata-section");
    // References stay as written in CDATA but are resolved in the text node after it.
    EXPECT_EQ(doc.GetNodeText(), u"x&amp;");
    ASSERT_EQ(doc.NextNode(0), XNODE_TEXT);
    EXPECT_EQ(doc.GetNodeText(), u"t&");
    CXmlDoc d2;
    // A markup declaration outside a DOCTYPE is reported under the same type, named after what it
    // declares.
    d2.SetText(u"<!ELEMENT a ANY><a/>");
    ASSERT_EQ(d2.NextNode(0), XNODE_DOCTYPE);
    EXPECT_EQ(d2.GetNodeName(), u"a");
}

TEST(XmlWalk, RefusedMoves) {
    CXmlDoc doc;
    doc.SetText(u"<a>t</a>");
    EXPECT_FALSE(doc.LeaveElement());
    EXPECT_FALSE(doc.EnterElement());
    doc.NextNode(0);
    doc.EnterElement();
    ASSERT_EQ(doc.NextNode(0), XNODE_TEXT);
    EXPECT_FALSE(doc.EnterElement());
    EXPECT_EQ(doc.GetCurType(), XNODE_TEXT);
}

TEST(XmlWalk, EnterReturnsToRememberedChild) {
    CXmlDoc doc;
    doc.SetText(u"<r><a/><b/><c/></r>");
    doc.NextNode(1);
    doc.EnterElement();
    doc.NextNode(1);
    doc.NextNode(1);  // b
    doc.LeaveElement();
    // LeaveElement remembers the child it came from: b is record 3, after r and a. Entering again
    // lands on b instead of before a, so the walk goes on with c.
    EXPECT_EQ(doc.GetChildPos(), 3);
    doc.EnterElement();
    EXPECT_EQ(doc.GetCurrentPos(), 3);
    EXPECT_EQ(doc.GetCurType(), XNODE_ELEMENT);
    EXPECT_EQ(doc.NextNode(1), 1);
    EXPECT_EQ(doc.GetNodeName(), u"c");
}

TEST(XmlWalk, TagNames) {
    CXmlDoc doc;
    doc.SetText(u"<a=b></a=b>");
    EXPECT_EQ(doc.GetTagNameAt(1), u"a");  // read by ScanName, not as the parser reads it
    EXPECT_EQ(doc.GetTagNameAt(0), u"");
    const std::u16string t = u"  \t<x";
    XmlScanState s(t.c_str(), 0);
    EXPECT_TRUE(CXmlDoc::ScanName(s));
    // The blanks and the tab are skipped, and the bracket counts as a name of its own, one
    // character long.
    EXPECT_EQ(s.NameText(), u"<");
    EXPECT_TRUE(CXmlDoc::ScanName(s));
    EXPECT_EQ(s.NameText(), u"x");
    EXPECT_FALSE(CXmlDoc::ScanName(s));
    // A failed scan leaves an empty name, with its end one before its start.
    EXPECT_EQ(s.nameEnd, s.nameStart - 1);
}

// UnescapeText, with mended faults: references above U+FFFF become a
// surrogate pair, values that name no character stay as written, nothing past the count is read.
TEST(XmlUnescape, Table) {
    struct Row { std::u16string in; int32_t count; std::u16string out; };
    // A count of -1 reads up to the terminator. A reference is replaced as a whole or stays as
    // written: 1114111 is 0x10FFFF, the highest character, so it is replaced, while 1234567 is
    // not. A blank, a plus sign or a repeated 0x before the digits is accepted, a capital X is
    // not.
    const Row rows[] = {
        {u"&lt;b&gt;&#65;&#x42;", -1, u"<b>AB"},
        {u"&#0;", -1, u"&#0;"},
        {u"&#;", -1, u"&#;"},
        {u"&#X41;", -1, u"&#X41;"},
        {u"&#12345678;", -1, u"&#12345678;"},
        {u"&#1114111;", -1, u"\U0010FFFF"},
        {u"&#1234567;", -1, u"&#1234567;"},   // above U+10FFFF: names no character
        {u"&#-1;", -1, u"&#-1;"},             // negative
        {u"&#xD800;", -1, u"&#xD800;"},       // a surrogate
        {u"&#55296;", -1, u"&#55296;"},
        {u"&#x1F600;", -1, u"\U0001F600"},    // a surrogate pair
        {u"&#128512;", -1, u"\U0001F600"},
        {u"&# 66;", -1, u"B"},
        {u"&#x0x43;", -1, u"C"},
        {u"&#+67;", -1, u"C"},
        {u"&apos;&quot;&amp;", -1, u"'\"&"},
        {u"&ampx;&am;", -1, u"&ampx;&am;"},
        {u"a&lt", 4, u"a&lt"},
        {u"a&lt;", 5, u"a<"},
        {u"a&lt;", 4, u"a&lt"},
        {u"&#65;", 4, u"&#65"},              // the ';' beyond the count is not read
        {u"&#65;x", 3, u"&#6"},
        {u"&", 1, u"&"},
        {u"&#", 2, u"&#"},
    };
    std::u16string into = u"what an earlier call left";  // replaced, its room kept
    for (const Row& r : rows) {
        const std::u16string in = r.in;
        EXPECT_EQ(Show(UnescapeText(in.c_str(), r.count)), Show(r.out)) << Show(in) << " count " << r.count;
        const size_t room = into.capacity();
        UnescapeText(into, std::u16string_view(in).substr(0, r.count < 0 ? in.size() : static_cast<size_t>(r.count)));
        EXPECT_EQ(Show(into), Show(r.out)) << Show(in) << " count " << r.count;
        // The results are shorter than the text that into held at first, so the buffer has room
        // and must not be allocated anew.
        EXPECT_EQ(into.capacity(), room);
    }
    // The length is given because a plain literal would end at the NUL. Within a count or a view a
    // NUL is ordinary text: 7 units go in and 4 come out.
    const std::u16string withNul(u"x\0y&lt;", 7);
    EXPECT_EQ(UnescapeText(withNul.c_str(), 7), std::u16string(u"x\0y<", 4));
    EXPECT_EQ(UnescapeText(std::u16string_view(withNul)), std::u16string(u"x\0y<", 4));
}

TEST(XmlUnescape, NeverReadsPastCount) {
    // A buffer whose bytes beyond the count are not readable memory for the routine: the count
    // ends exactly at the end of an allocation (ASan would report a read beyond it).
    for (const std::u16string s : {u"&#65;", u"&#x4", u"&lt;", u"&am", u"&#", u"&"}) {
        // Trying every length breaks the text off at each place within a reference. A count of 0
        // must give an empty result and not mean reading to a terminator, which buf lacks.
        for (size_t n = 0; n <= s.size(); ++n) {
            std::unique_ptr<char16_t[]> buf(new char16_t[n ? n : 1]);
            std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), buf.get());
            const std::u16string out = UnescapeText(buf.get(), static_cast<int32_t>(n));
            EXPECT_LE(out.size(), n);
        }
    }
}
