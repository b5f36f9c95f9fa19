// A list that lives through a sequence of changes against a list built
// afresh after each of them: both show the same entries on the same pages,
// and every card shows the order as the store holds it.

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Agent/Main/tabs/uOrderList.h"
#include "Agent/Main/tabs/uOrderPanel.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// One step: what it does to the listed orders (and, where it says so, to
// the living list).
using TStep = std::function<void(TOrderBoard&, TfrmOrderList&)>;

// A named run of steps; fnRowTitle turns Name into the test name.
struct TRefreshRow
{
    std::string Name;
    std::vector<TStep> Steps;
};

// The step keeps the raw pointers AOrdNo and ATicket, so they must outlive it; string literals do.
TStep fnTicket(const char* AOrdNo, const char* ATicket)
{
    return [=](TOrderBoard& ABoard, TfrmOrderList&) {
        ABoard.prChange(QString::fromLatin1(AOrdNo),
                        [=](TOrder& AOrder) { AOrder.FTcktNo = QString::fromLatin1(ATicket); });
    };
}

// The fixture files waiting orders with code "10" and orders in progress with "20", so a step that
// sets "20" moves a waiting order into progress.
TStep fnCode(const char* AOrdNo, const char* ACode)
{
    return [=](TOrderBoard& ABoard, TfrmOrderList&) {
        ABoard.prChange(QString::fromLatin1(AOrdNo),
                        [=](TOrder& AOrder) { AOrder.SetOrdProgStatCd(QString::fromLatin1(ACode)); });
    };
}

TStep fnMinutesAgo(const char* AOrdNo, int AMinutes)
{
    return [=](TOrderBoard& ABoard, TfrmOrderList&) {
        ABoard.prChange(QString::fromLatin1(AOrdNo), [=](TOrder& AOrder) {
            // The settle time lies AMinutes before the tabs' clock; for example, 90 gives 5400
            // seconds back, written as separate date and time texts.
            const QDateTime settled = fnTabsNow().addSecs(-60 * AMinutes);
            AOrder.SetSetlDt(fnDateText(settled));
            AOrder.SetSetlTm(fnTimeText(settled));
        });
    };
}

TStep fnArrive(const char* AOrdNo, const char* ACode, int AMinutesAgo)
{
    return [=](TOrderBoard& ABoard, TfrmOrderList&) {
        // A new order of type "02", settled AMinutesAgo minutes back, enters the board directly
        // rather than through prChange.
        ABoard.prPut(QString::fromLatin1(AOrdNo), QStringLiteral("02"), QString::fromLatin1(ACode), AMinutesAgo);
    };
}

TStep fnLeave(const char* AOrdNo)
{
    return [=](TOrderBoard& ABoard, TfrmOrderList&) { ABoard.prRemove(QString::fromLatin1(AOrdNo)); };
}

// The living list's card takes a copy of its own that is older than the
// store's next one.
TStep fnCardTakesCopy(const char* AOrdNo)
{
    return [=](TOrderBoard& ABoard, TfrmOrderList& AList) {
        std::unique_ptr<TOrder> copy = ABoard.fnCopy(QString::fromLatin1(AOrdNo));
        // An ASSERT inside the lambda only returns from this step; the loop in the test body still
        // goes on to the refresh and the comparison.
        ASSERT_NE(copy, nullptr);
        AList.SetOrderInPanel(copy);
    };
}

TStep fnSort(bool ANewestFirst)
{
    // true sorts newest first; the comparison in the test body turns a fresh list's switch only
    // when this one is off.
    return [=](TOrderBoard&, TfrmOrderList& AList) { AList.lblNewSortClick(ANewestFirst); };
}

TStep fnType(const char* AOrdNo, const char* AOrdTpCd)
{
    return [=](TOrderBoard& ABoard, TfrmOrderList&) {
        ABoard.prChange(QString::fromLatin1(AOrdNo),
                        [=](TOrder& AOrder) { AOrder.FOrdTpCd = QString::fromLatin1(AOrdTpCd); });
    };
}

// The step taken with the living list back on its first page, its first
// card selected, as staff leave it: the comparison leaves it on its last.
TStep fnOnFirstPage(TStep AStep)
{
    return [=](TOrderBoard& ABoard, TfrmOrderList& AList) {
        // fnEntries leaves the living list on its last page after each comparison, so without this
        // loop the wrapped step would run there instead of on page 1.
        while (AList.Page() > 1)
            AList.PageUp();
        AStep(ABoard, AList);
    };
}

