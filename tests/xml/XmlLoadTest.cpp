// SetTextWithElements: a text whose elements are already known (the re-indenter's fast path).
#include "tests/xml/XmlTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace xmltest;

// Checks that a document built from a text plus a list of element spans gets the same records as
// one parsed from that text. A span holds start, length, start tag length, end tag length and the
// 1-based number of its parent span, 0 at top level. The first tests load good and bad lists
// through SetTextWithElements. The last one calls BeginRewrite, RewriteElement and EndRewrite, in
// that order, and compares the outcome with SetTextWithElements byte for byte.
// TreeEqualsFreshParse ties the results back to the parser.
TEST(XmlLoad, GivesTheRecordsOfAParse) {
    const std::u16string t = u"<?x?>\r\n<r a=\"1\">\r\n    <a>1</a>\r\n    <b/>\r\n    <c>\r\n        <d/>\r\n    </c>\r\n</r>\r\n";
    const std::vector<XmlElementSpan> spans = {
        {7, 72, 9, 4, 0},   // r
        {22, 8, 3, 4, 1},   // a
        {36, 4, 4, 0, 1},   // b
        {46, 27, 3, 4, 1},  // c
        {59, 4, 4, 0, 4},   // d
    };
    CXmlDoc doc;
    doc.SetFlags(XDOC_UTF8_BOM);
    ASSERT_TRUE(doc.SetTextWithElements(t, spans));
    EXPECT_EQ(doc.GetText(), t);
    EXPECT_EQ(doc.GetMessageText(), u"");
    EXPECT_EQ(doc.GetFlags(), static_cast<uint32_t>(XDOC_UTF8_BOM));
    // Five elements take records 1 to 5 and record 0 stands for the document, so 6 is next.
    EXPECT_EQ(doc.GetNextFreePos(), 6);
    EXPECT_TRUE(TreeEqualsFreshParse(doc));
    EXPECT_EQ(doc.PosAt(5).depth, 2);
    EXPECT_EQ(doc.NextNode(XNODE_ELEMENT), XNODE_ELEMENT);
    EXPECT_EQ(doc.GetAttribute(u"a"), u"1");
}

TEST(XmlLoad, RefusesWhatDoesNotNest) {
    const std::u16string t = u"<r><a/><b/></r>";
    struct Row { const char* what; std::vector<XmlElementSpan> spans; };
    // The text is 15 units long and the content of r runs from 3 to 11. Against these numbers tags
    // of 12 + 4 exceed the 15 units of r, and in the overlap row a ends at 3 + 5 = 8 while b
    // starts at 7.
    const Row rows[] = {
        {"not at '<'", {{1, 14, 3, 4, 0}}},
        {"beyond the text", {{0, 16, 3, 4, 0}}},
        {"tags longer than the element", {{0, 15, 12, 4, 0}}},
        {"no start tag", {{0, 15, 0, 4, 0}}},
        {"parent not yet given", {{0, 15, 3, 4, 2}, {3, 4, 4, 0, 1}}},
        {"child outside its parent's content", {{0, 15, 3, 4, 0}, {11, 4, 4, 0, 1}}},
        {"siblings out of order", {{0, 15, 3, 4, 0}, {7, 4, 4, 0, 1}, {3, 4, 4, 0, 1}}},
        {"siblings overlap", {{0, 15, 3, 4, 0}, {3, 5, 4, 0, 1}, {7, 4, 4, 0, 1}}},
    };
    for (const Row& r : rows) {
        CXmlDoc doc;
        doc.SetText(u"<old/>");
        EXPECT_FALSE(doc.SetTextWithElements(t, r.spans)) << r.what;
        EXPECT_EQ(doc.GetText(), u"<old/>") << r.what;
        EXPECT_EQ(doc.GetNextFreePos(), 2) << r.what;
    }
    // A child given after a later sibling of its parent: not document order.
    const std::u16string nested = u"<r><a><x/></a><b/></r>";
    CXmlDoc order;
    EXPECT_TRUE(order.SetTextWithElements(nested, {{0, 22, 3, 4, 0}, {3, 11, 3, 4, 1}, {6, 4, 4, 0, 2}, {14, 4, 4, 0, 1}}));
    EXPECT_TRUE(TreeEqualsFreshParse(order));
    // The same four spans, but x follows b although its parent a ended before b began.
    EXPECT_FALSE(order.SetTextWithElements(nested, {{0, 22, 3, 4, 0}, {3, 11, 3, 4, 1}, {14, 4, 4, 0, 1}, {6, 4, 4, 0, 2}}));

    CXmlDoc doc;
    EXPECT_TRUE(doc.SetTextWithElements(t, {{0, 15, 3, 4, 0}, {3, 4, 4, 0, 1}, {7, 4, 4, 0, 1}}));
    EXPECT_TRUE(TreeEqualsFreshParse(doc));
    // False has two meanings: a bad list leaves the old text in place, while a sound list without
    // a single root is taken over and still reported.
    EXPECT_FALSE(doc.SetTextWithElements(u"<a/><b/>", {{0, 4, 4, 0, 0}, {4, 4, 4, 0, 0}}));  // two top-level
    EXPECT_EQ(doc.GetText(), u"<a/><b/>");  // accepted, though not one root
}

