// document model and position storage.
#include "tests/xml/XmlTestUtil.h"

#include <gtest/gtest.h>

using namespace xmltest;

// Checks the storage under the document: position records held in segments of 65536, the table of
// segments, the chain of released records, the sibling links, the text buffer, and what a copy or
// a move takes along. Record 0 spans the whole text, and elements start at record 1. Most tests
// use TestDoc, whose opened calls set up a state near a limit without building a huge document.
// Where whole trees matter, they are compared through Shape or TreeEqualsFreshParse.
TEST(XmlStorage, NewDocument) {
    TestDoc doc;
    EXPECT_EQ(doc.GetText(), u"");
    EXPECT_EQ(doc.GetMessageText(), u"Empty document");
    EXPECT_EQ(doc.GetCapacity(), 8);
    EXPECT_EQ(doc.GetNextFreePos(), 1);
    EXPECT_EQ(doc.GetSegmentSlots(), 4);
    EXPECT_EQ(doc.GetFlags(), 0u);
    EXPECT_FALSE(doc.HasSavedPositions());
    EXPECT_EQ(doc.GetParentPos(), 0);
    EXPECT_EQ(doc.GetCurrentPos(), 0);
    EXPECT_EQ(doc.GetCurType(), 0);
    const XmlElementPos& r0 = doc.PosAt(0);
    EXPECT_EQ(r0.start, 0);
    EXPECT_EQ(r0.length, 0);
    EXPECT_EQ(r0.flags, 0u);
    EXPECT_EQ(r0.firstChild, 0);
}

// Capacity grows by half, rounded down, when the next record no longer fits: 27 gives 27 + 13 =
// 40. The 89 allocations take records 1 to 89, and the last just fits into 90.
TEST(XmlStorage, GrowthByHalf) {
    TestDoc doc;
    std::vector<int32_t> seen;
    for (int i = 1; i < 90; ++i) {
        doc.AllocPosition();
        if (seen.empty() || seen.back() != doc.GetCapacity()) seen.push_back(doc.GetCapacity());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{8, 12, 18, 27, 40, 60, 90}));
}

TEST(XmlStorage, GrowthKeepsFullSegment) {
    TestDoc doc;
    doc.GrowPositions(65536);
    ASSERT_EQ(doc.GetCapacity(), 65536);
    doc.R(65535).start = 4242;
    // The address is kept to prove that growth adds segment 1 beside segment 0 instead of copying
    // it: 65536 + 32768 = 98304.
    XmlElementPos* seg0 = doc.Segments()[0];
    doc.SetNextFree(65536);
    EXPECT_EQ(doc.AllocPosition(), 65536);
    EXPECT_EQ(doc.GetCapacity(), 98304);
    EXPECT_EQ(doc.Segments()[0], seg0);  // a full segment never moves
    EXPECT_EQ(doc.PosAt(65535).start, 4242);
    doc.R(98303).start = 1;  // segment 1 holds 32768 records
}

TEST(XmlStorage, GrowthFillsPartialSegment) {
    TestDoc doc;
    doc.GrowPositions(60000);
    ASSERT_EQ(doc.GetCapacity(), 60000);
    doc.R(59999).start = 77;
    doc.SetNextFree(60000);
    // An argument of 0 leaves the size to the growth rule: 60000 + 30000 = 90000, of which 65536
    // go into segment 0 and 24464 into segment 1.
    doc.GrowPositions(0);
    EXPECT_EQ(doc.GetCapacity(), 90000);
    EXPECT_EQ(doc.PosAt(59999).start, 77);  // copied into the full segment 0
    doc.R(65535).start = 1;
    doc.R(89999).start = 2;  // segment 1 holds 24464
}

// The result is true although fewer records exist than were asked for: segment 0 is filled up and
// segment 1 added, 2 * 65536 = 131072. A caller needing more has to call again.
TEST(XmlStorage, GrowthAddsAtMostOneSegment) {
    TestDoc doc;
    EXPECT_TRUE(doc.GrowPositions(200000));
    EXPECT_EQ(doc.GetCapacity(), 131072);
    doc.R(131071).start = 5;
}