// Between two refreshes of the living list: one order changes, then
// another many times, each change merged on its own.
TStep fnTicketBurst(const char* AFirst, const char* ABusy, int ACount)
{
    return [=](TOrderBoard& ABoard, TfrmOrderList& AList) {
        fnTicket(AFirst, "42")(ABoard, AList);
        // Publishing after every single change makes ACount + 1 separate publishes before the
        // refresh that follows in the test body; with ACount 70, that is 71.
        ABoard.prPublish();
        for (int ticket = 1; ticket <= ACount; ++ticket) {
            // The temporary string from to_string lives until the end of this full expression, and
            // the returned step is called within it, so c_str() stays valid while it is used.
            fnTicket(ABusy, std::to_string(ticket).c_str())(ABoard, AList);
            ABoard.prPublish();
        }
    };
}

// A row's title: its name with every sign but letters and digits made "_".
std::string fnRowTitle(const ::testing::TestParamInfo<TRefreshRow>& AInfo)
{
    // gtest names allow only letters, digits and "_"; for example, "cards change where they stand,
    // on the page shown" becomes "cards_change_where_they_stand__on_the_page_shown".
    std::string name = AInfo.param.Name;
    for (char& c : name) {
        // The cast to unsigned char keeps isalnum defined for bytes above 127.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

class OrderListRefreshTest : public ::testing::TestWithParam<TRefreshRow>
{
protected:
    OrderListRefreshTest()
    {
        // The list is sized before any order is filed, and fresh lists get the same size through
        // prSize, so both lists page alike.
        prSize(FList);
        // Nine orders in progress and two waiting: two pages.
        for (int index = 1; index <= 9; ++index)
            FBoard.prPut(QStringLiteral("p%1").arg(index), QStringLiteral("02"), QStringLiteral("20"), 10 + index);
        FBoard.prPut(QStringLiteral("w1"), QStringLiteral("01"), QStringLiteral("10"), 1);
        FBoard.prPut(QStringLiteral("w2"), QStringLiteral("01"), QStringLiteral("10"), 2);
    }

    static void prSize(TfrmOrderList& AList)
    {
        // One card wide and five entry heights tall; the living list and each fresh list use the
        // same size, so their pages match entry for entry.
        AList.resize(TOrderPanel::cWidth, 5 * TfrmOrderList::cEntryHeight);
        AList.show();
    }

    // Every entry, page by page; leaves the list on its last page.
    static QStringList fnEntries(TfrmOrderList& AList)
    {
        while (AList.Page() > 1)
            AList.PageUp();
        QStringList entries;
        for (;;) {
            for (QWidget* entry : AList.fnVisibleEntries()) {
                auto* panel = qobject_cast<TOrderPanel*>(entry);
                // Each entry is written as page:key, for example "2:p7", with the card's order
                // number or, for a header that has no TOrderPanel, its object name.
                entries.append(QStringLiteral("%1:%2").arg(AList.Page()).arg(panel ? panel->OrdNo()
                                                                                    : entry->objectName()));
            }
            if (AList.Page() >= AList.TotalPage())
                break;
            // Moves on until Page reaches TotalPage; the loop ends only once the list reports its
            // last page.
            AList.OrderDown();
        }
        return entries;
    }

    // The values a card shows of each order.
    QStringList fnCardValues(TfrmOrderList& AList, const QStringList& AEntries)
    {
        QStringList values;
        for (const QString& entry : AEntries) {
            // The text after the first colon: "2:p7" gives "p7"; a header's name finds no card
            // here and no order in fnStoreValues, so both lists skip the same entries.
            const QString ordNo = entry.section(QLatin1Char(':'), 1);
            if (const TOrderPanel* panel = AList.fnPanel(ordNo)) {
                const TOrder& order = panel->Order();
                values.append(ordNo + QLatin1Char(' ') + order.FTcktNo + QLatin1Char(' ') + order.OrdProgStatCd()
                              + QLatin1Char(' ') + order.SetlTm());
            }
        }
        return values;
    }

    QStringList fnStoreValues(const QStringList& AEntries)
    {
        QStringList values;
        for (const QString& entry : AEntries) {
            const QString ordNo = entry.section(QLatin1Char(':'), 1);
            // A fresh copy from the board, the store's current value, is set against what the card
            // holds.
            if (std::unique_ptr<TOrder> order = FBoard.fnCopy(ordNo)) {
                values.append(ordNo + QLatin1Char(' ') + order->FTcktNo + QLatin1Char(' ') + order->OrdProgStatCd()
                              + QLatin1Char(' ') + order->SetlTm());
            }
        }
        return values;
    }

    // Members are built in declaration order, so the clock is set before the board and the lists
    // exist, and FBoard exists before FList calls its fnServices.
    TFakeClock FClock{fnTabsNow()};
    TOrderBoard FBoard;
    TfrmOrderList FList{nullptr, FBoard.fnServices()};
};

TEST_P(OrderListRefreshTest, EveryRefreshShowsWhatAFreshListShows)
{
    // The living list starts from one published, refreshed state before any step runs.
    FBoard.prPublish();
    FList.RefreshOrder();
    const std::vector<TStep>& steps = GetParam().Steps;
    for (size_t step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE(testing::Message() << "after step " << step + 1);
        steps[step](FBoard, FList);
        // Each step's changes are published before the refresh, so the living list reads the same
        // state that the fresh list reads next.
        FBoard.prPublish();
        FList.RefreshOrder();

        TfrmOrderList fresh(nullptr, FBoard.fnServices());
        prSize(fresh);
        // The fresh list is brought to the living list's sort before its first refresh, so both
        // ask the store in the same order.
        if (!FList.SortOrder())
            fresh.lblNewSortClick(false);
        fresh.RefreshOrder();
        // This call leaves the living list on its last page, so the next step starts there unless
        // fnOnFirstPage wraps it.
        const QStringList entries = fnEntries(FList);
        EXPECT_EQ(entries, fnEntries(fresh));
        EXPECT_EQ(FList.ReceptWaitCount(), fresh.ReceptWaitCount());
        EXPECT_EQ(FList.ProgressCount(), fresh.ProgressCount());
        EXPECT_EQ(FList.ReservationCount(), fresh.ReservationCount());
        // Entries are taken from the living list, so only its cards are checked against the store.
        EXPECT_EQ(fnCardValues(FList, entries), fnStoreValues(entries));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, OrderListRefreshTest,
    ::testing::Values(
        TRefreshRow{"a card on the first page changes", {fnTicket("p1", "7"), fnTicket("p1", "8")}},
        TRefreshRow{"a card off the page changes", {fnTicket("p9", "3"), fnTicket("p8", "4")}},
        TRefreshRow{"an order moves from waiting to progress", {fnCode("w2", "20"), fnCode("w1", "20")}},
        TRefreshRow{"orders finish and leave the tab", {fnCode("p3", "40"), fnLeave("p5"), fnTicket("p6", "1")}},
        TRefreshRow{"a new order arrives first and one late",
                    {fnArrive("n1", "20", 0), fnArrive("n2", "20", 60), fnArrive("n3", "10", 0)}},
        TRefreshRow{"a new order time moves a card",
                    {fnMinutesAgo("p9", 0), fnMinutesAgo("p1", 90), fnTicket("p9", "2")}},
        TRefreshRow{"the sort switch turns and cards change",
                    {fnSort(false), fnTicket("p2", "5"), fnArrive("n1", "20", 0), fnSort(true), fnCode("p4", "40")}},
        TRefreshRow{"a card took a copy of its own", {fnCardTakesCopy("p1"), fnTicket("p1", "9")}},
        TRefreshRow{"cards change where they stand, on the page shown and off it",
                    {fnOnFirstPage(fnTicket("p9", "7")), fnOnFirstPage(fnTicket("p1", "3")),
                     fnOnFirstPage(fnTicket("w1", "4")), fnOnFirstPage(fnCode("p2", "22"))}},
        TRefreshRow{"a change where it stands, then orders come and go",
                    {fnOnFirstPage(fnTicket("p5", "1")), fnOnFirstPage(fnArrive("n1", "20", 0)),
                     fnOnFirstPage(fnTicket("n1", "2")), fnOnFirstPage(fnLeave("p9")),
                     fnOnFirstPage(fnCode("w2", "20")), fnOnFirstPage(fnMinutesAgo("p3", 0))}},
        TRefreshRow{"an order takes a type that the list leaves out, and back",
                    {fnOnFirstPage(fnType("p4", "99")), fnOnFirstPage(fnTicket("p4", "6")),
                     fnOnFirstPage(fnType("p4", "02"))}},
        TRefreshRow{"more changes between refreshes than the store keeps",
                    {fnOnFirstPage(fnTicketBurst("p6", "p7", 70)), fnOnFirstPage(fnTicketBurst("p7", "p6", 3))}},
        TRefreshRow{"a change while staff look at another page",
                    {fnOnFirstPage([](TOrderBoard&, TfrmOrderList& AList) { AList.OrderDown(); }),
                     fnTicket("p1", "5")}}),
    fnRowTitle);

} // namespace
