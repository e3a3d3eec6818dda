// the request document re-indenter, byte for byte, cross-checked with libxml2.
#include "request/IndentDocument.h"

#include "tests/xml/XmlTestUtil.h"
#include "xml/XmlDoc.h"

#include <gtest/gtest.h>

#include "tests/common/XmlLimitGuard.h"

#include <fstream>
#include <iterator>
#include <pthread.h>
#include <unistd.h>

using namespace xmltest;

namespace {

const std::u16string kDecl = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
const std::u16string kNamespace = u"http://www.w3.org/2001/XMLSchema-instance";
const std::u16string kLocation = u"http://parvane.example/distribution/schema/Subscription-1-3.xsd";

std::u16string Lines(std::initializer_list<std::u16string_view> lines) {
    std::u16string out;
    for (auto l : lines) {
        out += l;
        out += u"\r\n";
    }
    return out;
}

// The request document as the request builder leaves it before re-indentation .
struct Sub { std::u16string action, subscription; int id; };

void BuildHeader(CXmlDoc& doc, std::u16string_view customer) {
    doc.SetText(kDecl.c_str());
    doc.InsertElement(u"SubscriptionNotification", nullptr, 0);
    doc.SetAttribute(doc.GetCurrentPos(), u"xmlns:xsi", kNamespace);
    doc.SetAttribute(doc.GetCurrentPos(), u"xsi:noNamespaceSchemaLocation", kLocation);
    doc.EnterElement();
    doc.InsertElement(u"ProtocolVersion", u"1.3", 0);
    doc.InsertElement(u"CustomerID", std::u16string(customer), 0);
    doc.LeaveElement();
}

void AddModify(CXmlDoc& doc, const Sub& s) {
    doc.InsertElement(u"Operation", nullptr, XINS_CHILD);
    doc.EnterElement();
    doc.InsertElement(u"ChangeRequest", nullptr, XINS_CHILD);
    doc.EnterElement();
    doc.InsertElement(u"Action", s.action, XINS_CHILD);
    doc.InsertElement(u"Subscription", s.subscription, XINS_CHILD);
    doc.InsertElement(u"ISPRequestId", std::u16string(xmltest::FromUtf8(std::to_string(s.id))), XINS_CHILD);
    doc.LeaveElement();
    doc.LeaveElement();
}

// Elements, attributes and non-layout texts agree between two libxml2 views.
void ExpectSameContent(const std::u16string& before, const std::u16string& after) {
    std::vector<OracleElement> a, b;
    ASSERT_TRUE(LibxmlView(before, a));
    ASSERT_TRUE(LibxmlView(after, b));
    auto strip = [](std::vector<OracleElement>& v) {
        for (auto& e : v)
            if (e.text.find_first_not_of(" \t\r\n") == std::string::npos) e.text.clear();
    };
    strip(a);
    strip(b);
    EXPECT_EQ(OracleText(a), OracleText(b));
}

// IndentDocument and the node-by-node algorithm give the same document.
void ExpectSameAsByInsertion(const CXmlDoc& source, const CXmlDoc& indented) {
    CXmlDoc reference;
    reference.CopyFrom(source);
    IndentDocumentByInsertion(reference);
    EXPECT_EQ(Show(indented.GetText()), Show(reference.GetText()));
    EXPECT_EQ(ShapeText(Shape(indented)), ShapeText(Shape(reference)));
    EXPECT_EQ(indented.GetFlags(), reference.GetFlags());
    EXPECT_EQ(indented.GetNextFreePos(), reference.GetNextFreePos());
    // Every word of every record, as the node-by-node copy numbers and fills them.
    if (indented.GetNextFreePos() == reference.GetNextFreePos()) {
        for (int32_t i = 0; i < indented.GetNextFreePos(); ++i) {
            const XmlElementPos& a = indented.PosAt(i);
            const XmlElementPos& b = reference.PosAt(i);
            EXPECT_TRUE(a.start == b.start && a.length == b.length && a.startTagLength == b.startTagLength &&
                        a.endTagLength == b.endTagLength && a.depth == b.depth && a.flags == b.flags &&
                        a.parent == b.parent && a.firstChild == b.firstChild && a.nextSibling == b.nextSibling &&
                        a.prevSibling == b.prevSibling)
                << "record " << i;
        }
    }
    EXPECT_EQ(indented.GetParentPos(), 0);
    EXPECT_EQ(indented.GetCurrentPos(), 0);
    EXPECT_EQ(reference.GetCurrentPos(), 0);
}

// Re-indents; checks the records, libxml2, the node-by-node algorithm and that a second run
// changes nothing.
std::u16string Indent(const std::u16string& text, bool xml = true, bool stable = true) {
    CXmlDoc doc;
    doc.SetText(text);
    CXmlDoc source;
    source.CopyFrom(doc);
    IndentDocument(doc);
    ExpectSameAsByInsertion(source, doc);
    EXPECT_TRUE(LinksHold(doc));
    EXPECT_TRUE(TreeEqualsFreshParse(doc));
    if (xml) {
        EXPECT_TRUE(OracleAgrees(doc));
        ExpectSameContent(text, doc.GetText());
    }
    if (stable) {
        CXmlDoc again;
        again.SetText(doc.GetText());
        IndentDocument(again);
        EXPECT_EQ(Show(again.GetText()), Show(doc.GetText())) << "indenting twice differs";
    }
    return doc.GetText();
}

}  // namespace