TEST(XmlStorage, SegmentTableGrowth) {
    TestDoc doc;
    EXPECT_EQ(doc.GetSegmentSlots(), 4);
    std::vector<int32_t> slots;
    for (int i = 0; i < 13; ++i) {
        // Asks for more than one call can add, so a call brings exactly one new segment. The
        // table's 4 slots last until segment 4 needs a fifth, its 12 until segment 12.
        doc.GrowPositions(20 * 65536);
        slots.push_back(doc.GetSegmentSlots());
    }
    // After call i the segments 0..i+1 are in use.
    EXPECT_EQ(slots[0], 4);   // segments 0, 1
    EXPECT_EQ(slots[1], 4);   // segment 2
    EXPECT_EQ(slots[2], 4);   // segment 3
    EXPECT_EQ(slots[3], 12);  // segment 4 first needed
    EXPECT_EQ(slots[10], 12); // segment 11
    EXPECT_EQ(slots[11], 28); // segment 12 first needed
    EXPECT_EQ(doc.GetCapacity(), 14 * 65536);
}

TEST(XmlStorage, AllocTakesReleasedFirst) {
    TestDoc doc;
    doc.SetText(u"<a><b/><c/></a>");
    // Released records are chained through nextSibling, so this line and the next make a chain of
    // 2 and then 3. Taking 2 must leave 3 as the head.
    doc.R(2).nextSibling = 3;
    doc.SetFreeListHead(2);
    const int32_t next = doc.GetNextFreePos();
    EXPECT_EQ(doc.AllocPosition(), 2);
    EXPECT_EQ(doc.GetFreeListHead(), 3);
    EXPECT_EQ(doc.GetNextFreePos(), next);
}

TEST(XmlStorage, LinkFirstChildAndSecond) {
    TestDoc doc;
    doc.SetText(u"<p/>");
    const int32_t p = doc.PosAt(0).firstChild;
    const int32_t a = doc.AllocPosition(), b = doc.AllocPosition(), c = doc.AllocPosition();
    for (int32_t r : {a, b, c}) doc.R(r) = XmlElementPos{};
    doc.LinkPosition(p, 0, a);
    // prevSibling of the first child names the last child, so a lone child names itself and the
    // end is found without walking the list. nextSibling does not close the ring but ends in 0.
    EXPECT_EQ(doc.PosAt(a).prevSibling, a);
    EXPECT_EQ(doc.PosAt(a).nextSibling, 0);
    EXPECT_TRUE(doc.PosAt(a).flags & XPOS_FIRST_CHILD);
    EXPECT_EQ(doc.PosAt(a).depth, 1);  // a child of a top-level element
    EXPECT_EQ(doc.PosAt(p).firstChild, a);
    doc.LinkPosition(p, a, b);
    EXPECT_EQ(doc.PosAt(a).prevSibling, b);
    EXPECT_EQ(doc.PosAt(a).nextSibling, b);
    EXPECT_EQ(doc.PosAt(b).prevSibling, a);
    EXPECT_FALSE(doc.PosAt(b).flags & XPOS_FIRST_CHILD);
    // A new first child in front of the old one takes the first-child mark.
    doc.LinkPosition(p, 0, c);
    EXPECT_EQ(doc.PosAt(p).firstChild, c);
    EXPECT_TRUE(doc.PosAt(c).flags & XPOS_FIRST_CHILD);
    EXPECT_FALSE(doc.PosAt(a).flags & XPOS_FIRST_CHILD);
    EXPECT_EQ(doc.PosAt(c).prevSibling, b);  // the last child
    EXPECT_EQ(doc.PosAt(c).nextSibling, a);
    EXPECT_EQ(doc.PosAt(a).prevSibling, c);
}

