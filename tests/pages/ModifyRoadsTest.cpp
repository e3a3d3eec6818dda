// Every road of a modify request through the real sheet, entries made with clicks and keys:
// from the request-type page to the request-file page and back, with the return-page cell
// after each step, and changing the operation or the kind of request on the way.
#include <gtest/gtest.h>

#include "ModifyTestSupport.h"

using namespace modify_test;

namespace {

struct At {
    int page;  // active page after the step
    int cell;  // return-page cell after the step
};

struct ModifyRoad {
    const char* name;
    int radio;           // operation radio
    const char* action;  // the action word it records
    std::vector<At> forward;  // after each Next from the request-type page on
    std::vector<At> back;     // after each Back from the request-file page on
};
void PrintTo(const ModifyRoad& r, std::ostream* os) { *os << r.name; }

class ModifyRoadFixture {
protected:
    ModifyRoadFixture() { sheet.start(); }
    int cell() const { return sheet.m_pageRequestType.m_nReturnPage; }

    // Makes the entries that let Next through, the first time the page is reached.
    void fill(int page)
    {
        if (page == kPageValidity) clickControl(sheet.m_pageValidity, 1030);
        if (page == kPageSubscriptions) {
            clickControl(sheet.m_pageSubscriptions, 1025);
            typeInto(sheet.m_pageSubscriptions, 1027, QString::fromLatin1(kNumber));
        }
    }

    void expectAt(At at, const std::string& where)
    {
        EXPECT_EQ(sheet.activeIndex(), at.page) << where;
        EXPECT_EQ(cell(), at.cell) << where;
    }

    // Next (which must be enabled) and the step's result.
    void next(At at, const std::string& where)
    {
        ASSERT_TRUE(nextEnabled(sheet)) << where << " on page " << sheet.activeIndex();
        clickNext(sheet);
        expectAt(at, where);
    }
    void back(At at, const std::string& where)
    {
        clickBack(sheet);
        expectAt(at, where);
    }