TEST(IndentDocument, RequestExampleByteForByte) {
    CXmlDoc doc;
    BuildHeader(doc, u"12345");
    AddModify(doc, {u"CANCEL", u"AAAA-BBBB-CCCC-DDDD-EEEE", 1});
    // The builder's own layout: every element on a line of its own at column 0.
    EXPECT_EQ(Show(doc.GetText()),
              Show(kDecl + Lines({u"<SubscriptionNotification xmlns:xsi=\"" + kNamespace + u"\" xsi:noNamespaceSchemaLocation=\"" + kLocation + u"\">",
                                  u"<ProtocolVersion>1.3</ProtocolVersion>", u"<CustomerID>12345</CustomerID>", u"<Operation>",
                                  u"<ChangeRequest>", u"<Action>CANCEL</Action>",
                                  u"<Subscription>AAAA-BBBB-CCCC-DDDD-EEEE</Subscription>", u"<ISPRequestId>1</ISPRequestId>",
                                  u"</ChangeRequest>", u"</Operation>", u"</SubscriptionNotification>"})));
    CXmlDoc source;
    source.CopyFrom(doc);
    IndentDocument(doc);
    ExpectSameAsByInsertion(source, doc);
    const std::u16string expected = Lines({
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        u"<SubscriptionNotification xmlns:xsi=\"" + kNamespace + u"\" xsi:noNamespaceSchemaLocation=\"" + kLocation + u"\">",
        u"    <ProtocolVersion>1.3</ProtocolVersion>",
        u"    <CustomerID>12345</CustomerID>",
        u"    <Operation>",
        u"        <ChangeRequest>",
        u"            <Action>CANCEL</Action>",
        u"            <Subscription>AAAA-BBBB-CCCC-DDDD-EEEE</Subscription>",
        u"            <ISPRequestId>1</ISPRequestId>",
        u"        </ChangeRequest>",
        u"    </Operation>",
        u"</SubscriptionNotification>",
    });
    EXPECT_EQ(Show(doc.GetText()), Show(expected));
    EXPECT_TRUE(TreeEqualsFreshParse(doc));
    EXPECT_TRUE(OracleAgrees(doc));

    // Saved as UTF-8 without a byte-order mark, starting with "<?xml", CR LF on every line.
    const std::string path = "/tmp/lumarq_indent_" + std::to_string(getpid()) + ".REQ";
    ASSERT_TRUE(doc.SaveFile(xmltest::FromUtf8(path)));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, Utf8(expected));
    EXPECT_EQ(bytes.substr(0, 5), "<?xml");
    EXPECT_EQ(bytes.substr(bytes.size() - 29), "</SubscriptionNotification>\r\n");
    std::remove(path.c_str());
}