TEST(XmlStorage, ShiftOnRecordZeroChangesNothing) {
    TestDoc doc;
    doc.SetText(u"<a><b/></a>");
    const auto before = Shape(doc);
    const int32_t len0 = doc.PosAt(0).length;
    doc.ShiftPositions(0, 5, false);
    EXPECT_EQ(Shape(doc), before);
    EXPECT_EQ(doc.PosAt(0).length, len0);
}

TEST(XmlStorage, ShiftMovesFollowersAndStretchesAncestors) {
    TestDoc doc;
    doc.SetText(u"<r><a><x/></a><b><y/></b></r>");
    // Pretend two characters went into a's start tag.
    doc.SpliceText(5, 0, u"  ");
    const int32_t r = 1, a = 2, x = 3, b = 4, y = 5;
    // The test corrects a's own record, and ShiftPositions has to do the rest: x goes from 6 to 8,
    // b from 14 to 16 and y from 17 to 19, while r and record 0 grow from 29 to 31.
    doc.R(a).startTagLength += 2;
    doc.R(a).length += 2;
    doc.ShiftPositions(a, 2, false);
    EXPECT_EQ(doc.PosAt(a).start, 3);
    EXPECT_EQ(doc.PosAt(x).start, 8);
    EXPECT_EQ(doc.PosAt(b).start, 16);
    EXPECT_EQ(doc.PosAt(y).start, 19);
    EXPECT_EQ(doc.PosAt(r).start, 0);
    EXPECT_EQ(doc.PosAt(r).length, 31);
    EXPECT_EQ(doc.PosAt(0).length, 31);
    EXPECT_EQ(static_cast<size_t>(doc.PosAt(0).length), doc.GetText().size());
}

TEST(XmlStorage, SpliceGrowthRule) {
    TestDoc doc;
    std::u16string t;
    // Reserving first and moving the string in keep the room at a known 100; the assertions stop
    // the test if the library rounds it up.
    t.reserve(100);
    t.assign(100, u'x');
    ASSERT_EQ(t.capacity(), 100u);
    doc.SetText(std::move(t));
    ASSERT_EQ(doc.TextRoom(), 100u);
    doc.SpliceText(100, 0, u"y");
    EXPECT_EQ(doc.TextRoom(), 279u);  // 101 + 50 + 128
    EXPECT_TRUE(doc.GetFlags() & XDOC_MODIFIED);
    const size_t room = doc.TextRoom();
    doc.SpliceText(0, 1, u"ab");
    EXPECT_EQ(doc.TextRoom(), room);  // large enough: not re-allocated
    EXPECT_EQ(doc.GetText().substr(0, 3), u"abx");
}

TEST(XmlStorage, CopySizesItsStorage) {
    TestDoc src;
    src.SetText(u"<a><b/></a>");
    ASSERT_EQ(src.GetNextFreePos(), 3);
    TestDoc copy;
    // Gives the target two segments first, so the check for 8 shows that the copy does not keep
    // the larger storage.
    copy.GrowPositions(200000);
    copy.CopyFrom(src);
    EXPECT_EQ(copy.GetCapacity(), 8);
    EXPECT_EQ(copy.GetSegmentSlots(), 1);
    EXPECT_EQ(copy.GetText(), src.GetText());
    EXPECT_EQ(Shape(copy), Shape(src));
    // Deep: changing the copy leaves the source alone.
    copy.NextNode(1);
    copy.InsertElement(u"c");
    EXPECT_EQ(src.GetText(), u"<a><b/></a>");
}

TEST(XmlStorage, CopyLargeDocument) {
    TestDoc src;
    std::u16string t = u"<r>";
    for (int i = 0; i < 70000; ++i) t += u"<e/>";
    t += u"</r>";
    src.SetText(t);
    TestDoc copy;
    copy.CopyFrom(src);
    // 70000 elements, their root and record 0 make 70002 records, and the capacity is exactly
    // that: 65536 in segment 0 and 4466 in segment 1.
    EXPECT_EQ(copy.GetCapacity(), src.GetNextFreePos());
    EXPECT_EQ(copy.GetSegmentSlots(), 2);
    EXPECT_EQ(Shape(copy), Shape(src));
}

