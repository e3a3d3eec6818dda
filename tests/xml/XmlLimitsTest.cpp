// What the 32-bit offsets cannot hold is refused with a clear failure and nothing changed. The
// real limit is 2^31 - 65 units (4 GiB of text); the tests lower it to exercise the refusal.
#include "tests/common/XmlLimitGuard.h"
#include "tests/xml/XmlTestUtil.h"

#include <gtest/gtest.h>

using namespace xmltest;

namespace {

using LimitGuard = testing_support::XmlLimitGuard;

}  // namespace

TEST(XmlLimits, RealLimitFitsSignedOffsets) {
    EXPECT_GT(CXmlDoc::MaxTextLength(), 2000000000);
    EXPECT_LT(CXmlDoc::MaxTextLength(), INT32_MAX);
}

TEST(XmlLimits, SetTextTooLong) {
    CXmlDoc doc;
    doc.SetText(u"<a/>");
    LimitGuard g(100);
    EXPECT_FALSE(doc.SetText(std::u16string(101, u' ')));
    EXPECT_EQ(doc.GetText(), u"<a/>");  // the document stays as it was
    EXPECT_EQ(doc.GetNextFreePos(), 2);
    EXPECT_EQ(Utf8(doc.GetMessageText()), "Text too long: 101 units, at most 100");
    EXPECT_TRUE(doc.SetText(u"<b/>"));
}

TEST(XmlLimits, BuildingBeyondTheLimitIsRefused) {
    LimitGuard g(200);
    CXmlDoc doc;
    ASSERT_TRUE(doc.InsertElement(u"r"));
    ASSERT_TRUE(doc.EnterElement());
    int inserted = 0;
    for (;;) {
        const std::u16string before = doc.GetText();
        const int32_t next = doc.GetNextFreePos();
        if (!doc.InsertElement(u"child", u"value")) {
            EXPECT_EQ(doc.GetText(), before);
            EXPECT_EQ(doc.GetNextFreePos(), next);
            break;
        }
        ++inserted;
        ASSERT_LE(doc.GetText().size(), 200u);
    }
    EXPECT_GT(inserted, 5);
    EXPECT_TRUE(TreeEqualsFreshParse(doc));
    const std::u16string before = doc.GetText();
    EXPECT_FALSE(doc.InsertNode(XNODE_COMMENT, std::u16string(50, u'c')));
    EXPECT_FALSE(doc.SetAttribute(doc.GetCurrentPos(), u"a", std::u16string(200, u'v')));
    EXPECT_EQ(doc.GetText(), before);
    EXPECT_TRUE(TreeEqualsFreshParse(doc));
}