TEST(IndentDocument, TwoOperationsAndOrder) {
    CXmlDoc doc;
    BuildHeader(doc, u"12345");
    AddModify(doc, {u"SUSPEND", u"AAAA-BBBB-CCCC-DDDD-EEEE", 5});
    AddModify(doc, {u"SUSPEND", u"FFFF-GGGG-HHHH-IIII-JJJJ", 6});
    doc.InsertElement(u"Operation", nullptr, XINS_CHILD);
    doc.EnterElement();
    doc.InsertElement(u"LicenseKeyRequest", nullptr, XINS_CHILD);
    doc.EnterElement();
    doc.InsertElement(u"LicenseKeysOrdered", u"1000", XINS_CHILD);
    doc.InsertElement(u"LicenseKeyType", u"", XINS_CHILD);
    doc.InsertElement(u"LicenseKeyTag", u"   ", XINS_CHILD);  // blanks only: layout, an empty tag
    doc.InsertElement(u"Value", u"  x&<>\"' ", XINS_CHILD);
    doc.LeaveElement();
    doc.LeaveElement();
    CXmlDoc source;
    source.CopyFrom(doc);
    IndentDocument(doc);
    ExpectSameAsByInsertion(source, doc);
    const std::u16string op1 = u"    <Operation>\r\n        <ChangeRequest>\r\n            <Action>SUSPEND</Action>\r\n"
                               u"            <Subscription>AAAA-BBBB-CCCC-DDDD-EEEE</Subscription>\r\n"
                               u"            <ISPRequestId>5</ISPRequestId>\r\n        </ChangeRequest>\r\n    </Operation>\r\n";
    const std::u16string op2 = u"    <Operation>\r\n        <ChangeRequest>\r\n            <Action>SUSPEND</Action>\r\n"
                               u"            <Subscription>FFFF-GGGG-HHHH-IIII-JJJJ</Subscription>\r\n"
                               u"            <ISPRequestId>6</ISPRequestId>\r\n        </ChangeRequest>\r\n    </Operation>\r\n";
    const std::u16string order = Lines({u"    <Operation>", u"        <LicenseKeyRequest>",
                                        u"            <LicenseKeysOrdered>1000</LicenseKeysOrdered>",
                                        u"            <LicenseKeyType/>", u"            <LicenseKeyTag/>",
                                        u"            <Value>  x&amp;&lt;&gt;\"' </Value>", u"        </LicenseKeyRequest>",
                                        u"    </Operation>"});
    const std::u16string text = doc.GetText();
    const size_t at = text.find(u"    <Operation>");
    ASSERT_NE(at, std::u16string::npos);
    EXPECT_EQ(Show(text.substr(at)), Show(op1 + op2 + order + u"</SubscriptionNotification>\r\n"));
    EXPECT_TRUE(OracleAgrees(doc));
}

TEST(IndentDocument, HeaderOnly) {
    CXmlDoc doc;
    BuildHeader(doc, u"7");
    IndentDocument(doc);
    EXPECT_EQ(Show(doc.GetText()),
              Show(kDecl + Lines({u"<SubscriptionNotification xmlns:xsi=\"" + kNamespace + u"\" xsi:noNamespaceSchemaLocation=\"" + kLocation + u"\">",
                                  u"    <ProtocolVersion>1.3</ProtocolVersion>", u"    <CustomerID>7</CustomerID>",
                                  u"</SubscriptionNotification>"})));
}

struct IndentCase {
    const char* name;
    std::u16string in;
    std::u16string out;
    bool xml = true;     // real XML: libxml2 checks it, and the content stays the same
    bool stable = true;  // indenting the result again gives the same bytes
};

class IndentTable : public ::testing::TestWithParam<IndentCase> {};