TEST(XmlStorage, CopyOntoItselfAndCursor) {
    TestDoc doc;
    doc.SetText(u"<a><b/></a>");
    doc.NextNode(1);
    doc.EnterElement();
    doc.NextNode(1);
    // A copy onto itself must not release the storage it reads from; text and cursor have to come
    // through unchanged.
    doc.CopyFrom(doc);
    EXPECT_EQ(doc.GetText(), u"<a><b/></a>");
    EXPECT_EQ(doc.GetCurrentPos(), 2);
    TestDoc other;
    other.CopyFrom(doc);
    EXPECT_EQ(other.GetParentPos(), 1);
    EXPECT_EQ(other.GetCurrentPos(), 2);
    EXPECT_EQ(other.GetCurType(), 1);
    EXPECT_EQ(other.GetMessageText(), doc.GetMessageText());
}

TEST(XmlStorage, CopySavedPositionTable) {
    TestDoc src;
    SavedPosTable* t = src.MakeSavedTable();
    // A bucket is copied up to an entry marked LAST or the first one not in use. So c behind the
    // LAST mark is dropped, y is lost behind an unused entry, and p, now at the end, receives the
    // LAST mark it lacked.
    t->buckets[0] = {{u"a", 1, SavedPosEntry::IN_USE}, {u"b", 2, SavedPosEntry::IN_USE | SavedPosEntry::LAST}, {u"c", 3, SavedPosEntry::IN_USE}};
    t->buckets[1] = {{u"x", 1, 0}, {u"y", 2, SavedPosEntry::IN_USE}};
    t->buckets[2] = {{u"p", 1, SavedPosEntry::IN_USE}, {u"q", 2, 0}};
    TestDoc copy;
    copy.CopyFrom(src);
    ASSERT_TRUE(copy.HasSavedPositions());
    const SavedPosTable* c = copy.SavedTable();
    ASSERT_EQ(c->buckets[0].size(), 2u);
    EXPECT_EQ(c->buckets[0][1].name, u"b");
    EXPECT_TRUE(c->buckets[0][1].flags & SavedPosEntry::LAST);
    EXPECT_TRUE(c->buckets[1].empty());
    ASSERT_EQ(c->buckets[2].size(), 1u);
    EXPECT_TRUE(c->buckets[2][0].flags & SavedPosEntry::LAST);
    // A parse releases the table.
    copy.SetText(u"<a/>");
    EXPECT_FALSE(copy.HasSavedPositions());
}

TEST(XmlStorage, MoveLeavesAnEmptyDocument) {
    CXmlDoc a;
    a.SetText(u"<a><b/></a>");
    CXmlDoc b(std::move(a));
    EXPECT_EQ(b.GetText(), u"<a><b/></a>");
    EXPECT_EQ(a.GetText(), u"");
    EXPECT_EQ(a.GetCapacity(), 8);
    // The moved-from document must stay usable, with storage of its own for a new element.
    EXPECT_TRUE(a.InsertElement(u"x"));
    CXmlDoc c;
    c = std::move(b);
    EXPECT_EQ(c.GetText(), u"<a><b/></a>");
    EXPECT_TRUE(TreeEqualsFreshParse(c));
}

TEST(XmlStorage, AfterAnyEditRecordZeroSpansTheText) {
    CXmlDoc doc;
    doc.SetText(u"<?xml version=\"1.0\"?>\r\n");
    doc.InsertElement(u"r");
    doc.SetAttribute(doc.GetCurrentPos(), u"a", u"1");
    doc.EnterElement();
    doc.InsertElement(u"x", u"1");
    doc.InsertNode(XNODE_COMMENT, u"c");
    EXPECT_EQ(static_cast<size_t>(doc.PosAt(0).length), doc.GetText().size());
    EXPECT_TRUE(TreeEqualsFreshParse(doc));
}
