/*
 * Checks how TOrderListPages splits a flat run of headers and cards into pages with a fixed number
 * of slots, where each card is found, and which card it picks as a fallback selection. Two helpers
 * build the pages from keys and read one page back. Two plain tests cover page breaks and a page
 * size of zero. A parameterized table, always with three slots per page, covers each rule of
 * SelectFallbackOrder.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "Agent/Main/tabs/uOrderListPages.h"

namespace {

// Entries "H…" are headers, others cards.
TOrderListPages fnPages(const QStringList& AKeys, int32_t APerPage)
{
    // Each key is added in order with the same page size, so the pages fill one entry at a time
    // and the order of AKeys is the order of the entries.
    TOrderListPages pages;
    for (const QString& key : AKeys)
        pages.prAdd(key, key.startsWith(QLatin1Char('H')), APerPage);
    return pages;
}

QStringList fnKeys(const TOrderListPages& APages, int32_t APage)
{
    QStringList keys;
    // Pages are numbered from 1, and the test below shows that a page past the last gives no
    // entries.
    for (const TListEntry& entry : APages.fnPage(APage))
        keys.append(entry.Key);
    return keys;
}

TEST(OrderListPages, HeadersTakeSlotsAndMayEndAPage)
{
    // The waiting header, seven waiting cards, the in-progress header: a full
    // page whose last entry is a header.
    const TOrderListPages pages =
        fnPages({"Hw", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "Hp", "p1", "p2"}, 9);
    // With nine slots, Hw, w1 to w7 and Hp fill page 1 exactly, so Hp stays at its end rather than
    // moving down with its cards; p1 and p2 make page 2.
    ASSERT_EQ(pages.fnPageCount(), 2);
    EXPECT_EQ(fnKeys(pages, 1).last(), QStringLiteral("Hp"));
    EXPECT_EQ(fnKeys(pages, 2), QStringList({"p1", "p2"}));
    EXPECT_TRUE(fnKeys(pages, 3).isEmpty());
    // fnFind gives the page (from 1), the slot within it (from 0) and the key, so p2, the second
    // entry of page 2, is {2, 1, "p2"}.
    EXPECT_EQ(pages.fnFind(QStringLiteral("p2")), (TListSelection{2, 1, QStringLiteral("p2")}));
}

TEST(OrderListPages, ListLowerThanOneEntryOpensAPageForEach)
{
    const TOrderListPages pages = fnPages({"Hw", "w1", "w2"}, 0);
    // With no room per page, three entries give four pages: page 1 stays empty and each entry
    // stands alone from page 2 on.
    EXPECT_EQ(pages.fnPageCount(), 4);
    EXPECT_TRUE(fnKeys(pages, 1).isEmpty());
    EXPECT_EQ(fnKeys(pages, 2), QStringList({"Hw"}));
    EXPECT_EQ(fnKeys(pages, 4), QStringList({"w2"}));
}

// One table row: a title, the keys to page, the page and slot passed to SelectFallbackOrder (slot
// -1 for no selection), and the selection expected.
struct TFallbackCase
{
    const char* Name;
    QStringList Keys;
    int32_t Page;
    int32_t Slot;
    TListSelection Expected;
};

// Lets gtest name a failing row by its title instead of dumping its bytes.
void PrintTo(const TFallbackCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

class SelectFallback : public ::testing::TestWithParam<TFallbackCase>
{
};

TEST_P(SelectFallback, ChoosesTheCardByTheRule)
{
    const TFallbackCase& row = GetParam();
    // Three slots per page: {"Hw","w1","w2","Hp","p1"} pages as Hw,w1,w2 then Hp,p1, so page 2
    // slot 2 lies past its end and the row takes p1 at slot 1.
    const TOrderListPages pages = fnPages(row.Keys, 3);
    EXPECT_EQ(pages.SelectFallbackOrder(row.Page, row.Slot), row.Expected);
}

// In the third row, Hw,w1,w2 and Hp,p1,Hr make two pages, so page 3 is gone; the last card of page
// 2 is p1 at slot 1, with the header Hr passed over.
const TFallbackCase cFallbackCases[] = {
    {"HeaderAloneSelectsNothing", {"Hw"}, 1, 2, {1, -1, QString()}},
    {"NothingSelectedBeforeTakesTheFirstCard", {"Hw", "Hp", "Hr", "r1"}, 1, -1, {2, 0, QStringLiteral("r1")}},
    {"PageGoneTakesTheLastCardOfTheLastPage", {"Hw", "w1", "w2", "Hp", "p1", "Hr"}, 3, 1, {2, 1, QStringLiteral("p1")}},
    {"SlotBeyondThePageTakesItsLastCard", {"Hw", "w1", "w2", "Hp", "p1"}, 2, 2, {2, 1, QStringLiteral("p1")}},
    {"SlotOnACardTakesIt", {"Hw", "w1", "w2", "Hp", "p1"}, 1, 1, {1, 1, QStringLiteral("w1")}},
    {"SlotOnAHeaderTakesTheNextEntry", {"Hw", "w1", "w2", "Hp", "p1", "p2"}, 2, 0, {2, 1, QStringLiteral("p1")}},
    {"HeaderEndingThePageTakesTheEntryBefore", {"Hw", "w1", "Hp", "p1"}, 1, 2, {1, 1, QStringLiteral("w1")}},
};

// Each row's Name becomes the test name, so names must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Rules, SelectFallback, ::testing::ValuesIn(cFallbackCases),
                         [](const ::testing::TestParamInfo<TFallbackCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

} // namespace