TEST_P(IndentTable, Layout) {
    const IndentCase& c = GetParam();
    EXPECT_EQ(Show(Indent(c.in, c.xml, c.stable)), Show(c.out));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, IndentTable,
    ::testing::Values(
        IndentCase{"Nested", u"<r><a><b><c>1</c></b></a></r>",
                   Lines({u"<r>", u"    <a>", u"        <b>", u"            <c>1</c>", u"        </b>", u"    </a>", u"</r>"})},
        IndentCase{"MixedContentStays", u"<a>x<b>y</b>z</a>", Lines({u"<a>x<b>y</b>z</a>"})},
        IndentCase{"MixedContentInside", u"<r>\r\n  <p>a <b>bold</b> c<i/></p>\r\n</r>",
                   Lines({u"<r>", u"    <p>a <b>bold</b> c<i/></p>", u"</r>"})},
        IndentCase{"EmptyAndWhiteSpaceOnly", u"<r><x></x><y/>\r\n  <z>  </z></r>",
                   Lines({u"<r>", u"    <x/>", u"    <y/>", u"    <z/>", u"</r>"})},
        IndentCase{"WhiteSpaceOnlyLines", u"<r><w>\r\n\t</w></r>", Lines({u"<r>", u"    <w/>", u"</r>"})},
        IndentCase{"CommentAndPI", u"<r><!--c--><?p x?><a/></r>",
                   Lines({u"<r>", u"    <!--c-->", u"    <?p x?>", u"    <a/>", u"</r>"})},
        IndentCase{"CommentOnly", u"<r>\r\n<!-- only -->\r\n</r>", Lines({u"<r>", u"    <!-- only -->", u"</r>"})},
        IndentCase{"DeepComment", u"<r><a><!--c--><b/></a></r>",
                   Lines({u"<r>", u"    <a>", u"        <!--c-->", u"        <b/>", u"    </a>", u"</r>"})},
        IndentCase{"CDataStaysOnLine", u"<r><a><![CDATA[x<y]]></a></r>", Lines({u"<r>", u"    <a><![CDATA[x<y]]></a>", u"</r>"})},
        IndentCase{"Quotes", u"<r a='1' b='say \"hi\"' c=\"it's\"/>",
                   Lines({u"<r a=\"1\" b=\"say &quot;hi&quot;\" c=\"it&apos;s\"/>"})},
        IndentCase{"NoDeclaration", u"<r>\r\n<a>1</a>\r\n</r>\r\n", Lines({u"<r>", u"    <a>1</a>", u"</r>"})},
        IndentCase{"DeclarationAndTrailingComment", u"<?xml version='1.0'?><r/><!-- end -->",
                   Lines({u"<?xml version='1.0'?>", u"<r/>", u"<!-- end -->"})},
        IndentCase{"Doctype", u"<!DOCTYPE r [<!ELEMENT r ANY>]>\n<r><a/></r>",
                   Lines({u"<!DOCTYPE r [<!ELEMENT r ANY>]>", u"<r>", u"    <a/>", u"</r>"})},
        IndentCase{"CanonicalEscaping", u"<r><a>x &amp; y &lt; z &#65; &gt; &apos;&quot;</a></r>",
                   Lines({u"<r>", u"    <a>x &amp; y &lt; z A &gt; '\"</a>", u"</r>"})},
        IndentCase{"TextHoldingKeepsInnerWhiteSpace", u"<r><p>\r\n  t\r\n  <b/>\r\n</p></r>",
                   Lines({u"<r>", u"    <p>\r\n  t\r\n  <b/>\r\n</p>", u"</r>"})},
        IndentCase{"NonAscii", u"<r><v>\u00e9\u20ac\U0001F600</v></r>", Lines({u"<r>", u"    <v>\u00e9\u20ac\U0001F600</v>", u"</r>"})},
        IndentCase{"AlreadyIndented", Lines({u"<r>", u"    <a>", u"        <b>1</b>", u"    </a>", u"</r>"}),
                   Lines({u"<r>", u"    <a>", u"        <b>1</b>", u"    </a>", u"</r>"})},
        // Inside an element that holds text, comments, instructions and declarations stay where
        // they stand, with no line break added (the text around them must not change).
        IndentCase{"CommentInTextHoldingElement", u"<r><p>a<!--c-->b</p></r>", Lines({u"<r>", u"    <p>a<!--c-->b</p>", u"</r>"})},
        IndentCase{"PIAndCommentAroundText", u"<r><a><p><?x y?>a<!--c--></p></a></r>",
                   Lines({u"<r>", u"    <a>", u"        <p><?x y?>a<!--c--></p>", u"    </a>", u"</r>"})},
        IndentCase{"DoctypeInText", u"<r><p>a<!DOCTYPE d>b</p></r>", Lines({u"<r>", u"    <p>a<!DOCTYPE d>b</p>", u"</r>"}), false},
        IndentCase{"TextAtTopLevel", u"t<r/>", u"t<r/>\r\n", false},
        IndentCase{"ElementInsideMixedGetsItsLayout", u"<r><p>a <b><c/></b> z</p></r>",
                   Lines({u"<r>", u"    <p>a <b>\r\n            <c/>\r\n        </b> z</p>", u"</r>"})},
        IndentCase{"DuplicateAttribute", u"<r a=\"1\" a=\"2\"/>", Lines({u"<r a=\"1\"/>"}), false},
        // Text nodes end at '>': each is read (unescaped) on its own, so "&#1>&amp;" is the
        // texts "&#1>" (no reference: its ';' lies beyond the node) and "&amp;".
        IndentCase{"TextNodesEndAtGreaterThan", u"<r><a>&#1>&amp;</a></r>", Lines({u"<r>", u"    <a>&amp;#1&gt;&amp;</a>", u"</r>"}), false},
        // Not XML (the engine accepts it): laid out all the same.
        IndentCase{"UnquotedAttribute", u"<r a=1><b/></r>", Lines({u"<r a=\"1\">", u"    <b/>", u"</r>"}), false}),
    [](const ::testing::TestParamInfo<IndentCase>& i) { return std::string(i.param.name); });

