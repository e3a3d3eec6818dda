// parsing, with recovery and the first error's exact message.
#include "tests/xml/XmlTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace xmltest;

// Pins down how a text is split into tokens and turned into element records, and what happens when
// it is malformed. Each table row gives a text, the expected result and message, and optionally a
// check of single records; the parameterized test first verifies what holds for all rows, then
// runs that check. A second table drives CXmlDoc::ScanNode directly, one token per row, without
// building a document. The remaining tests use very deep, long or broken input to check field
// widths, the initial record capacity and the recovery from unclosed tags.
struct ParseCase {
    const char* name;
    std::u16string text;
    bool wellFormed;
    std::u16string message;
    std::function<void(const CXmlDoc&)> check = nullptr;
    uint32_t flags = 0;
};

// GoogleTest finds this overload through the namespace of ParseCase, so both must stay in the same
// one. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class XmlParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(XmlParseTable, ResultAndMessage) {
    const ParseCase& c = GetParam();
    CXmlDoc doc;
    // Flags go in before the text because XDOC_IGNORE_CASE changes how end tags are matched during
    // the parse.
    doc.SetFlags(c.flags);
    EXPECT_EQ(doc.SetText(c.text), c.wellFormed);
    EXPECT_EQ(Utf8(doc.GetMessageText()), Utf8(c.message));
    EXPECT_EQ(doc.GetFlags(), c.flags);  // parsing changes no flag
    EXPECT_EQ(doc.GetParentPos(), 0);
    EXPECT_EQ(doc.GetCurrentPos(), 0);
    EXPECT_EQ(doc.GetCurType(), 0);
    // The links must be consistent after a failed parse too, since recovery still leaves a tree
    // that callers can walk.
    EXPECT_TRUE(LinksHold(doc));
    if (c.wellFormed) {
        EXPECT_FALSE(doc.PosAt(0).flags & XPOS_ILL_FORMED);
    }
    if (c.check) c.check(doc);
    if (c.wellFormed) {
        // A well-formed parse that is also real XML agrees with libxml2.
        std::vector<OracleElement> theirs;
        // The parser accepts more than XML does, for example text around the root or the name a=b,
        // so a row is compared with libxml2 only if that library takes the text. The list filled
        // here serves just this question.
        if (LibxmlView(c.text, theirs)) {
            EXPECT_TRUE(OracleAgrees(doc));
        }
    }
}