// The same document laid out in place: the old text moved behind the lead, the new one written
// from the front, the records rewritten where they are.
TEST(XmlLoad, RewriteInPlaceGivesWhatSetTextWithElementsGives) {
    const std::u16string t = u"<?x?>\r\n<r a=\"1\">\r\n    <a>1</a>\r\n    <b/>\r\n    <c>\r\n        <d/>\r\n    </c>\r\n</r>\r\n";
    const std::vector<XmlElementSpan> spans = {
        {7, 72, 9, 4, 0}, {22, 8, 3, 4, 1}, {36, 4, 4, 0, 1}, {46, 27, 3, 4, 1}, {59, 4, 4, 0, 4},
    };
    const std::u16string old = u"<?x?><r a='1'><a>1</a><b/><c><d/></c></r>";
    CXmlDoc expected;
    expected.SetText(old);
    expected.SetFlags(XDOC_MODIFIED);
    ASSERT_TRUE(expected.SetTextWithElements(t, spans));

    // The text buffer either too small for the old text behind the lead or roomy enough.
    for (const bool roomy : {false, true}) {
        SCOPED_TRACE(roomy ? "roomy buffer" : "tight buffer");
        CXmlDoc doc;
        doc.SetText(old);
        doc.SetFlags(XDOC_MODIFIED);
        if (roomy) doc.Reserve(1000);
        // Moves the position off the start, so that the zeros expected after EndRewrite prove a
        // reset.
        doc.NextNode(XNODE_ELEMENT);
        doc.EnterElement();
        const int32_t lead = 50;
        // The old text has 41 units, so behind a lead of 50 it ends at 91. A new length of 92 is
        // refused; the 81 units of t fit.
        EXPECT_EQ(doc.BeginRewrite(lead, static_cast<int32_t>(old.size()) + lead + 1), nullptr);  // beyond the buffer
        EXPECT_EQ(doc.GetText(), old);
        char16_t* buffer = doc.BeginRewrite(lead, static_cast<int32_t>(t.size()));
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(std::u16string(buffer + lead), old);  // behind the lead, NUL-terminated
        std::copy(t.begin(), t.end(), buffer);
        std::vector<int32_t> depths;
        for (size_t i = 0; i < spans.size(); ++i) {
            // Parents precede their children, so the parent's depth is already known: d has parent
            // 4, and depths[3] + 1 gives 2.
            depths.push_back(spans[i].parent ? depths[static_cast<size_t>(spans[i].parent - 1)] + 1 : 0);
            doc.RewriteElement(static_cast<int32_t>(i + 1), spans[i].start, spans[i].length, spans[i].startTagLength,
                               spans[i].endTagLength, depths.back());
        }
        doc.EndRewrite();

        EXPECT_EQ(doc.GetText(), t);
        EXPECT_EQ(doc.GetMessageText(), u"");
        EXPECT_EQ(doc.GetFlags(), static_cast<uint32_t>(XDOC_MODIFIED));
        EXPECT_EQ(doc.GetParentPos(), 0);
        EXPECT_EQ(doc.GetCurType(), 0);
        EXPECT_EQ(doc.GetCapacity(), expected.GetCapacity());
        ASSERT_EQ(doc.GetNextFreePos(), expected.GetNextFreePos());
        for (int32_t i = 0; i < doc.GetNextFreePos(); ++i) {
            const XmlElementPos& a = doc.PosAt(i);
            const XmlElementPos& b = expected.PosAt(i);
            // Compares whole records, links included, although RewriteElement was given a depth
            // and no parent.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "record " << i;
        }
        EXPECT_TRUE(TreeEqualsFreshParse(doc));
    }
}