// Documents the parser had to recover: an element without an end tag ends with its start tag,
// its children following it as siblings, their descendants with them. The records of both
// routes are compared word by word (depths and flags too) and with a fresh parse.
INSTANTIATE_TEST_SUITE_P(
    Recovered, IndentTable,
    ::testing::Values(
        IndentCase{"UnclosedAboveANest", u"<r><a><b><c><d><e/></d></c></r>",
                   Lines({u"<r>", u"    <a/>", u"    <b/>", u"    <c>", u"        <d>", u"            <e/>", u"        </d>",
                          u"    </c>", u"</r>"}),
                   false},
        // Elements with attributes and escaped text take the general path, not the copy.
        IndentCase{"UnclosedAboveAttributesAndText", u"<r><a><b><c/></b><d><e k='v'><g><f x='1'>&amp;</f></g></e></d></r>",
                   Lines({u"<r>", u"    <a/>", u"    <b>", u"        <c/>", u"    </b>", u"    <d>", u"        <e k=\"v\">",
                          u"            <g>", u"                <f x=\"1\">&amp;</f>", u"            </g>", u"        </e>",
                          u"    </d>", u"</r>"}),
                   false},
        // Unclosed up to the end: several top-level elements, laid out into a new text.
        IndentCase{"UnclosedAtTheEnd", u"<r><a><b><c><d/></c></b>",
                   Lines({u"<r/>", u"<a/>", u"<b>", u"    <c>", u"        <d/>", u"    </c>", u"</b>"}), false}),
    [](const ::testing::TestParamInfo<IndentCase>& i) { return std::string(i.param.name); });

TEST(IndentDocument, EmptyDocument) {
    CXmlDoc doc;
    IndentDocument(doc);
    EXPECT_EQ(doc.GetText(), u"");
}

TEST(IndentDocument, StrayEndTagAndMalformedAreDropped) {
    CXmlDoc doc;
    doc.SetText(u"<r></x><1/><a/></r>");
    CXmlDoc source;
    source.CopyFrom(doc);
    IndentDocument(doc);
    ExpectSameAsByInsertion(source, doc);
    EXPECT_EQ(Show(doc.GetText()), Show(Lines({u"<r>", u"    <a/>", u"</r>"})));
}

