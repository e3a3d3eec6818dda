// The roads of the query, order, tagging and segmentation requests walked through the real
// sheet from the welcome page to the request-file page and back, entries made like a user, the
// kind or query changed on the way, the page and the return-page cell checked after every step.
#include <gtest/gtest.h>

#include "KindTestSupport.h"

namespace {
using namespace kind_test;

// Runs scripted walks through the wizard, each a list of steps that one parameterised test plays
// on a single sheet. A step makes its entries on the active page, then clicks Next or Back or
// stays put, and names the page and cell expected afterwards. Entries stay on the sheet from step
// to step, and the roads that visit a page twice depend on that. The small builder functions keep
// the table readable, while KindSheet supplies the fixed clock and a newly built sheet for each
// road.
enum class Move { None, Next, Back };

struct Step {
    std::vector<Act> entries;  // on the active page, before the move
    Move move;
    int page;  // active page afterwards
    int cell;  // return-page cell afterwards
};

struct KindRoad {
    // Doubles as the GoogleTest name suffix, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    std::vector<Step> steps;
};
// GoogleTest finds this by argument lookup when it prints the parameter; without it a failure
// would show the struct as raw bytes.
void PrintTo(const KindRoad& r, std::ostream* os) { *os << r.name; }

// One subscription number, entered on the subscription-selection page's first visit.
const std::vector<Act> kOneSubscription = {click(1025), type(1027, "ABCD-1234-EFGH-5678-IJKL")};

// Page and cell describe the state after the click, the entries the page before it: next(7, 2,
// {click(1014)}) clicks 1014 on the current page, presses Next and expects page 7 with cell 2.
Step next(int page, int cell, std::vector<Act> entries = {}) { return {std::move(entries), Move::Next, page, cell}; }
Step back(int page, int cell) { return {{}, Move::Back, page, cell}; }
// Makes no move, so the page given is the one already active. choose(1002, 1, 2) shows that the
// cell changes on the radio click itself, before Next.
Step choose(int radio, int page, int cell) { return {{click(radio)}, Move::None, page, cell}; }

class KindRoadTest : public ::testing::TestWithParam<KindRoad>, protected KindSheet {};

// Plays the steps in order on one sheet, so a step's result depends on every step before it.
TEST_P(KindRoadTest, NextAndBackFollowTheRoadAndTheCell)
{
    const KindRoad& road = GetParam();
    sheet->start();
    ASSERT_EQ(sheet->activeIndex(), kPageStart);
    for (size_t i = 0; i < road.steps.size(); ++i) {
        const Step& s = road.steps[i];
        performAll(*sheet->activePage(), s.entries);
        if (s.move == Move::Next) {
            // Checked before the click, so that refused entries are reported as such and not as a
            // wrong page later.
            ASSERT_TRUE(nextEnabled(*sheet)) << "Next disabled before step " << i << " on page " << sheet->activeIndex();
            clickNext(*sheet);
        } else if (s.move == Move::Back) {
            ASSERT_TRUE(sheet->backButton()->isEnabled()) << "Back disabled before step " << i;
            clickBack(*sheet);
        }
        // A wrong page ends the road, because the next entries address controls of the expected
        // page by id. A wrong cell is only recorded and the walk goes on.
        ASSERT_EQ(sheet->activeIndex(), s.page) << "page after step " << i;
        EXPECT_EQ(sheet->m_pageRequestType.m_nReturnPage, s.cell) << "cell after step " << i;
    }
}

// On arrival at page 10 the cell holds the page that Back must lead to. In SummaryQuery the radio
// sets it to 2, leaving page 7 by Next sets it to 7, and Back from 7 to 2 restores 2. The other
// queries skip page 7 and keep 2. A second visit to page 7 passes no entries, so its Next is
// enabled only if the number from the first visit was kept.
INSTANTIATE_TEST_SUITE_P(
    Roads, KindRoadTest,
    ::testing::Values(
        KindRoad{"SummaryQuery",
                 {next(1, 0), choose(1002, 1, 2), next(2, 2), next(7, 2, {click(1014)}), next(10, 7, kOneSubscription),
                  back(7, 7), back(2, 2), back(1, 2), back(0, 2)}},
        KindRoad{"KeytagSummaryQuery",
                 {next(1, 0), choose(1002, 1, 2), next(2, 2), next(10, 2, {click(1015)}), back(2, 2), back(1, 2),
                  back(0, 2)}},
        KindRoad{"InUseQuery",
                 {next(1, 0), choose(1002, 1, 2), next(2, 2), next(10, 2, {click(1058), type(1035, "grp")}), back(2, 2),
                  back(1, 2), back(0, 2)}},
        KindRoad{"LastUsedQuery",
                 {next(1, 0), choose(1002, 1, 2), next(2, 2), next(10, 2, {click(1060)}), back(2, 2), back(1, 2),
                  back(0, 2)}},
        KindRoad{"Order",
                 {next(1, 0), choose(1001, 1, 3), next(3, 3), next(10, 3, {click(1030), pick(0)}), back(3, 3),
                  back(1, 3), back(0, 3)}},
        KindRoad{"Tag",
                 {next(1, 0), choose(1003, 1, 5), next(5, 5), next(7, 5, {click(1017)}), next(10, 7, kOneSubscription),
                  back(7, 7), back(5, 5), back(1, 5), back(0, 5)}},
        KindRoad{"Segment",
                 {next(1, 0), choose(1004, 1, 4), next(4, 4), next(7, 4, {click(1021), type(1023, "v")}),
                  next(10, 7, kOneSubscription), back(7, 7), back(4, 4), back(1, 4), back(0, 4)}},
        // Back on the request-type page without a new choice leads to the same kind again.
        KindRoad{"TagAgainWithoutNewChoice",
                 {next(1, 0), choose(1003, 1, 5), next(5, 5), back(1, 5), next(5, 5), next(7, 5, {click(1019), type(1020, "x")}),
                  next(10, 7, kOneSubscription), back(7, 7), back(5, 5), back(1, 5), back(0, 5)}},
        KindRoad{"QueryChangedOnTheWay",
                 {next(1, 0), choose(1002, 1, 2), next(2, 2), next(10, 2, {click(1015)}), back(2, 2),
                  next(7, 2, {click(1014)}), next(10, 7, kOneSubscription), back(7, 7), back(2, 2),
                  next(10, 2, {click(1060)}), back(2, 2), next(7, 2, {click(1014)}), next(10, 7), back(7, 7),
                  back(2, 2), back(1, 2), back(0, 2)}},
        KindRoad{"SummaryQueryThenTag",
                 {next(1, 0), choose(1002, 1, 2), next(2, 2), next(7, 2, {click(1014)}), next(10, 7, kOneSubscription),
                  back(7, 7), back(2, 2), back(1, 2), choose(1003, 1, 5), next(5, 5), next(7, 5, {click(1018)}),
                  next(10, 7), back(7, 7), back(5, 5), back(1, 5), back(0, 5)}},
        KindRoad{"OrderThenSegment",
                 {next(1, 0), choose(1001, 1, 3), next(3, 3), next(10, 3, {click(1031), pick(2)}), back(3, 3),
                  back(1, 3), choose(1004, 1, 4), next(4, 4), next(7, 4, {click(1021), type(1023, "v")}),
                  next(10, 7, kOneSubscription), back(7, 7), back(4, 4), back(1, 4), back(0, 4)}},
        KindRoad{"SegmentThenOrder",
                 {next(1, 0), choose(1004, 1, 4), next(4, 4),
                  next(7, 4, {click(1022), type(1023, "v"), type(1024, "1")}), next(10, 7, kOneSubscription),
                  back(7, 7), back(4, 4), back(1, 4), choose(1001, 1, 3), next(3, 3),
                  next(10, 3, {click(1031), pick(2)}), back(3, 3), back(1, 3), back(0, 3)}}),
    [](const ::testing::TestParamInfo<KindRoad>& i) { return std::string(i.param.name); });

}  // namespace
