// building and escaping. After every building call whose text is well formed, the
// element records equal those of a fresh parse; every built text that is real XML goes to libxml2.
#include "tests/xml/XmlTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace xmltest;

namespace {

// The declaration is 38 characters and the CR LF makes 40, so an element written right behind this
// prefix starts at offset 40. The offsets in the worked example below count from there.
const std::u16string kDecl = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Makes the element at the end of the path current (each name found with a walk of its level).
void GoTo(CXmlDoc& doc, std::initializer_list<std::u16string_view> path) {
    // The walk has to begin at the top of the document; without the reset it would go on from
    // wherever the caller left the cursor.
    doc.ResetPos();
    size_t i = 0;
    for (std::u16string_view name : path) {
        for (;;) {
            // When a level runs out of elements NextNode no longer gives XNODE_ELEMENT, so a name
            // that isn't there ends the endless loop here with a message instead of hanging the
            // test.
            ASSERT_EQ(doc.NextNode(XNODE_ELEMENT), XNODE_ELEMENT) << "no element " << Utf8(name);
            if (doc.GetNodeName() == name) break;
        }
        // Enters each element but the last. For {r, p}, i becomes 1 after r, which is below 2, so
        // r is entered; after p it is 2, so p stays current and is not entered.
        if (++i < path.size()) {
            ASSERT_TRUE(doc.EnterElement());
        }
    }
}

// Makes the element at the end of the path the parent level, nothing current.
void Into(CXmlDoc& doc, std::initializer_list<std::u16string_view> path) {
    GoTo(doc, path);
    ASSERT_TRUE(doc.EnterElement());
}

std::u16string NameOf(const CXmlDoc& doc, int32_t pos) {
    // Position 0 is the record of the document itself, whose firstChild is the root element. In
    // the cursor it stands for "none", so it must not be looked up as a tag name.
    return pos ? doc.GetTagNameAt(pos) : u"-";
}

// The cursor as "parent/current/child" names ("-" for none).
std::u16string Cursor(const CXmlDoc& doc) {
    return NameOf(doc, doc.GetParentPos()) + u"/" + NameOf(doc, doc.GetCurrentPos()) + u"/" + NameOf(doc, doc.GetChildPos());
}

// After a building call: the records hold together, and equal a fresh parse when the text is
// well formed; libxml2 agrees when the text is XML.
void CheckBuilt(const CXmlDoc& doc) {
    // Checked for every text, also for one that no parser accepts, because the links between the
    // records have to hold even while a document is half built.
    EXPECT_TRUE(LinksHold(doc));
    CXmlDoc fresh;
    // SetText is false for text that is not well formed, such as a declaration without a root
    // element. The comparisons are then skipped without a failure, so a caller that knows its text
    // is complete has to demand OracleAgrees itself.
    if (fresh.SetText(doc.GetText())) {
        EXPECT_TRUE(TreeEqualsFreshParse(doc));
        std::vector<OracleElement> theirs;
        // Here libxml2 is only asked whether it accepts the text; the list it fills is not read.
        // Text that this parser takes and libxml2 rejects is left out of the comparison.
        if (LibxmlView(doc.GetText(), theirs)) {
            EXPECT_TRUE(OracleAgrees(doc));
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Worked example: the request builder's pattern.

struct BuilderStep {
    const char* call;
    std::function<bool(CXmlDoc&)> op;
    std::u16string text;    // after the declaration
    std::u16string cursor;  // parent/current/child
};

// Follows the cursor through both ways to add children: entering the parent and inserting with
// flags 0, which leaves the new element current (Root/A/-), and staying on the parent with
// XINS_CHILD, which leaves it as the current child (-/Root/C). LeaveElement turns the first form
// into the second, and EnterElement the second into the first.
TEST(XmlBuild, WorkedExampleRequestBuilder) {
    const std::vector<BuilderStep> steps = {
        {"InsertElement(Root)", [](CXmlDoc& d) { return d.InsertElement(u"Root", nullptr, 0); }, u"<Root/>\r\n", u"-/Root/-"},
        {"SetAttribute(a)", [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"a", u"1"); }, u"<Root a=\"1\"/>\r\n", u"-/Root/-"},
        {"EnterElement", [](CXmlDoc& d) { return d.EnterElement(); }, u"<Root a=\"1\"/>\r\n", u"Root/-/-"},
        {"InsertElement(A)", [](CXmlDoc& d) { return d.InsertElement(u"A", u"1", 0); },
         u"<Root a=\"1\">\r\n<A>1</A>\r\n</Root>\r\n", u"Root/A/-"},
        {"InsertElement(B)", [](CXmlDoc& d) { return d.InsertElement(u"B", u"x<y", 0); },
         u"<Root a=\"1\">\r\n<A>1</A>\r\n<B>x&lt;y</B>\r\n</Root>\r\n", u"Root/B/-"},
        {"LeaveElement", [](CXmlDoc& d) { return d.LeaveElement(); },
         u"<Root a=\"1\">\r\n<A>1</A>\r\n<B>x&lt;y</B>\r\n</Root>\r\n", u"-/Root/B"},
        {"InsertElement(C, CHILD)", [](CXmlDoc& d) { return d.InsertElement(u"C", nullptr, XINS_CHILD); },
         u"<Root a=\"1\">\r\n<A>1</A>\r\n<B>x&lt;y</B>\r\n<C/>\r\n</Root>\r\n", u"-/Root/C"},
        {"EnterElement", [](CXmlDoc& d) { return d.EnterElement(); },
         u"<Root a=\"1\">\r\n<A>1</A>\r\n<B>x&lt;y</B>\r\n<C/>\r\n</Root>\r\n", u"Root/C/-"},
        {"InsertElement(D, CHILD)", [](CXmlDoc& d) { return d.InsertElement(u"D", u"2", XINS_CHILD); },
         u"<Root a=\"1\">\r\n<A>1</A>\r\n<B>x&lt;y</B>\r\n<C>\r\n<D>2</D>\r\n</C>\r\n</Root>\r\n", u"Root/C/D"},
        {"InsertElement(E, CHILD)", [](CXmlDoc& d) { return d.InsertElement(u"E", u"3", XINS_CHILD); },
         u"<Root a=\"1\">\r\n<A>1</A>\r\n<B>x&lt;y</B>\r\n<C>\r\n<D>2</D>\r\n<E>3</E>\r\n</C>\r\n</Root>\r\n", u"Root/C/E"},
    };
    CXmlDoc doc;
    // The result is false because there is no root yet, but the text stays in the document: the
    // first step expects its element behind this declaration.
    EXPECT_FALSE(doc.SetText(kDecl.c_str()));
    EXPECT_EQ(doc.GetMessageText(), u"No root element");
    for (const auto& s : steps) {
        SCOPED_TRACE(s.call);
        // Stops at the first refused call, since all later steps would fail as a consequence.
        ASSERT_TRUE(s.op(doc));
        EXPECT_EQ(Show(doc.GetText()), Show(kDecl + s.text));
        EXPECT_EQ(Utf8(Cursor(doc)), Utf8(s.cursor));
        CheckBuilt(doc);
        // Asked for again without a condition, because CheckBuilt passes quietly when libxml2
        // rejects the text. From the first step on there is a root, so here each text has to be
        // real XML.
        EXPECT_TRUE(OracleAgrees(doc));
    }
    const XmlElementPos& root = doc.PosAt(doc.PosAt(0).firstChild);
    // Root begins behind the 40 characters of kDecl. Its 77 characters are 12 for the start tag, 2
    // for CR LF, 8 + 2 for A, 13 + 2 for B with its escaped value, 29 + 2 for C with D and E
    // inside, and 7 for the end tag. The CR LF behind the end tag is not counted.
    EXPECT_EQ(root.start, 40);
    EXPECT_EQ(root.length, 77);
    EXPECT_EQ(root.startTagLength, 12);
    EXPECT_EQ(root.endTagLength, 7);
    EXPECT_TRUE(doc.GetFlags() & XDOC_MODIFIED);
}

// ---------------------------------------------------------------------------------------------
// Worked example: the re-indenter's pattern (InsertNode with flags 0 on a new document).

TEST(XmlBuild, WorkedExampleReindenter) {
    const std::u16string d = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    struct Step {
        const char* call;
        std::function<bool(CXmlDoc&)> op;
        std::u16string text;
    };
    const std::vector<Step> steps = {
        {"PI", [](CXmlDoc& x) { return x.InsertNode(16, u"xml version=\"1.0\" encoding=\"UTF-8\""); }, d + u"\r\n"},
        {"ws", [](CXmlDoc& x) { return x.InsertNode(4, u"\r\n"); }, d + u"\r\n\r\n"},
        {"Root", [](CXmlDoc& x) { return x.InsertNode(1, u"Root"); }, d + u"\r\n<Root/>\r\n"},
        {"attr+enter", [](CXmlDoc& x) { return x.SetAttribute(x.GetCurrentPos(), u"v", u"1.3") && x.EnterElement(); },
         d + u"\r\n<Root v=\"1.3\"/>\r\n"},
        {"ws", [](CXmlDoc& x) { return x.InsertNode(4, u"\r\n    "); }, d + u"\r\n<Root v=\"1.3\">\r\n    </Root>\r\n"},
        {"A", [](CXmlDoc& x) { return x.InsertNode(1, u"A"); }, d + u"\r\n<Root v=\"1.3\">\r\n    <A/></Root>\r\n"},
        {"enter+text", [](CXmlDoc& x) { return x.EnterElement() && x.InsertNode(2, u"x<y"); },
         d + u"\r\n<Root v=\"1.3\">\r\n    <A>x&lt;y</A></Root>\r\n"},
        {"leave,ws,B,ws",
         [](CXmlDoc& x) {
             // Leaving A makes it current again, so the white space goes behind it, B behind the
             // white space, and the last CR LF behind B. The chain stops at the first refusal, and
             // the step then fails as a whole.
             return x.LeaveElement() && x.InsertNode(4, u"\r\n    ") && x.InsertNode(1, u"B") && x.InsertNode(4, u"\r\n");
         },
         d + u"\r\n<Root v=\"1.3\">\r\n    <A>x&lt;y</A>\r\n    <B/>\r\n</Root>\r\n"},
        {"leave,comment", [](CXmlDoc& x) { return x.LeaveElement() && x.InsertNode(32, u" note "); },
         d + u"\r\n<Root v=\"1.3\">\r\n    <A>x&lt;y</A>\r\n    <B/>\r\n</Root>\r\n<!-- note -->\r\n"},
    };
    CXmlDoc doc;
    bool first = true;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.call);
        ASSERT_TRUE(s.op(doc));
        // The node offsets are checked for the declaration alone: it starts the text and is 38
        // characters long, without the CR LF that was written behind it.
        if (first) {
            EXPECT_EQ(doc.GetCurType(), XNODE_PI);
            EXPECT_EQ(doc.GetCurOffset(), 0);
            EXPECT_EQ(doc.GetCurLength(), 38);
            first = false;
        }
        EXPECT_EQ(Show(doc.GetText()), Show(s.text));
        CheckBuilt(doc);
        // The first two steps leave a declaration and white space without a root, which is not a
        // complete XML document, so libxml2 can be held to agreement only once a root record
        // exists.
        if (doc.PosAt(0).firstChild) {
            EXPECT_TRUE(OracleAgrees(doc));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// "Other insertions" and the edge cases, as a table: start text, cursor set-up, operation, text.

struct InsertCase {
    const char* name;
    std::u16string start;
    // Brings the cursor to the place the operation works from. It returns nothing, so it reports
    // trouble through its own assertions.
    std::function<void(CXmlDoc&)> setup;
    // Besides making the call, an operation may look at records or at the text halfway and return
    // false if they are wrong; that fails the case just as a refused insertion does.
    std::function<bool(CXmlDoc&)> op;
    // The whole text after the operation, including the line ends that the insertion adds.
    std::u16string expected;
};

class XmlInsertTable : public ::testing::TestWithParam<InsertCase> {};

TEST_P(XmlInsertTable, GivesText) {
    const InsertCase& c = GetParam();
    CXmlDoc doc;
    // An empty start text means a document on which SetText was not called at all, so these cases
    // also cover building from a newly constructed object.
    if (!c.start.empty()) doc.SetText(c.start);
    c.setup(doc);
    ASSERT_TRUE(c.op(doc));
    EXPECT_EQ(Show(doc.GetText()), Show(c.expected));
    CheckBuilt(doc);
}

namespace {
// For the cases that begin with a new document, where there is no element to go to.
auto None = [](CXmlDoc&) {};
}

// The cases fix where line ends go. An inserted element is followed by CR LF; if its parent had no
// content, a CR LF also goes in front, so <p/> becomes <p>, CR LF, <c/>, CR LF, </p>.
// XINS_NO_LINES leaves out both. Behind a current element, white space is skipped first unless it
// runs into text: in <a/>  t the new element goes directly behind <a/>. The names become test
// names, so they have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlInsertTable,
    ::testing::Values(
        InsertCase{"ChildIntoEmptyContent", u"<r>\r\n<p></p>\r\n</r>\r\n", [](CXmlDoc& d) { GoTo(d, {u"r", u"p"}); },
                   [](CXmlDoc& d) { return d.InsertElement(u"c", u"v", XINS_CHILD); },
                   u"<r>\r\n<p>\r\n<c>v</c>\r\n</p>\r\n</r>\r\n"},
        InsertCase{"TextNodeIntoEmptyContent", u"<r>\r\n<p></p>\r\n</r>\r\n", [](CXmlDoc& d) { Into(d, {u"r", u"p"}); },
                   [](CXmlDoc& d) { return d.InsertNode(2, u"hello") && d.GetCurOffset() == 8 && d.GetCurLength() == 5; },
                   u"<r>\r\n<p>hello</p>\r\n</r>\r\n"},
        InsertCase{"BeforeSecondChild", u"<r>\r\n<a/>\r\n<b/>\r\n</r>\r\n", [](CXmlDoc& d) { GoTo(d, {u"r", u"b"}); },
                   [](CXmlDoc& d) { return d.InsertElement(u"x", nullptr, XINS_BEFORE); },
                   u"<r>\r\n<a/>\r\n<x/>\r\n<b/>\r\n</r>\r\n"},
        InsertCase{"NoCurrentGoesLast", u"<r>\r\n<a/>\r\n<b/>\r\n</r>\r\n", [](CXmlDoc& d) { Into(d, {u"r"}); },
                   [](CXmlDoc& d) { return d.InsertElement(u"x", nullptr, 0); },
                   u"<r>\r\n<a/>\r\n<b/>\r\n<x/>\r\n</r>\r\n"},
        InsertCase{"NoCurrentBeforeGoesFirst", u"<r>\r\n<a/>\r\n<b/>\r\n</r>\r\n", [](CXmlDoc& d) { Into(d, {u"r"}); },
                   [](CXmlDoc& d) { return d.InsertElement(u"x", nullptr, XINS_BEFORE); },
                   u"<r>\r\n<x/>\r\n<a/>\r\n<b/>\r\n</r>\r\n"},
        InsertCase{"BeforeFirstChild", u"<r>\r\n<a/>\r\n<b/>\r\n</r>\r\n", [](CXmlDoc& d) { GoTo(d, {u"r", u"a"}); },
                   [](CXmlDoc& d) { return d.InsertElement(u"x", nullptr, XINS_BEFORE); },
                   u"<r>\r\n<x/>\r\n<a/>\r\n<b/>\r\n</r>\r\n"},
        InsertCase{"BehindTextAndWhiteSpace", u"<r>abc  </r>", [](CXmlDoc& d) { Into(d, {u"r"}); },
                   [](CXmlDoc& d) { return d.InsertElement(u"x", nullptr, 0); }, u"<r>abc  <x/>\r\n</r>"},
        InsertCase{"ChildNoLinesIntoSingleTag", u"<p/>", [](CXmlDoc& d) { GoTo(d, {u"p"}); },
                   [](CXmlDoc& d) { return d.InsertElement(u"c", u"1", XINS_CHILD | XINS_NO_LINES); }, u"<p><c>1</c></p>"},
        InsertCase{"NoEndTagThenChild", u"<p/>", [](CXmlDoc& d) { GoTo(d, {u"p"}); },
                   [](CXmlDoc& d) {
                       // Leaves c as the current child of p, with a start tag and no end tag.
                       if (!d.InsertElement(u"c", nullptr, XINS_CHILD | XINS_NO_END_TAG)) return false;
                       // Checked in the middle because the next insertion gives c its end tag, and
                       // this form is gone from the final text.
                       if (d.GetText() != u"<p>\r\n<c>\r\n</p>") return false;
                       const int32_t c = d.GetChildPos();
                       // The record covers just the three characters of <c>, and the flag tells
                       // that no end tag belongs to it.
                       if (!(d.PosAt(c).flags & XPOS_NO_END_TAG) || d.PosAt(c).length != 3) return false;
                       // Entering p makes c the current element, so XINS_CHILD now puts g into c.
                       if (!d.EnterElement() || !d.InsertElement(u"g", u"z", XINS_CHILD)) return false;
                       // Content needs something to close it, so c has gained </c>: the flag must
                       // be cleared and the end tag length must be 4. The record keeps its
                       // position c through both insertions.
                       return !(d.PosAt(c).flags & XPOS_NO_END_TAG) && d.PosAt(c).endTagLength == 4;
                   },
                   u"<p>\r\n<c>\r\n<g>z</g>\r\n</c>\r\n</p>"},
        InsertCase{"SpaceSlash", u"", None, [](CXmlDoc& d) { return d.InsertElement(u"e", nullptr, XINS_SPACE_SLASH); }, u"<e />\r\n"},
        InsertCase{"CData", u"", None, [](CXmlDoc& d) { return d.InsertElement(u"f", u"a]]>b<c", XINS_CDATA); },
                   u"<f><![CDATA[a]]]]><![CDATA[>b<c]]></f>\r\n"},
        InsertCase{"EscapeQuotes", u"", None, [](CXmlDoc& d) { return d.InsertElement(u"g", u"a<b&c>d\"e", XINS_ESCAPE_QUOTES); },
                   u"<g>a&lt;b&amp;c&gt;d&quot;e</g>\r\n"},
        InsertCase{"KeepRefs", u"", None,
                   [](CXmlDoc& d) { return d.InsertElement(u"h", u"&amp; &x &#65; &a-b.c;", XINS_KEEP_REFS); },
                   u"<h>&amp; &amp;x &#65; &a-b.c;</h>\r\n"},
        InsertCase{"SetSingleQuotedValue", u"<r a='1' b=\"x\"/>", [](CXmlDoc& d) { GoTo(d, {u"r"}); },
                   [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"a", u"q'\"<"); },
                   u"<r a=\"q&apos;&quot;&lt;\" b=\"x\"/>"},
        InsertCase{"SetUnquotedValue", u"<r a=1 b=2>", [](CXmlDoc& d) { GoTo(d, {u"r"}); },
                   [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"b", u"new"); }, u"<r a=1 b=\"new\">"},
        InsertCase{"AddInFrontOfWhiteSpace", u"<r a = \"1\"  >", [](CXmlDoc& d) { GoTo(d, {u"r"}); },
                   [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"b", u"v"); }, u"<r a = \"1\" b=\"v\"  >"},
        InsertCase{"PrefixIsNoMatch", u"<r ab=\"1\"/>", [](CXmlDoc& d) { GoTo(d, {u"r"}); },
                   [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"a", u"v"); }, u"<r ab=\"1\" a=\"v\"/>"},
        InsertCase{"ProcessingInstruction", u"<?xml version=\"1.0\"?>", [](CXmlDoc& d) { ASSERT_EQ(d.NextNode(0), XNODE_PI); },
                   [](CXmlDoc& d) {
                       // The new attribute goes in front of the closing ?>. The node grows from 21
                       // characters by the 17 of the space and encoding="UTF-8".
                       if (!d.SetAttribute(d.GetCurrentPos(), u"encoding", u"UTF-8")) return false;
                       if (d.GetText() != u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>") return false;
                       // Replacing 1.0 by 1.1 changes no length, so the current node must still
                       // measure 21 + 17 = 38.
                       return d.SetAttribute(d.GetCurrentPos(), u"version", u"1.1") && d.GetCurLength() == 38;
                   },
                   u"<?xml version=\"1.1\" encoding=\"UTF-8\"?>"},
        // Edge cases.
        InsertCase{"EmptyValueIsEmptyTag", u"", None, [](CXmlDoc& d) { return d.InsertElement(u"e", u"", 0); }, u"<e/>\r\n"},
        InsertCase{"BehindLastSkipsWhiteSpace", u"<a/>\r\n\r\n", [](CXmlDoc& d) { GoTo(d, {u"a"}); },
                   [](CXmlDoc& d) { return d.InsertElement(u"b"); }, u"<a/>\r\n\r\n<b/>\r\n"},
        InsertCase{"WhiteSpaceRunningIntoText", u"<r><a/>  t</r>", [](CXmlDoc& d) { GoTo(d, {u"r", u"a"}); },
                   [](CXmlDoc& d) { return d.InsertElement(u"b"); }, u"<r><a/><b/>\r\n  t</r>"},
        InsertCase{"ChildIntoSingleTag", u"<p/>", [](CXmlDoc& d) { GoTo(d, {u"p"}); },
                   [](CXmlDoc& d) {
                       // Taken before the call, as the record of p stays at the same position. Its
                       // four characters <p/> turn into <p> with length 3 and </p> with length 4.
                       const int32_t p = d.GetCurrentPos();
                       return d.InsertElement(u"c", nullptr, XINS_CHILD) && d.PosAt(p).startTagLength == 3 &&
                              d.PosAt(p).endTagLength == 4;
                   },
                   u"<p>\r\n<c/>\r\n</p>"},
        InsertCase{"ChildIntoSingleTagWithSpace", u"<p />", [](CXmlDoc& d) { GoTo(d, {u"p"}); },
                   [](CXmlDoc& d) {
                       // Only the slash is taken out of <p />, and the space stays. The start tag
                       // is therefore <p > with length 4, one more than in the case above.
                       const int32_t p = d.GetCurrentPos();
                       return d.InsertElement(u"c", nullptr, XINS_CHILD) && d.PosAt(p).startTagLength == 4 &&
                              d.PosAt(p).endTagLength == 4;
                   },
                   u"<p >\r\n<c/>\r\n</p>"},
        InsertCase{"NoLinesIntoEmptyParent", u"<p></p>", [](CXmlDoc& d) { Into(d, {u"p"}); },
                   [](CXmlDoc& d) { return d.InsertElement(u"c", nullptr, XINS_NO_LINES); }, u"<p><c/></p>"},
        InsertCase{"TextNodeEscapesNoQuotes", u"<p/>", [](CXmlDoc& d) { Into(d, {u"p"}); },
                   [](CXmlDoc& d) { return d.InsertNode(XNODE_TEXT, u"a<&>'\""); }, u"<p>a&lt;&amp;&gt;'\"</p>"},
        InsertCase{"DoctypeUnchanged", u"", None,
                   [](CXmlDoc& d) { return d.InsertNode(XNODE_DOCTYPE, u"<!DOCTYPE r>") && d.InsertNode(1, u"r"); },
                   u"<!DOCTYPE r><r/>\r\n"},  // directly behind the node, in front of its CR LF
        InsertCase{"UnlistedTypeInsertsNothing", u"<p/>", [](CXmlDoc& d) { Into(d, {u"p"}); },
                   [](CXmlDoc& d) {
                       // The call succeeds with an empty node and keeps the type it was given. The
                       // parent is opened all the same, so <p/> becomes <p></p>.
                       return d.InsertNode(0x200, u"x") && d.GetCurType() == 0x200 && d.GetCurLength() == 0;
                   },
                   u"<p></p>"},
        InsertCase{"UnlistedTypeWithLineBit", u"", None,
                   [](CXmlDoc& d) { return d.InsertNode(0x30, u"x") && d.GetCurLength() == 0; }, u"\r\n"},
        InsertCase{"AttributeNamedLikeElement", u"<a/>", [](CXmlDoc& d) { GoTo(d, {u"a"}); },
                   [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"a", u"1"); }, u"<a a=\"1\"/>"},
        InsertCase{"AttributeMovesChildren", u"<r><a><b/></a><c/></r>", [](CXmlDoc& d) { GoTo(d, {u"r", u"a"}); },
                   [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"k", u"v&"); },
                   u"<r><a k=\"v&amp;\"><b/></a><c/></r>"},
        InsertCase{"CommentAtTopLevelBehindRoot", u"<r/>\r\n", [](CXmlDoc& d) { GoTo(d, {u"r"}); },
                   [](CXmlDoc& d) { return d.InsertNode(XNODE_COMMENT, u"c"); }, u"<r/>\r\n<!--c-->\r\n"},
        InsertCase{"ReplaceTextContent", u"<r>old &amp; text</r>", [](CXmlDoc& d) { Into(d, {u"r"}); },
                   [](CXmlDoc& d) { return d.InsertNode(XNODE_TEXT, u"new", XINS_REPLACE) && d.GetCurOffset() == 3 && d.GetCurLength() == 3; },
                   u"<r>new</r>"},
        InsertCase{"ReplaceEmptyContent", u"<r></r>", [](CXmlDoc& d) { Into(d, {u"r"}); },
                   [](CXmlDoc& d) {
                       // With XINS_REPLACE no CR LF goes in front, although the content was empty:
                       // x starts at 3, directly behind <r>. ChildIntoEmptyContent shows the other
                       // outcome without the flag.
                       return d.InsertElement(u"x", nullptr, XINS_REPLACE) && d.PosAt(d.GetCurrentPos()).start == 3;
                   },
                   u"<r><x/>\r\n</r>"},
        InsertCase{"InsertBehindCurrentTextNode", u"<r>t<a/></r>",
                   [](CXmlDoc& d) {
                       Into(d, {u"r"});
                       // With 0 the walk takes the node that comes next, whatever its type, and
                       // here that is the text in front of <a/>.
                       ASSERT_EQ(d.NextNode(0), XNODE_TEXT);
                   },
                   [](CXmlDoc& d) { return d.InsertNode(XNODE_COMMENT, u"c", XINS_NO_LINES); }, u"<r>t<!--c--><a/></r>"},
        InsertCase{"InsertBeforeCurrentTextNode", u"<r><a/>t</r>",
                   [](CXmlDoc& d) {
                       Into(d, {u"r"});
                       // The type given makes the walk pass over <a/> and stop at the text behind
                       // it.
                       ASSERT_EQ(d.NextNode(XNODE_TEXT), XNODE_TEXT);
                   },
                   [](CXmlDoc& d) { return d.InsertElement(u"b", nullptr, XINS_BEFORE | XINS_NO_LINES); },
                   u"<r><a/><b/>t</r>"}),
    [](const ::testing::TestParamInfo<InsertCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// Refusals: false, and nothing changed.

struct RefusalCase {
    const char* name;
    std::u16string start;
    std::function<void(CXmlDoc&)> setup;
    std::function<bool(CXmlDoc&)> op;
};

class XmlRefusalTable : public ::testing::TestWithParam<RefusalCase> {};

// A refusal has to be decided before anything is written. The state is therefore compared in full:
// text, records, flags and each part of the cursor.
TEST_P(XmlRefusalTable, ChangesNothing) {
    const RefusalCase& c = GetParam();
    CXmlDoc doc;
    doc.SetText(c.start);
    c.setup(doc);
    // The snapshot is taken after the setup, because the setup moves the cursor and those moves
    // are not part of the test.
    const std::u16string text = doc.GetText();
    const auto shape = Shape(doc);
    // The next free position shows whether a refused call had already taken a record, even if that
    // record was not linked into the tree.
    const int32_t next = doc.GetNextFreePos(), parent = doc.GetParentPos(), current = doc.GetCurrentPos(),
                  child = doc.GetChildPos(), type = doc.GetCurType(), offset = doc.GetCurOffset(), length = doc.GetCurLength();
    // A refused call must not mark the document as modified either.
    const uint32_t flags = doc.GetFlags();
    // An EXPECT, so that the comparisons below still run and show what an accepted call has
    // changed.
    EXPECT_FALSE(c.op(doc));
    EXPECT_EQ(doc.GetText(), text);
    EXPECT_EQ(Shape(doc), shape);
    EXPECT_EQ(doc.GetNextFreePos(), next);
    EXPECT_EQ(doc.GetFlags(), flags);
    EXPECT_EQ(doc.GetParentPos(), parent);
    EXPECT_EQ(doc.GetCurrentPos(), current);
    EXPECT_EQ(doc.GetChildPos(), child);
    EXPECT_EQ(doc.GetCurType(), type);
    EXPECT_EQ(doc.GetCurOffset(), offset);
    EXPECT_EQ(doc.GetCurLength(), length);
}

// Several cases have an accepted counterpart above. InsertNode refuses CDATA text holding ]]>,
// while InsertElement with XINS_CDATA splits it into two sections. XINS_REPLACE works on empty
// content or on text, but is refused as soon as the content has an element child, even with text
// around it.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlRefusalTable,
    ::testing::Values(
        RefusalCase{"ChildWithoutCurrent", u"<r/>", [](CXmlDoc&) {}, [](CXmlDoc& d) { return d.InsertElement(u"x", nullptr, XINS_CHILD); }},
        RefusalCase{"NoEndTagWithValue", u"<r/>", [](CXmlDoc& d) { d.NextNode(1); },
                    [](CXmlDoc& d) { return d.InsertElement(u"x", u"v", XINS_CHILD | XINS_NO_END_TAG); }},
        RefusalCase{"StrayEndTagNode", u"<r/>", [](CXmlDoc& d) { d.NextNode(1); d.EnterElement(); },
                    [](CXmlDoc& d) { return d.InsertNode(XNODE_END_TAG, u"x"); }},
        RefusalCase{"CDataWithEnd", u"<r/>", [](CXmlDoc& d) { d.NextNode(1); d.EnterElement(); },
                    [](CXmlDoc& d) { return d.InsertNode(XNODE_CDATA, u"a]]>b"); }},
        RefusalCase{"SetAttributeNothingCurrent", u"<r/>", [](CXmlDoc&) {},
                    [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"a", u"1"); }},
        RefusalCase{"SetAttributeOnText", u"<r>t</r>", [](CXmlDoc& d) { d.NextNode(1); d.EnterElement(); d.NextNode(0); },
                    [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"a", u"1"); }},
        RefusalCase{"SetAttributeOnComment", u"<!--c--><r/>", [](CXmlDoc& d) { d.NextNode(0); },
                    [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"a", u"1"); }},
        // Refused, as its outcome would be undefined: an attribute written without a value.
        RefusalCase{"SetAttributeBareName", u"<r a b=\"2\"/>", [](CXmlDoc& d) { d.NextNode(1); },
                    [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"a", u"1"); }},
        RefusalCase{"SetAttributeBareNameLast", u"<r b=\"2\" a/>", [](CXmlDoc& d) { d.NextNode(1); },
                    [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"a", u"1"); }},
        RefusalCase{"SetAttributeNameThenQuotedText", u"<r a \"x\"/>", [](CXmlDoc& d) { d.NextNode(1); },
                    [](CXmlDoc& d) { return d.SetAttribute(d.GetCurrentPos(), u"a", u"1"); }},
        // Refused, as its outcome would be undefined: XINS_REPLACE over element children.
        RefusalCase{"ReplaceOverElementChildren", u"<r>t<a/>u</r>", [](CXmlDoc& d) { d.NextNode(1); d.EnterElement(); },
                    [](CXmlDoc& d) { return d.InsertNode(XNODE_TEXT, u"x", XINS_REPLACE); }},
        RefusalCase{"ReplaceElementOverElementChildren", u"<r><a/></r>", [](CXmlDoc& d) { d.NextNode(1); },
                    [](CXmlDoc& d) { return d.InsertElement(u"x", nullptr, XINS_CHILD | XINS_REPLACE); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// Text routines.

TEST(XmlEscape, Table) {
    struct Row { std::u16string in; uint32_t flags; std::u16string out; };
    // With XINS_KEEP_REFS an ampersand stays only if it begins a complete reference. "&x " has no
    // semicolon, "&;" has no name and "&1a;" has a name beginning with a digit, so their
    // ampersands are escaped; "&a-b.c;" and "&#x41;" pass unchanged. Without the flag even &amp;
    // is escaped again to &amp;amp;.
    const Row rows[] = {
        {u"a<b&c>d", 0, u"a&lt;b&amp;c&gt;d"},
        {u"'\"", 0, u"'\""},
        {u"'\"", XINS_ESCAPE_QUOTES, u"&apos;&quot;"},
        {u"&amp; &x &#65; &a-b.c; &_:x; &\u00e9t\u00e9; &#x41; &;", XINS_KEEP_REFS,
         u"&amp; &amp;x &#65; &a-b.c; &_:x; &\u00e9t\u00e9; &#x41; &amp;;"},
        {u"&amp;", 0, u"&amp;amp;"},
        {u"&1a;", XINS_KEEP_REFS, u"&amp;1a;"},
        {u"&a", XINS_KEEP_REFS, u"&amp;a"},
        {u"", 0, u""},
    };
    for (const Row& r : rows) EXPECT_EQ(Show(EscapeText(r.in, r.flags)), Show(r.out)) << Show(r.in);
    // Each < grows into the four characters of &lt;, so ten of them give 40. This covers output
    // much longer than the input.
    EXPECT_EQ(EscapeText(std::u16string(10, u'<')).size(), 40u);
}

TEST(XmlEscape, WrapCData) {
    EXPECT_EQ(WrapCData(u"x"), u"<![CDATA[x]]>");
    // Each ]]> in the value is cut between ]] and >, so no section contains its own end mark. Two
    // of them in the value give three sections.
    EXPECT_EQ(WrapCData(u"a]]>b]]>"), u"<![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]>");
    // An empty value still gives a complete, empty section and not an empty string.
    EXPECT_EQ(WrapCData(u""), u"<![CDATA[]]>");
}

TEST(XmlEscape, BuildNodeText) {
    struct Row { int32_t type; std::u16string in; bool ok; std::u16string out; };
    // A type that is not one of the single listed values, such as 0 or 3, succeeds with empty
    // text, which is how InsertNode can insert an empty node. The end tag type 128 and CDATA text
    // holding ]]> are refused. Text for type 64 is passed through, so it has to bring its own <!
    // and >.
    const Row rows[] = {
        {1, u"e", true, u"<e/>"},          {2, u"a<&>\"", true, u"a&lt;&amp;&gt;\""},
        {4, u" \r\n", true, u" \r\n"},     {8, u"x<y", true, u"<![CDATA[x<y]]>"},
        {8, u"x]]>", false, u""},          {16, u"pi a", true, u"<?pi a?>"},
        {32, u" c ", true, u"<!-- c -->"}, {64, u"<!DOCTYPE r>", true, u"<!DOCTYPE r>"},
        {128, u"x", false, u""},           {0, u"x", true, u""},
        {3, u"x", true, u""},
    };
    for (const Row& r : rows) {
        // Filled beforehand to prove that the text is replaced and not appended to, which matters
        // most for the rows that expect an empty result.
        std::u16string out = u"junk";
        EXPECT_EQ(BuildNodeText(out, r.type, r.in), r.ok) << r.type;
        // After a refusal the content of out is left open, so callers can't rely on it.
        if (r.ok) {
            EXPECT_EQ(out, r.out) << r.type;
        }
    }
}

TEST(XmlAttributes, FindAttributeByNumberAndName) {
    const std::u16string t = u"<a x=\"1\" y=\"2\">";
    XmlScanState s(t.c_str(), 0);
    // The search starts at the tag name, which is at offset 1 behind the <.
    s.position = 1;
    // Without a name the number selects the attribute, counted from 0, so 1 is y. The scan state
    // is then left on the attribute's name.
    ASSERT_TRUE(CXmlDoc::FindAttribute(s, std::nullopt, 1));
    EXPECT_EQ(s.NameText(), u"y");
    // Each search moves the scan state, so the next one needs a new state set to the tag name
    // again.
    s = XmlScanState(t.c_str(), 0);
    s.position = 1;
    // With a name the state ends on the value and not on the name, unlike the search by number:
    // NameText gives 2, without its quotes.
    ASSERT_TRUE(CXmlDoc::FindAttribute(s, u"y", 0));
    EXPECT_EQ(s.NameText(), u"2");
    EXPECT_TRUE(s.flags & 0x8000);
    s = XmlScanState(t.c_str(), 0);
    s.position = 1;
    EXPECT_FALSE(CXmlDoc::FindAttribute(s, u"z", 0));
    // The text has x="1" at offsets 3 to 7 and y="2" at 9 to 13, so a search without a match stops
    // at the > at 14. That is a place where a new attribute can be written, in front of any white
    // space before the >.
    EXPECT_EQ(s.position, 14);  // directly behind the last value
    s = XmlScanState(t.c_str(), 0);
    s.position = 1;
    EXPECT_FALSE(CXmlDoc::FindAttribute(s, u"a", 0));  // the tag name never matches
}

TEST(XmlAttributes, MatchName) {
    const std::u16string t = u"ab";
    XmlScanState s(t.c_str(), 0);
    s.nameStart = 0;
    // nameEnd is the offset of the last character, not the one behind it: 0 and 1 together cover
    // both letters of ab.
    s.nameEnd = 1;
    EXPECT_TRUE(MatchName(s, u"ab"));
    // The name to compare may run on into other text: it counts as ended at =, a space or ]. So
    // ab=x matches, while abc goes on with another name character and a ends too early.
    EXPECT_TRUE(MatchName(s, u"ab=x"));
    EXPECT_TRUE(MatchName(s, u"ab x"));
    EXPECT_TRUE(MatchName(s, u"ab]"));
    EXPECT_FALSE(MatchName(s, u"abc"));
    EXPECT_FALSE(MatchName(s, u"a"));
    EXPECT_FALSE(MatchName(s, u"AB"));
    s.flags = XDOC_IGNORE_CASE;
    EXPECT_TRUE(MatchName(s, u"AB"));
}

TEST(XmlAttributes, SkipWhitespace) {
    const std::u16string t = u" \t\r\nx  ";
    int32_t o = 0;
    EXPECT_TRUE(SkipWhitespace(t.c_str(), o));
    // The offset is left on the first character that is not white space, here the x behind four
    // white space characters.
    EXPECT_EQ(o, 4);
    o = 5;
    // False means that the text ended before anything else was found. The offset has still moved,
    // over the spaces at 5 and 6 to the end at 7.
    EXPECT_FALSE(SkipWhitespace(t.c_str(), o));
    EXPECT_EQ(o, 7);
}

// ---------------------------------------------------------------------------------------------
// Cost: appending children is linear (no shift over all records per insert).

TEST(XmlBuild, AppendingManyChildrenKeepsRecordsRight) {
    CXmlDoc doc;
    // The result is false, as there is no root element yet, but the text is kept for the
    // insertions that follow.
    doc.SetText(kDecl.c_str());
    doc.InsertElement(u"R");
    doc.EnterElement();
    for (int i = 0; i < 2000; ++i) {
        // Goes behind the Operation of the round before, which is current again at this point.
        // Each round adds five records, so the loop makes 10000 below R.
        ASSERT_TRUE(doc.InsertElement(u"Operation", nullptr, 0));
        ASSERT_TRUE(doc.InsertElement(u"Req", nullptr, XINS_CHILD));
        ASSERT_TRUE(doc.EnterElement());
        // The second Req goes inside the first. Entering twice makes the outer one the parent and
        // the inner one current, so A and B become children of the inner one.
        ASSERT_TRUE(doc.InsertElement(u"Req", nullptr, XINS_CHILD));
        ASSERT_TRUE(doc.EnterElement());
        ASSERT_TRUE(doc.InsertElement(u"A", u"x&y", XINS_CHILD));
        ASSERT_TRUE(doc.InsertElement(u"B", u"2", XINS_CHILD));
        // The two calls undo the two EnterElement calls and bring the cursor back to R/Operation.
        // With one fewer, the next Operation would land inside this one.
        ASSERT_TRUE(doc.LeaveElement());
        ASSERT_TRUE(doc.LeaveElement());
    }
    // Compared once at the end, since a fresh parse in every round would cost more the longer the
    // document gets.
    EXPECT_TRUE(TreeEqualsFreshParse(doc));
    EXPECT_TRUE(OracleAgrees(doc));
}

// A child appended with XINS_CHILD alone is written straight into the text; with a flag that
// changes nothing for the value (XINS_ESCAPE_QUOTES on a value without quotes) the general path
// runs. Both must leave the same text, records, cursor and room.
TEST(XmlBuild, DirectChildAppendMatchesTheGeneralPath) {
    struct Row {
        const char* what;
        std::u16string start;  // p inside r becomes the current element
        // Without this the new child goes behind the last one; with it, behind the first, so a
        // later child or text has to move.
        bool enterCurrentChild;            // make its first child the current child first
        std::u16string name, value;
    };
    // The values must hold no quotes. Otherwise XINS_ESCAPE_QUOTES would change the text, and the
    // two documents would differ for a reason that has nothing to do with the path taken.
    const Row rows[] = {
        {"behind the last child", u"<r>\r\n<p>\r\n<a/>\r\n<b>1</b>\r\n</p>\r\n</r>", false, u"c", u"v"},
        {"behind a child that is not the last", u"<r>\r\n<p>\r\n<a/>\r\n<b/>\r\n</p>\r\n</r>", true, u"c", u"x<y&z>"},
        {"empty value", u"<r><p><a/></p></r>", false, u"c", u""},
        {"a parent followed by a sibling", u"<r>\r\n<p>\r\n<a/>\r\n</p>\r\n<q><z/></q>\r\n</r>", false, u"c", u"7"},
        {"a single tag followed by a sibling", u"<r><p/><q/></r>", false, u"c", u"8"},
        {"content of text only", u"<r><p>abc  </p></r>", false, u"c", u"1"},
        {"white space running into text", u"<r><p><a/>  x</p></r>", true, u"c", u"2"},
        {"white space running up to the end tag", u"<r><p><a/>\r\n  </p></r>", true, u"c", u"3"},
        {"a single tag", u"<r><p/></r>", false, u"c", u"4"},
        {"a single tag with attributes", u"<r>\r\n<p a=\"1\" />\r\n</r>", false, u"c", u""},
        {"a start tag without end tag (general path in both)", u"<r><p></r>", false, u"c", u"6"},
        {"empty content (general path in both)", u"<r><p></p></r>", false, u"c", u"5"},
    };
    for (const Row& row : rows) {
        TestDoc direct, general;
        for (TestDoc* d : {&direct, &general}) {
            // The result is not asserted, because one row starts from a p without an end tag.
            d->SetText(row.start);
            GoTo(*d, {u"r", u"p"});
            if (row.enterCurrentChild) {
                const int32_t first = d->PosAt(d->GetCurrentPos()).firstChild;
                // Keeps r as parent and p as current element and sets just the current child, a
                // state that GoTo doesn't produce.
                d->SetCursor(d->GetParentPos(), d->GetCurrentPos(), first, XNODE_ELEMENT, 0, 0);
            }
        }
        ASSERT_TRUE(direct.InsertElement(row.name, row.value, XINS_CHILD)) << row.what;
        ASSERT_TRUE(general.InsertElement(row.name, row.value, XINS_CHILD | XINS_ESCAPE_QUOTES)) << row.what;
        EXPECT_EQ(Show(direct.GetText()), Show(general.GetText())) << row.what;
        EXPECT_EQ(direct.TextRoom(), general.TextRoom()) << row.what;
        EXPECT_EQ(direct.GetFlags(), general.GetFlags()) << row.what;
        EXPECT_EQ(direct.GetChildPos(), general.GetChildPos()) << row.what;
        EXPECT_EQ(direct.GetCurrentPos(), general.GetCurrentPos()) << row.what;
        EXPECT_EQ(direct.GetCurType(), general.GetCurType()) << row.what;
        // An ASSERT, because the loop below reads records up to this number in both documents.
        ASSERT_EQ(direct.GetNextFreePos(), general.GetNextFreePos()) << row.what;
        // Starts at 0, so the record of the document itself is included. The comparison is
        // bytewise and covers each field of a record, also one added later.
        for (int32_t i = 0; i < direct.GetNextFreePos(); ++i)
            EXPECT_EQ(std::memcmp(&direct.PosAt(i), &general.PosAt(i), sizeof(XmlElementPos)), 0) << row.what << ", record " << i;
        // Checking one of the two is enough, as the lines above hold the other to the same text
        // and records.
        CheckBuilt(direct);
    }
}