// Records numbered otherwise than in document order (an element put in front of an earlier one)
// cannot be rewritten where they are; the layout is the same all the same.
TEST(IndentDocument, RecordsOutOfDocumentOrder) {
    CXmlDoc doc;
    doc.SetText(u"<r><b>2</b><c x='1'/></r>");
    doc.NextNode(XNODE_ELEMENT);
    doc.EnterElement();
    doc.NextNode(XNODE_ELEMENT);
    ASSERT_TRUE(doc.InsertElement(u"a", u"1 & 2", XINS_BEFORE));
    CXmlDoc source;
    source.CopyFrom(doc);
    IndentDocument(doc);
    ExpectSameAsByInsertion(source, doc);
    EXPECT_EQ(Show(doc.GetText()), Show(Lines({u"<r>", u"    <a>1 &amp; 2</a>", u"    <b>2</b>", u"    <c x=\"1\"/>", u"</r>"})));
    EXPECT_TRUE(LinksHold(doc));
}

TEST(IndentDocument, LargeDocumentIsLinear) {
    CXmlDoc doc;
    BuildHeader(doc, u"1");
    for (int i = 0; i < 20000; ++i) AddModify(doc, {u"CANCEL", u"AAAA-BBBB-CCCC-DDDD-EEEE", i});
    CXmlDoc source;
    source.CopyFrom(doc);
    IndentDocument(doc);
    ExpectSameAsByInsertion(source, doc);
    EXPECT_TRUE(TreeEqualsFreshParse(doc));
    EXPECT_TRUE(OracleAgrees(doc));
}

// ---- The engine's text limit: a layout that would pass it is refused as a whole -----------------

namespace {

using testing_support::XmlLimitGuard;

std::u16string TooLongText(int32_t limit) {
    return u"Laid out, the document would be longer than " + xmltest::FromUtf8(std::to_string(limit)) +
           u" characters, the most a document can hold.";
}

// Both algorithms refuse the document, and it stays as it was.
void ExpectRefused(const CXmlDoc& original) {
    for (bool byInsertion : {false, true}) {
        SCOPED_TRACE(byInsertion ? "IndentDocumentByInsertion" : "IndentDocument");
        CXmlDoc doc;
        doc.CopyFrom(original);
        std::u16string why;
        EXPECT_FALSE(byInsertion ? IndentDocumentByInsertion(doc, &why) : IndentDocument(doc, &why));
        EXPECT_EQ(Show(why), Show(TooLongText(CXmlDoc::MaxTextLength())));
        EXPECT_TRUE(doc.GetText() == original.GetText()) << "the document must stay as it was";
        EXPECT_EQ(ShapeText(Shape(doc)), ShapeText(Shape(original)));
        EXPECT_EQ(doc.GetFlags(), original.GetFlags());
        EXPECT_EQ(doc.GetMessageText(), original.GetMessageText());
        EXPECT_EQ(doc.GetCurrentPos(), 0);
    }
}

// The request example with three operations, and the same with a comment inside the root (which
// the node-by-node algorithm lays out).
std::u16string RequestText(bool comment) {
    CXmlDoc doc;
    BuildHeader(doc, u"12345");
    for (int i = 0; i < 3; ++i) AddModify(doc, {u"CANCEL", u"AAAA-BBBB-CCCC-DDDD-EEEE", i});
    std::u16string text = doc.GetText();
    if (comment) text.insert(text.find(u"<Operation>"), u"<!-- three -->");
    return text;
}

class IndentLimit : public ::testing::TestWithParam<bool> {};

TEST_P(IndentLimit, OneUnitShortIsRefusedAndEnoughRoomGivesTheSameText) {
    CXmlDoc source;
    source.SetText(RequestText(GetParam()));
    CXmlDoc unlimited;
    unlimited.CopyFrom(source);
    ASSERT_TRUE(IndentDocument(unlimited));
    const int32_t length = static_cast<int32_t>(unlimited.GetText().size());
    {
        XmlLimitGuard limit(length - 1);
        ExpectRefused(source);
    }
    {
        // With the room the engine keeps for an insertion (its parent's start tag and a few
        // units more), both give the laid-out text.
        XmlLimitGuard limit(length + 256);
        CXmlDoc doc;
        doc.CopyFrom(source);
        EXPECT_TRUE(IndentDocument(doc));
        EXPECT_EQ(Show(doc.GetText()), Show(unlimited.GetText()));
        ExpectSameAsByInsertion(source, doc);
    }
    if (!GetParam()) {
        // The direct layout needs no room beyond the text itself.
        XmlLimitGuard limit(length);
        CXmlDoc doc;
        doc.CopyFrom(source);
        EXPECT_TRUE(IndentDocument(doc));
        EXPECT_EQ(Show(doc.GetText()), Show(unlimited.GetText()));
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, IndentLimit, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "NodeByNode" : "Direct"); });