    SettingsSandbox settings;
    MessageBoxRecorder boxes;
    LumarqSheet sheet;
};

class ModifyRoads : public ModifyRoadFixture, public ::testing::TestWithParam<ModifyRoad> {};

// Twice over: the second time every page shows the first pass's entries and lets Next through.
TEST_P(ModifyRoads, ForwardToTheRequestFileAndBackTwice)
{
    const ModifyRoad& road = GetParam();
    clickNext(sheet);
    clickControl(sheet.m_pageRequestType, 1000);
    for (int pass = 0; pass < 2; ++pass) {
        const std::string p = "pass " + std::to_string(pass) + ", ";
        ASSERT_EQ(sheet.activeIndex(), kPageRequestType);
        for (size_t i = 0; i < road.forward.size(); ++i) {
            if (pass == 0 && sheet.activeIndex() == kPageOperation) {
                EXPECT_FALSE(nextEnabled(sheet));
                clickControl(sheet.m_pageOperation, road.radio);
            }
            next(road.forward[i], p + "Next " + std::to_string(i));
            if (pass == 0) fill(sheet.activeIndex());
        }
        EXPECT_EQ(sheet.m_pageOperation.m_strAction, QString::fromLatin1(road.action));
        EXPECT_TRUE(isChecked(sheet.m_pageOperation, road.radio));
        for (size_t i = 0; i < road.back.size(); ++i) back(road.back[i], p + "Back " + std::to_string(i));
    }
}

const std::vector<At> kViaValidity = {{6, 6}, {8, 6}, {7, 8}, {10, 7}};
const std::vector<At> kBackViaValidity = {{7, 7}, {8, 8}, {6, 6}, {1, 6}};
const std::vector<At> kViaLicenseSize = {{6, 6}, {9, 6}, {7, 9}, {10, 7}};
const std::vector<At> kBackViaLicenseSize = {{7, 7}, {9, 9}, {6, 6}, {1, 6}};
const std::vector<At> kDirect = {{6, 6}, {7, 6}, {10, 7}};
const std::vector<At> kBackDirect = {{7, 7}, {6, 6}, {1, 6}};

INSTANTIATE_TEST_SUITE_P(
    Actions, ModifyRoads,
    ::testing::Values(ModifyRoad{"ChangeValidity", 1010, "CHGEXP", kViaValidity, kBackViaValidity},
                      ModifyRoad{"Restore", 1009, "RESTORE", kViaValidity, kBackViaValidity},
                      ModifyRoad{"ChangeLicenseSize", 1013, "SETLICSZ", kViaLicenseSize, kBackViaLicenseSize},
                      ModifyRoad{"Expire", 1005, "EXPIRE", kDirect, kBackDirect},
                      ModifyRoad{"Cancel", 1006, "CANCEL", kDirect, kBackDirect},
                      ModifyRoad{"Suspend", 1007, "SUSPEND", kDirect, kBackDirect},
                      ModifyRoad{"Terminate", 1008, "TERMINATE", kDirect, kBackDirect},
                      ModifyRoad{"Reset", 1011, "RESETKEY", kDirect, kBackDirect},
                      ModifyRoad{"Reactivate", 1012, "REACTIVATE", kDirect, kBackDirect}),
    [](const ::testing::TestParamInfo<ModifyRoad>& i) { return std::string(i.param.name); });

class ModifyDetours : public ModifyRoadFixture, public ::testing::Test {
protected:
    void toOperation()
    {
        clickNext(sheet);
        clickControl(sheet.m_pageRequestType, 1000);
        next({6, 6}, "to the operation page");
    }
};

// After a retreat from page 7 over 8 to 6, another operation leads to 7 directly and Back from
// 7 goes to 6, not 8, whether or not page 7's Next ran in between.
TEST_F(ModifyDetours, FromValidityToADirectOperation)
{
    toOperation();
    clickControl(sheet.m_pageOperation, 1010);
    next({8, 6}, "CHGEXP");
    fill(kPageValidity);
    next({7, 8}, "validity");
    fill(kPageSubscriptions);
    next({10, 7}, "subscriptions");
    back({7, 7}, "back to subscriptions");
    back({8, 8}, "back to validity");
    back({6, 6}, "back to operation");

    clickControl(sheet.m_pageOperation, 1006);
    next({7, 6}, "CANCEL");
    back({6, 6}, "back without page 7's Next");
    next({7, 6}, "CANCEL again");
    next({10, 7}, "subscriptions again");
    back({7, 7}, "back to subscriptions");
    back({6, 6}, "back after page 7's Next");
}

TEST_F(ModifyDetours, BetweenValidityAndLicenseSize)
{
    toOperation();
    clickControl(sheet.m_pageOperation, 1009);
    next({8, 6}, "RESTORE");
    fill(kPageValidity);
    next({7, 8}, "validity");
    fill(kPageSubscriptions);
    back({8, 8}, "back to validity");
    back({6, 6}, "back to operation");

    clickControl(sheet.m_pageOperation, 1013);
    EXPECT_EQ(sheet.m_pageOperation.m_strAction, QStringLiteral("SETLICSZ"));
    next({9, 6}, "SETLICSZ");
    next({7, 9}, "license size");
    next({10, 7}, "subscriptions");
    back({7, 7}, "back to subscriptions");
    back({9, 9}, "back to license size");
    back({6, 6}, "back to operation");

    clickControl(sheet.m_pageOperation, 1010);
    next({8, 6}, "CHGEXP");
    EXPECT_TRUE(isChecked(sheet.m_pageValidity, 1030)) << "validity entries kept";
    next({7, 8}, "validity");
    back({8, 8}, "back to validity");
}

// Another kind of request in between leaves the chosen operation as it was.
TEST_F(ModifyDetours, AnotherKindInBetweenKeepsTheOperation)
{
    toOperation();
    clickControl(sheet.m_pageOperation, 1005);
    back({1, 6}, "back to request type");
    clickControl(sheet.m_pageRequestType, 1001);
    next({3, 3}, "order page");
    back({1, 3}, "back from order");
    clickControl(sheet.m_pageRequestType, 1000);
    next({6, 6}, "operation again");
    EXPECT_TRUE(nextEnabled(sheet));
    EXPECT_TRUE(isChecked(sheet.m_pageOperation, 1005));
    EXPECT_EQ(sheet.m_pageOperation.m_strAction, QStringLiteral("EXPIRE"));
    next({7, 6}, "EXPIRE");
}

}  // namespace
