// The roads through the wizard: forward from the welcome page to the finish page and back,
// with the return-page cell after every step. The pages' own Next rules are tested with their
// controls elsewhere; here every page lets Next through so that only the routing is checked.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "SheetTestSupport.h"
#include "app/Routing.h"

namespace {

struct Step {
    int page;  // active page after the step
    int cell;  // return-page cell after the step (what the page just left put there)
};

struct Road {
    const char* name;
    int radio;             // request-type radio
    const char* action;    // operation page's action word, or nullptr
    const char* query;     // query page's query name, or nullptr
    std::vector<Step> forward;  // after each Next from page 1 on
    std::vector<int> back;      // pages after each Back from the finish page
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

class RoutingTest : public ::testing::TestWithParam<Road> {
protected:
    SettingsSandbox settings;
    MessageBoxRecorder boxes;
};

// Lets Next through whatever the page's own rule says, as a page whose entries are complete.
void pressNextAnyway(LumarqSheet& s)
{
    s.setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    clickNext(s);
}

void setRouteMembers(LumarqSheet& s, const Road& r)
{
    if (r.action) s.m_pageOperation.m_strAction = QString::fromLatin1(r.action);
    if (r.query) s.m_pageQuery.m_strQueryType = QString::fromLatin1(r.query);
}

TEST_P(RoutingTest, NextAndBackFollowTheRoad)
{
    const Road& road = GetParam();
    LumarqSheet sheet;
    sheet.start();
    ASSERT_EQ(sheet.activeIndex(), 0);
    clickNext(sheet);
    ASSERT_EQ(sheet.activeIndex(), 1);
    clickControl(sheet.m_pageRequestType, road.radio);

    for (size_t i = 0; i < road.forward.size(); ++i) {
        setRouteMembers(sheet, road);
        pressNextAnyway(sheet);
        EXPECT_EQ(sheet.activeIndex(), road.forward[i].page) << "Next step " << i;
        EXPECT_EQ(sheet.m_pageRequestType.m_nReturnPage, road.forward[i].cell) << "cell after Next step " << i;
    }
    ASSERT_EQ(sheet.activeIndex(), kPageFinish);
    EXPECT_FALSE(sheet.cancelButton()->isEnabled());

    for (size_t i = 0; i < road.back.size(); ++i) {
        clickBack(sheet);
        EXPECT_EQ(sheet.activeIndex(), road.back[i]) << "Back step " << i;
        if (i == 0) {
            EXPECT_TRUE(sheet.cancelButton()->isEnabled());
        }
    }
    EXPECT_EQ(sheet.activeIndex(), 0);
    EXPECT_FALSE(sheet.backButton()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Roads, RoutingTest,
    ::testing::Values(
        Road{"ModifyChgexp", 1000, "CHGEXP", nullptr, {{6, 6}, {8, 6}, {7, 8}, {10, 7}, {11, 10}}, {10, 7, 8, 6, 1, 0}},
        Road{"ModifyRestore", 1000, "RESTORE", nullptr, {{6, 6}, {8, 6}, {7, 8}, {10, 7}, {11, 10}}, {10, 7, 8, 6, 1, 0}},
        Road{"ModifySetLicSz", 1000, "SETLICSZ", nullptr, {{6, 6}, {9, 6}, {7, 9}, {10, 7}, {11, 10}}, {10, 7, 9, 6, 1, 0}},
        Road{"ModifyCancel", 1000, "CANCEL", nullptr, {{6, 6}, {7, 6}, {10, 7}, {11, 10}}, {10, 7, 6, 1, 0}},
        Road{"Order", 1001, nullptr, nullptr, {{3, 3}, {10, 3}, {11, 10}}, {10, 3, 1, 0}},
        Road{"QuerySummary", 1002, nullptr, "SubscriptionSummaryQuery", {{2, 2}, {7, 2}, {10, 7}, {11, 10}}, {10, 7, 2, 1, 0}},
        Road{"QueryKeytag", 1002, nullptr, "KeytagSummaryQuery", {{2, 2}, {10, 2}, {11, 10}}, {10, 2, 1, 0}},
        Road{"QueryInUse", 1002, nullptr, "SubscriptionsInUseQuery", {{2, 2}, {10, 2}, {11, 10}}, {10, 2, 1, 0}},
        Road{"QueryLastUsed", 1002, nullptr, "SubscriptionsLastUsedQuery", {{2, 2}, {10, 2}, {11, 10}}, {10, 2, 1, 0}},
        Road{"Tag", 1003, nullptr, nullptr, {{5, 5}, {7, 5}, {10, 7}, {11, 10}}, {10, 7, 5, 1, 0}},
        Road{"Segment", 1004, nullptr, nullptr, {{4, 4}, {7, 4}, {10, 7}, {11, 10}}, {10, 7, 4, 1, 0}}),
    [](const ::testing::TestParamInfo<Road>& i) { return std::string(i.param.name); });

class RoutingDetours : public RoutingTest {};

// Walking back from page 7 to 8 and 6 restores the cell; a different action then leads to 7
// directly and Back from 7 goes to 6, not 8.
TEST_F(RoutingDetours, ChangingTheOperationOnTheWay)
{
    LumarqSheet sheet;
    sheet.start();
    clickNext(sheet);
    clickControl(sheet.m_pageRequestType, 1000);
    pressNextAnyway(sheet);                       // 6
    sheet.m_pageOperation.m_strAction = QStringLiteral("CHGEXP");
    pressNextAnyway(sheet);                       // 8
    pressNextAnyway(sheet);                       // 7
    ASSERT_EQ(sheet.activeIndex(), 7);
    clickBack(sheet);
    EXPECT_EQ(sheet.activeIndex(), 8);
    EXPECT_EQ(sheet.m_pageRequestType.m_nReturnPage, 8);
    clickBack(sheet);
    EXPECT_EQ(sheet.activeIndex(), 6);
    EXPECT_EQ(sheet.m_pageRequestType.m_nReturnPage, 6);

    sheet.m_pageOperation.m_strAction = QStringLiteral("CANCEL");
    pressNextAnyway(sheet);
    EXPECT_EQ(sheet.activeIndex(), 7);
    EXPECT_EQ(sheet.m_pageRequestType.m_nReturnPage, 6);
    clickBack(sheet);
    EXPECT_EQ(sheet.activeIndex(), 6);
    EXPECT_EQ(sheet.m_pageRequestType.m_nReturnPage, 6);
}

// Back from the request-file page before its Next ever ran goes to the page the cell names.
TEST_F(RoutingDetours, BackFromRequestFileBeforeItsNext)
{
    LumarqSheet sheet;
    sheet.start();
    clickNext(sheet);
    clickControl(sheet.m_pageRequestType, 1001);
    pressNextAnyway(sheet);  // 3
    pressNextAnyway(sheet);  // 10, cell 3
    ASSERT_EQ(sheet.activeIndex(), 10);
    clickBack(sheet);
    EXPECT_EQ(sheet.activeIndex(), 3);
    EXPECT_EQ(sheet.m_pageRequestType.m_nReturnPage, 3);
}

TEST_F(RoutingDetours, RequestTypePageOffersNextOnlyOnceAKindIsChosen)
{
    LumarqSheet sheet;
    sheet.start();
    EXPECT_FALSE(sheet.backButton()->isEnabled());
    EXPECT_TRUE(sheet.nextButton()->isEnabled());
    clickNext(sheet);
    EXPECT_TRUE(sheet.backButton()->isEnabled());
    EXPECT_FALSE(sheet.nextButton()->isEnabled());
    clickBack(sheet);
    clickNext(sheet);
    EXPECT_FALSE(sheet.nextButton()->isEnabled());
    for (int id : {1000, 1001, 1002, 1003, 1004})
        EXPECT_FALSE(sheet.m_pageRequestType.get<QRadioButton>(id)->isChecked());

    clickControl(sheet.m_pageRequestType, 1002);
    EXPECT_EQ(sheet.m_pageRequestType.m_nRequestType, 3);
    clickControl(sheet.m_pageRequestType, 1004);
    EXPECT_EQ(sheet.m_pageRequestType.m_nRequestType, 5);
    EXPECT_EQ(sheet.m_pageRequestType.m_nReturnPage, 4);
    EXPECT_TRUE(sheet.nextButton()->isEnabled());
    clickNext(sheet);
    EXPECT_EQ(sheet.activeIndex(), 4);
    clickBack(sheet);
    EXPECT_EQ(sheet.activeIndex(), 1);
    EXPECT_TRUE(sheet.nextButton()->isEnabled());
    EXPECT_TRUE(sheet.m_pageRequestType.get<QRadioButton>(1004)->isChecked());
}

// The keyboard reaches the same handlers as the mouse.
TEST_F(RoutingDetours, RadioChosenByKeyboardSetsTheKind)
{
    LumarqSheet sheet;
    sheet.start();
    clickNext(sheet);
    auto* r = sheet.m_pageRequestType.get<QRadioButton>(1003);
    r->setFocus();
    QTest::keyClick(r, Qt::Key_Space);
    EXPECT_EQ(sheet.m_pageRequestType.m_nRequestType, 4);
    EXPECT_EQ(sheet.m_pageRequestType.m_nReturnPage, 5);
}

}  // namespace