TEST(IndentLimit, RefusedAttributeFailsTheLayout) {
    CXmlDoc source;
    source.SetText(u"<r a=\"" + std::u16string(1000, u'x') + u"\"><!--c--></r>");
    XmlLimitGuard limit(500);  // the tag fits, its attribute does not
    ExpectRefused(source);
}

// Nesting of any depth: the same text as the node-by-node algorithm, or (once the indentation
// passes the limit) the refusal. A chain of n elements lays out to about 4 n^2 units: with the
// limit at 8,000,000 units, 1,000 levels fit and 100,000 do not.
// The layout of a chain of `depth` elements "a", the innermost empty.
std::u16string ChainLayout(int depth) {
    std::u16string expected;
    for (int k = 0; k < depth; ++k) {
        expected.append(4 * static_cast<size_t>(k), u' ');
        expected += k + 1 < depth ? u"<a>\r\n" : u"<a/>\r\n";
    }
    for (int k = depth - 2; k >= 0; --k) {
        expected.append(4 * static_cast<size_t>(k), u' ');
        expected += u"</a>\r\n";
    }
    return expected;
}

class IndentDepth : public ::testing::TestWithParam<int> {};

TEST_P(IndentDepth, SameAsByInsertionOrRefused) {
    const int depth = GetParam();
    std::u16string text;
    text.reserve(static_cast<size_t>(depth) * 7);
    for (int i = 0; i < depth; ++i) text += u"<a>";
    for (int i = 0; i < depth; ++i) text += u"</a>";
    XmlLimitGuard limit(8000000);
    CXmlDoc source;
    ASSERT_TRUE(source.SetText(text));
    if (4.0 * depth * depth > 8000000) {
        ExpectRefused(source);
        return;
    }
    CXmlDoc doc;
    doc.CopyFrom(source);
    ASSERT_TRUE(IndentDocument(doc));
    ExpectSameAsByInsertion(source, doc);
    EXPECT_TRUE(doc.GetText() == ChainLayout(depth));
}

INSTANTIATE_TEST_SUITE_P(Levels, IndentDepth, ::testing::Values(2, 1000, 100000));

// The limit stops a long chain after a few thousand levels, far short of what would exhaust a
// thread's usual stack, so depth is shown on a small stack instead: a walk that recursed once
// per level would overflow this one long before the chain's end.
TEST(IndentDepthStack, ThousandLevelsOnAQuarterMegabyteStack) {
    constexpr int kDepth = 1000;
    struct Run {
        bool parsed = false, indented = false;
        std::u16string text;
    } run;
    auto body = [](void* arg) -> void* {
        auto* r = static_cast<Run*>(arg);
        std::u16string text;
        for (int i = 0; i < kDepth; ++i) text += u"<a>";
        for (int i = 0; i < kDepth; ++i) text += u"</a>";
        CXmlDoc doc;
        r->parsed = doc.SetText(text);
        if (r->parsed) r->indented = IndentDocument(doc);
        r->text = doc.GetText();
        return nullptr;
    };
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, body, &run), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_TRUE(run.parsed);
    EXPECT_TRUE(run.indented);
    EXPECT_TRUE(run.text == ChainLayout(kDepth));
}

}  // namespace