namespace {

// Shorthand for the checks below. Record 0 is the document itself; elements are numbered from 1 in
// the order of their start tags.
const XmlElementPos& E(const CXmlDoc& d, int32_t i) { return d.PosAt(i); }

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlParseTable,
    ::testing::Values(
        ParseCase{"SingleTag", u"<a/>", true, u"",
                  [](const CXmlDoc& d) {
                      EXPECT_EQ(d.GetNextFreePos(), 2);
                      EXPECT_EQ(E(d, 1).length, 4);
                      // For an empty element the start tag is the whole element, 4 units, and the
                      // end tag length is 0.
                      EXPECT_EQ(E(d, 1).startTagLength, 4);
                      EXPECT_EQ(E(d, 1).endTagLength, 0);
                  }},
        ParseCase{"WithEndTag", u"<a>x</a>", true, u"",
                  [](const CXmlDoc& d) {
                      // The length covers both tags and the content: 3 + 1 + 4 = 8.
                      EXPECT_EQ(E(d, 1).length, 8);
                      EXPECT_EQ(E(d, 1).startTagLength, 3);
                      EXPECT_EQ(E(d, 1).endTagLength, 4);
                  }},
        ParseCase{"QuotedGreaterThan", u"<a x='>'/>", true, u"",
                  [](const CXmlDoc& d) { EXPECT_EQ(E(d, 1).length, 10); }},
        ParseCase{"UnquotedSlashIsOpenTag", u"<a x=1/>", false, u"Element 'a' at offset 0 not ended",
                  [](const CXmlDoc& d) { EXPECT_TRUE(E(d, 1).flags & XPOS_NO_END_TAG); }},
        ParseCase{"MismatchClosesInner", u"<a><b></a>", false,
                  u"End tag 'a' at offset 6 does not match start tag 'b' at offset 3",
                  [](const CXmlDoc& d) {
                      // The end tag of a closes b as well. An element without an end tag is cut
                      // back to its start tag, so b keeps 3 units, while a spans all 10 and owns
                      // the 4 units of the end tag.
                      EXPECT_EQ(E(d, 2).length, 3);
                      EXPECT_TRUE(E(d, 2).flags & XPOS_NO_END_TAG);
                      EXPECT_EQ(E(d, 1).length, 10);
                      EXPECT_EQ(E(d, 1).endTagLength, 4);
                      EXPECT_EQ(E(d, 2).parent, 1);
                  }},
        ParseCase{"NoStartTag", u"<a></b></a>", false, u"No start tag for end tag 'b' at offset 3",
                  [](const CXmlDoc& d) {
                      // The stray end tag stays inside a as skipped content: 3 + 4 + 4 = 11. The
                      // inner error flag on a records that something in it was wrong.
                      EXPECT_EQ(E(d, 1).length, 11);
                      EXPECT_TRUE(E(d, 1).flags & XPOS_INNER_ERROR);
                  }},
        ParseCase{"EndTagNameLongerThanOpen", u"<ab></abc></ab>", false, u"No start tag for end tag 'abc' at offset 4",
                  [](const CXmlDoc& d) { EXPECT_EQ(E(d, 1).length, 15); }},
        ParseCase{"EndTagNameShorterThanOpen", u"<abc></ab>", false, u"No start tag for end tag 'ab' at offset 5"},
        ParseCase{"EndTagLongerAtEnd", u"<a></abc>", false, u"No start tag for end tag 'abc' at offset 3"},
        ParseCase{"BothOpen", u"<a><b>", false, u"Root element has sibling",
                  [](const CXmlDoc& d) {
                      // Neither tag is ended, so a shrinks to its start tag and can hold no child.
                      // b moves out to become its next sibling at top level, and the message names
                      // the second root rather than the missing end tag.
                      EXPECT_EQ(E(d, 1).nextSibling, 2);
                      EXPECT_EQ(E(d, 2).parent, 0);
                      EXPECT_EQ(E(d, 1).firstChild, 0);
                      EXPECT_EQ(E(d, 2).depth, 0);
                  }},
        ParseCase{"OpenThenSingle", u"<a><b/>", false, u"Root element has sibling",
                  [](const CXmlDoc& d) {
                      EXPECT_EQ(E(d, 1).nextSibling, 2);
                      // Only the start tag of a remains; b lies after it, not in it.
                      EXPECT_EQ(E(d, 1).length, 3);
                  }},
        ParseCase{"RecoveryFlattensInOrder", u"<r><a><b/><c><d/></r>", false,
                  u"End tag 'r' at offset 17 does not match start tag 'c' at offset 10",
                  [](const CXmlDoc& d) {
                      // a and c are closed without end tags; b, c and d become r's children.
                      std::vector<std::u16string> names;
                      // Walking the sibling links shows that recovery keeps document order: b was
                      // read inside a and d inside c, yet all four now follow each other under r.
                      for (int32_t k = E(d, 1).firstChild; k; k = E(d, k).nextSibling) names.push_back(d.GetTagNameAt(k));
                      EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
                      // The prevSibling of a first child points to the last child, here record 5
                      // for d, so the end of a child list is reached in one step. Code that walks
                      // backwards must therefore not expect 0 at the front.
                      EXPECT_EQ(E(d, E(d, 1).firstChild).prevSibling, 5);
                  }},
        // Moved elements take their children along, each a level up (the links check depths).
        ParseCase{"RecoveryMovesWholeSubtrees", u"<r><a><b><c><d><e/></d></c></r>", false,
                  u"End tag 'r' at offset 27 does not match start tag 'b' at offset 6",
                  [](const CXmlDoc& d) {
                      // a and b have no end tags, so c, record 4, ends up directly under r. Its
                      // subtree stays whole: e goes from depth 5 to 3, two levels up because two
                      // unclosed ancestors dropped out.
                      EXPECT_EQ(E(d, 4).parent, 1);
                      EXPECT_EQ(E(d, 6).depth, 3);
                  }},
        ParseCase{"UnendedRootMovesSubtreeToTop", u"<a><b><c><d/></c></b>", false, u"Root element has sibling",
                  [](const CXmlDoc& d) {
                      // Losing one unclosed ancestor lifts the entire subtree by one: b from 1 to
                      // 0 and d from 3 to 2.
                      EXPECT_EQ(E(d, 2).depth, 0);
                      EXPECT_EQ(E(d, 4).depth, 2);
                  }},
        ParseCase{"InnerErrorMovesUp", u"<r><a></x></r>", false, u"No start tag for end tag 'x' at offset 6",
                  [](const CXmlDoc& d) {
                      // The stray end tag stands at offset 6, after the 3 units to which a is cut
                      // back. The error then lies in the content of r, so the flag has to move
                      // from a to r.
                      EXPECT_FALSE(E(d, 2).flags & XPOS_INNER_ERROR);
                      EXPECT_TRUE(E(d, 1).flags & XPOS_INNER_ERROR);
                  }},
        ParseCase{"TextOutsideRoot", u"text<a/>more", true, u""},
        ParseCase{"EndTagAlone", u"</x>", false, u"No root element"},
        ParseCase{"BadNameAlone", u"<1/>", false, u"No root element"},
        ParseCase{"BadNameInside", u"<a><1/></a>", false, u"Incorrect tag name character at offset 3",
                  [](const CXmlDoc& d) { EXPECT_TRUE(E(d, 1).flags & XPOS_INNER_ERROR); }},
        ParseCase{"CaseDiffers", u"<A></a>", false, u"No start tag for end tag 'a' at offset 3"},
        ParseCase{"CaseIgnored", u"<A></a>", true, u"", nullptr, XDOC_IGNORE_CASE},
        ParseCase{"PrefixNeverMatches", u"<ab></a>", false, u"No start tag for end tag 'a' at offset 4"},
        ParseCase{"NameWithEquals", u"<a=b></a>", true, u""},
        ParseCase{"CommentUnterminated", u"<a><!-- x", false, u"Comment at offset 3 unterminated"},
        ParseCase{"ShortComment", u"<!--><a/>", true, u""},
        ParseCase{"Doctype", u"<!DOCTYPE r [<!ELEMENT r ANY><!-- c -->]><r/>", true, u""},
        ParseCase{"DoctypeInnerError", u"<r><!DOCTYPE r [<!ELEMENT r ANY><1<x/>]></r>", false,
                  u"Incorrect tag name character at offset 31"},
        ParseCase{"DoctypeInnerErrorUnused", u"<!DOCTYPE r [<1>]><r/>", true, u""},
        ParseCase{"Empty", u"", false, u"Empty document",
                  [](const CXmlDoc& d) {
                      EXPECT_EQ(E(d, 0).length, 0);
                      EXPECT_EQ(E(d, 0).flags, 0u);
                      // Record 0 exists even for an empty text, so the first free record is 1.
                      EXPECT_EQ(d.GetNextFreePos(), 1);
                  }},
        ParseCase{"DeclarationAlone", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", false, u"No root element",
                  [](const CXmlDoc& d) {
                      EXPECT_EQ(d.GetNextFreePos(), 1);
                      EXPECT_EQ(d.GetFreeListHead(), 0);
                      EXPECT_EQ(E(d, 0).start, 0);
                      // Without any element the document record still covers the whole text: 38
                      // units of declaration plus the line break make 40.
                      EXPECT_EQ(E(d, 0).length, 40);
                      EXPECT_EQ(E(d, 0).flags, 0u);
                      EXPECT_EQ(E(d, 0).firstChild, 0);
                      EXPECT_EQ(d.GetFlags(), 0u);
                  }},
        ParseCase{"StartTagUnterminated", u"<r><a", false, u"Element tag at offset 3 unterminated"},
        ParseCase{"EndTagUnterminated", u"<r></a", false, u"Element end tag at offset 3 unterminated"},
        ParseCase{"CDataUnterminated", u"<r><![CDATA[x", false, u"CDATA Section at offset 3 unterminated"},
        ParseCase{"PIUnterminated", u"<r><?pi", false, u"Processing instruction at offset 3 unterminated"},
        ParseCase{"DoctypeUnterminated", u"<r><!DOCTYPE", false, u"Doctype at offset 3 unterminated"},
        ParseCase{"DeclarationUnterminated", u"<r><!ELEMENT x", false, u"Doctype at offset 3 unterminated"},
        ParseCase{"BangUnterminated", u"<r><!", false, u"tag at offset 3 unterminated"},
        ParseCase{"LessThanAtEnd", u"<r><", false, u"tag at offset 3 unterminated"},
        ParseCase{"IncorrectBang", u"<r><!x></r>", false, u"Incorrect ! tag at offset 3"},
        ParseCase{"IncorrectComment", u"<r><!-x></r>", false, u"Incorrect comment tag at offset 3"},
        ParseCase{"IncorrectBracket", u"<r><![x></r>", false, u"Incorrect tag at offset 3"},
        ParseCase{"UnterminatedReplacesIncorrect", u"<r><1", false, u"tag at offset 3 unterminated"},
        ParseCase{"FirstErrorWins", u"<r></x></y></r>", false, u"No start tag for end tag 'x' at offset 3"},
        ParseCase{"NotEnded", u"<r>text", false, u"Element 'r' at offset 0 not ended"},
        ParseCase{"SiblingReplacesError", u"<a></b></a><c/>", false, u"Root element has sibling"},
        ParseCase{"NotEndedRecoveryMovesOut", u"<r><a><b>", false, u"Root element has sibling"},
        ParseCase{"TextOnly", u"just text", false, u"No root element"}),
    [](const ::testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// The tokenizer on its own.

struct ScanCase {
    std::u16string text;
    int32_t offset;
    // The kind is the value ScanNode returns; the length counts units from the offset.
    int32_t kind, length;
    uint32_t flags;
    std::u16string name;  // expected token name (error text for a malformed node); "*" = not checked
};

TEST(XmlScan, Table) {
    // Some rows show choices that are easy to break. Text ends after a '>', so "a>b" gives two
    // tokens of 2 and 1 units. Blanks count as whitespace only if nothing but blanks precedes the
    // next '<'. A '/' directly after an unquoted value belongs to the value, so that tag is not an
    // empty element.
    const ScanCase rows[] = {
        {u"a>b", 0, XTOK_TEXT, 2, 0, u"*"},
        {u"a>b", 2, XTOK_TEXT, 1, 0, u"*"},
        {u">ab<", 0, XTOK_TEXT, 3, 0, u"*"},
        {u"  \r\n<", 0, XTOK_WHITESPACE, 4, 0, u"*"},
        {u"  x <", 0, XTOK_TEXT, 4, 0, u"*"},
        {u"  ", 0, XTOK_WHITESPACE, 2, 0, u"*"},
        {u"<<a>", 0, XTOK_MALFORMED, 4, 0, u"Incorrect tag name character at offset 0"},
        {u"<>ab<c/>", 0, XTOK_MALFORMED, 4, 0, u"Incorrect tag name character at offset 0"},
        {u"<>ab<c/>", 4, XTOK_START_TAG, 4, XTOK_EMPTY_ELEMENT, u"c"},
        {u"<a b='/'>", 0, XTOK_START_TAG, 9, 0, u"a"},
        {u"<a b='x'/>", 0, XTOK_START_TAG, 10, XTOK_EMPTY_ELEMENT, u"a"},
        {u"<a b=x/>", 0, XTOK_START_TAG, 8, 0, u"a"},
        {u"<a />", 0, XTOK_START_TAG, 5, XTOK_EMPTY_ELEMENT, u"a"},
        {u"<a<b>", 0, XTOK_START_TAG, 5, 0, u"a<b"},
        {u"<a=b>", 0, XTOK_START_TAG, 5, 0, u"a=b"},
        {u"<?>", 0, XTOK_MALFORMED, 3, 0, u"Processing instruction at offset 0 unterminated"},
        {u"x<?>", 1, XTOK_PI, 3, 0, u"*"},
        {u"<?a?>", 0, XTOK_PI, 5, 0, u"a?"},
        {u"<?a b='?>'?>", 0, XTOK_PI, 9, 0, u"*"},
        {u"<!-->", 0, XTOK_COMMENT, 5, 0, u"*"},
        {u"<!-- a > b -->", 0, XTOK_COMMENT, 14, 0, u"*"},
        {u"<![C]]>", 0, XTOK_CDATA, 7, 0, u"*"},
        {u"<![CDATA[a]]>", 0, XTOK_CDATA, 13, 0, u"*"},
        {u"<!ENTITY x 'a>b'>", 0, XTOK_DECLARATION, 17, 0, u"*"},
        {u"<!D>", 0, XTOK_DECLARATION, 4, 0, u"*"},
        {u"<!DOCTYPE r [<!-- > -->]>", 0, XTOK_DECLARATION, 25, 0, u"*"},
        {u"</a >", 0, XTOK_END_TAG, 5, 0, u"*"},
        {u"</>", 0, XTOK_END_TAG, 3, 0, u"*"},
        {u"", 0, XTOK_END_OF_TEXT, 0, 0, u"*"},
    };
    for (const ScanCase& r : rows) {
        XmlScanState s(r.text.c_str(), 0);
        // The offset is part of the case: "<?>" is malformed at offset 0 but a processing
        // instruction at offset 1.
        s.position = r.offset;
        XmlToken t;
        const int32_t kind = CXmlDoc::ScanNode(s, t);
        EXPECT_EQ(kind, r.kind) << Show(r.text) << " @" << r.offset;
        // At the end of the text only the return value tells so; the kind in the token stays 0. A
        // loop over tokens must test the return value.
        EXPECT_EQ(t.kind, r.kind == XTOK_END_OF_TEXT ? 0 : r.kind) << Show(r.text);
        EXPECT_EQ(t.offset, r.offset) << Show(r.text);
        EXPECT_EQ(t.length, r.length) << Show(r.text);
        EXPECT_EQ(t.flags, r.flags) << Show(r.text);
        // The scanner stops exactly behind the token, malformed ones included, so repeated calls
        // cover the text without gaps. In "<>ab<c/>" the malformed token takes 4 units and the
        // next call finds c at 4.
        EXPECT_EQ(s.position, r.offset + r.length) << Show(r.text);
        if (r.name != u"*") {
            EXPECT_EQ(Utf8(t.name), Utf8(r.name)) << Show(r.text);
        }
    }
}

TEST(XmlScan, EndTagNameSpan) {
    const std::u16string t = u"</abc >";
    XmlScanState s(t.c_str(), 0);
    XmlToken tok;
    ASSERT_EQ(CXmlDoc::ScanNode(s, tok), XTOK_END_TAG);
    // The span is inclusive: the letters of abc stand at 2, 3 and 4, and nameEnd is the index of
    // the last one, so the name has nameEnd - nameStart + 1 units. The blank before '>' is left
    // out.
    EXPECT_EQ(s.nameStart, 2);
    EXPECT_EQ(s.nameEnd, 4);
}

// ---------------------------------------------------------------------------------------------
// Sizes that packed 32-bit fields could not hold: stored wide, never wrapped.

TEST(XmlParseLimits, DeepNestingBeyond65535) {
    // More levels than 16 bits can count, so a narrow depth field would wrap to a small number.
    const int depth = 70000;
    std::u16string t;
    // Each level takes 3 units for the start tag and 4 for the end tag.
    t.reserve(static_cast<size_t>(depth) * 7);
    for (int i = 0; i < depth; ++i) t += u"<a>";
    for (int i = 0; i < depth; ++i) t += u"</a>";
    CXmlDoc doc;
    EXPECT_TRUE(doc.SetText(t));
    // With one element per level, record i has depth i - 1 and parent i - 1; the root has depth 0
    // and the document as its parent.
    EXPECT_EQ(doc.PosAt(depth).depth, depth - 1);
    EXPECT_EQ(doc.PosAt(depth).parent, depth - 1);
    EXPECT_TRUE(LinksHold(doc));
    // Building at that depth: walk down to the innermost element and give it a child.
    for (int i = 0; i < depth; ++i) {
        // NextNode selects the single child and EnterElement makes it the parent for the next
        // round. After 70,000 rounds the innermost element is the parent.
        ASSERT_EQ(doc.NextNode(XNODE_ELEMENT), XNODE_ELEMENT);
        ASSERT_TRUE(doc.EnterElement());
    }
    ASSERT_TRUE(doc.InsertElement(u"b", u"x", 0));
    // The new child is one level below the innermost element, whose depth is 69,999.
    EXPECT_EQ(doc.PosAt(doc.GetCurrentPos()).depth, depth);
    EXPECT_TRUE(TreeEqualsFreshParse(doc));
}

TEST(XmlParseLimits, LongTags) {
    const std::u16string name(2000, u'n');                              // end tag over 1023
    const std::u16string value(4200000, u'v');                          // start tag over 4,194,303
    const std::u16string t = u"<" + name + u" a=\"" + value + u"\">x</" + name + u">";
    CXmlDoc doc;
    EXPECT_TRUE(doc.SetText(t));
    const XmlElementPos& r = doc.PosAt(1);
    // Seven units surround name and value: '<', the four of ' a="' and the two of '">'. That gives
    // 2,000 + 4,200,000 + 7 = 4,202,007.
    EXPECT_EQ(r.startTagLength, static_cast<int32_t>(name.size() + value.size() + 7));
    EXPECT_EQ(r.endTagLength, static_cast<int32_t>(name.size() + 3));
    EXPECT_EQ(r.length, static_cast<int32_t>(t.size()));
    doc.NextNode(XNODE_ELEMENT);
    EXPECT_EQ(doc.GetAttributeAt(1, u"a").size(), value.size());
    // Built: a long name and a long attribute.
    CXmlDoc built;
    ASSERT_TRUE(built.InsertElement(name, u"x"));
    ASSERT_TRUE(built.SetAttribute(built.GetCurrentPos(), u"a", value));
    EXPECT_TRUE(TreeEqualsFreshParse(built));
    // The child goes behind a start tag of more than four million units, so its offset is right
    // only if that length was stored in full.
    ASSERT_TRUE(built.InsertElement(u"b", nullptr, XINS_CHILD));
    EXPECT_TRUE(TreeEqualsFreshParse(built));
}

TEST(XmlParseLimits, StorageSizedFromTextLength) {
    CXmlDoc doc;
    std::u16string t(64 * 100, u' ');
    t += u"<a/>";
    doc.SetText(t);
    // One record is set aside per 64 units of text, rounded down, plus 8. The text has 6,404
    // units, which gives 100 + 8 = 108, however few elements it holds.
    EXPECT_EQ(doc.GetCapacity(), static_cast<int32_t>(t.size() / 64 + 8));
}

TEST(XmlParse, ManyRecoveriesStayLinear) {
    // 200,000 unclosed tags: the recovery flattens them in one pass at the end of the text.
    std::u16string t;
    // No a is ever closed, so the nesting grows by one with each round, and moving the open
    // subtrees again for each unclosed tag would make the test run far too long.
    for (int i = 0; i < 200000; ++i) t += u"<a><b/>";
    CXmlDoc doc;
    EXPECT_FALSE(doc.SetText(t));
    EXPECT_EQ(doc.GetMessageText(), u"Root element has sibling");
    EXPECT_TRUE(LinksHold(doc));
    int count = 0;
    for (int32_t k = doc.PosAt(0).firstChild; k; k = doc.PosAt(k).nextSibling) ++count;
    // Every a and every b must end up at top level, 200,000 of each. A lost link would shorten the
    // count.
    EXPECT_EQ(count, 400000);
}
