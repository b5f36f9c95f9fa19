#include <array>
#include <atomic>
#include <map>
#include <ostream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uOrderStore.h"
#include "OrderTestSupport.h"

// The states of queued jobs as their names, not as the characters of their
// values.
void PrintTo(TReceiptState AState, std::ostream* AOut)
{
    static const std::array<const char*, 4> names{"rsNone", "rsAccepted", "rsFinished", "rsCancelled"};
    *AOut << (AState < names.size() ? names.at(AState) : "?");
}

namespace {

class OrderStoreTest : public ::testing::Test
{
protected:
    // Merges a pushed order with the given codes.
    bool fnPush(const QString& AOrdNo, const QString& AType, const QString& ACode,
                const std::function<void(TOrder&)>& AFill = {})
    {
        auto order = fnMakeOrder(AOrdNo, AType, ACode);
        if (AFill)
            AFill(*order);
        return FStore.SetOrderModify(order);
    }
    void prPoll(const std::vector<std::unique_ptr<TOrder>>& AOrders)
    {
        TOrderDictionary received;
        for (const auto& order : AOrders) {
            auto copy = std::make_unique<TOrder>();
            copy->CopyFull(*order);
            received[order->FOrdNo] = std::move(copy);
        }
        FStore.SetOrderList(received);
        for (const auto& [number, order] : received)
            EXPECT_EQ(order, nullptr) << qPrintable(number);
    }
    std::unique_ptr<TOrder> fnStored(const QString& AOrdNo)
    {
        auto order = FStore.GetOrder(AOrdNo);
        EXPECT_NE(order, nullptr) << qPrintable(AOrdNo);
        return order;
    }

    TOrderEnvironment FEnv;
    TRecordingSounds FSounds;
    TRecordingReceipts FReceipts;
    TOrderStore FStore{&FSounds, &FReceipts};
};

TEST_F(OrderStoreTest, ForwardOnlyTableEveryCell)
{
    // Codes by position; the last one orders after "90".
    const char* codes[] = {"", "10", "19", "20", "21", "22", "30", "40", "80", "90", "95"};
    const char* table[] = {
        //          "" 10 19 20 21 22 30 40 80 90 >90
        /* ""  */ "11111111111",
        /* 10  */ "11111111111",
        /* 19  */ "00111111111",
        /* 20  */ "00011111111",
        /* 21  */ "00000000000",
        /* 22  */ "00001111111",
        /* 30  */ "00001111111",
        /* 40  */ "00001101011",
        /* 80  */ "00001111111",
        /* 90  */ "00001100011",
        /* >90 */ "00000000000",
    };
    for (int previous = 0; previous < 11; ++previous) {
        for (int received = 0; received < 11; ++received) {
            EXPECT_EQ(FStore.CheckOrderState(QStringLiteral("N"), QString::fromLatin1(codes[received]),
                                             QString::fromLatin1(codes[previous])),
                      table[previous][received] == '1')
                << "previous " << codes[previous] << " received " << codes[received];
        }
    }
    // Codes outside the table count as the code they would be inserted before.
    EXPECT_FALSE(FStore.CheckOrderState(QStringLiteral("N"), QStringLiteral("25"), QStringLiteral("40")));
    EXPECT_TRUE(FStore.CheckOrderState(QStringLiteral("N"), QStringLiteral("25"), QStringLiteral("22")));
    EXPECT_TRUE(FStore.CheckOrderState(QStringLiteral("N"), QStringLiteral("15"), QStringLiteral("19")));
    EXPECT_FALSE(FStore.CheckOrderState(QStringLiteral("N"), QStringLiteral("00"), QStringLiteral("19")));
    EXPECT_TRUE(FEnv.fnLog().contains(QStringLiteral(
        "uDMCommon.CheckOrderState | 주문상태를 확인하니 전역 데이터 동기화가 불가능합니다. (주문번호 : N, 이전 주문진행상태: osDelvFin, 수신 주문진행상태 : osCookFin)")));
}

TEST_F(OrderStoreTest, FullListRemovesMissingOrdersAndKeepsAFinishedOrderFinished)
{
    ASSERT_TRUE(fnPush(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("40")));
    ASSERT_TRUE(fnPush(QStringLiteral("B"), QStringLiteral("01"), QStringLiteral("20")));
    std::vector<std::unique_ptr<TOrder>> list;
    list.push_back(fnMakeOrder(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("20")));
    list.push_back(fnMakeOrder(QStringLiteral("C"), QStringLiteral("02"), QStringLiteral("10")));
    prPoll(list);

    EXPECT_EQ(FStore.GetOrder(QStringLiteral("B")), nullptr);
    const auto a = fnStored(QStringLiteral("A"));
    EXPECT_EQ(a->OrgOrdProgStatCd(), QStringLiteral("40"));
    EXPECT_EQ(a->OrderLocation(), olFinish);
    EXPECT_EQ(fnStored(QStringLiteral("C"))->OrderLocation(), olReceptWait);
    EXPECT_EQ(FSounds.fnPlayCount(QStringLiteral("C"), stPackaging), 1);
    EXPECT_EQ(FStore.GetProgressOrderList(true, {otDelv, otPack}).size(), 0u);
    EXPECT_EQ(FEnv.FWindow.fnLastLParam(WM_WIDGETNEWONOFF), 1);
    EXPECT_TRUE(FEnv.fnLog().contains(QStringLiteral("##### 이전 주문 갯수 : 2 / 신규 주문 갯수 : 2 #####")));
    EXPECT_TRUE(FEnv.fnLog().contains(QStringLiteral(" uDMCommon.SetOrderList | ##### 전역 데이터 동기화가 완료되었습니다. #####")));
}

// A full list that brings the orders as they are stored changes nothing:
// no order's revision and no list's moves on, so the lists copy and repaint
// nothing. An order whose values differ is the only one marked.
TEST_F(OrderStoreTest, FullListMarksOnlyOrdersWhoseValuesDiffer)
{
    std::vector<std::unique_ptr<TOrder>> list;
    list.push_back(fnMakeOrder(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("20")));
    list.push_back(fnMakeOrder(QStringLiteral("B"), QStringLiteral("02"), QStringLiteral("20")));
    list.push_back(fnMakeOrder(QStringLiteral("C"), QStringLiteral("02"), QStringLiteral("10")));
    list.push_back(fnMakeOrder(QStringLiteral("D"), QStringLiteral("01"), QStringLiteral("40")));
    prPoll(list);
    const auto revisions = [this](TOrderLocation ALocation) {
        std::map<QString, uint64_t> result;
        for (const TOrderListing& listing : FStore.GetOrderListing(ALocation, true, {otDelv, otPack}))
            result[listing.OrdNo] = listing.Revision;
        return result;
    };
    const std::array<TOrderLocation, 3> locations{olReceptWait, olProgress, olFinish};
    std::array<uint64_t, 3> listsBefore{};
    std::array<std::map<QString, uint64_t>, 3> ordersBefore;
    for (size_t index = 0; index < locations.size(); ++index) {
        listsBefore[index] = FStore.fnRevision(locations[index]);
        ordersBefore[index] = revisions(locations[index]);
    }

    prPoll(list);
    for (size_t index = 0; index < locations.size(); ++index) {
        SCOPED_TRACE(qPrintable(fnOrderLocationName(locations[index])));
        EXPECT_EQ(FStore.fnRevision(locations[index]), listsBefore[index]);
        EXPECT_EQ(revisions(locations[index]), ordersBefore[index]);
    }

    list[1]->FTcktNo = QStringLiteral("T-7");
    prPoll(list);
    EXPECT_EQ(fnStored(QStringLiteral("B"))->FTcktNo, QStringLiteral("T-7"));
    EXPECT_NE(FStore.fnRevision(olProgress), listsBefore[1]);
    const std::map<QString, uint64_t> progress = revisions(olProgress);
    EXPECT_NE(progress.at(QStringLiteral("B")), ordersBefore[1].at(QStringLiteral("B")));
    EXPECT_EQ(progress.at(QStringLiteral("A")), ordersBefore[1].at(QStringLiteral("A")));
    EXPECT_EQ(FStore.fnRevision(olReceptWait), listsBefore[0]);
    EXPECT_EQ(FStore.fnRevision(olFinish), listsBefore[2]);
}

// The list is paired with the stored orders by number: orders before, between
// and after the stored ones come in, paired ones take the list's values,
// stored ones missing at either end or in between leave, and an empty entry
// keeps its stored order as it was.
TEST_F(OrderStoreTest, FullListPairsOrdersByNumberWhereverTheyFall)
{
    struct TCase { const char* name; QStringList stored; QStringList received; QStringList nulls; QStringList after; };
    const auto split = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    const TCase cases[] = {
        {"new ones before, between and after", split("B D"), split("A B C D E"), {}, split("A B C D E")},
        {"missing ones at both ends and between", split("A B C D E"), split("B D"), {}, split("B D")},
        {"an empty list empties the store", split("A B"), {}, {}, {}},
        {"an empty entry keeps its order", split("A B C"), split("A B C"), split("B"), split("A B C")},
        {"disjoint lists swap", split("A C"), split("B D"), {}, split("B D")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TOrderDictionary empty;
        FStore.SetOrderList(empty);
        for (const QString& number : c.stored)
            ASSERT_TRUE(fnPush(number, QStringLiteral("01"), QStringLiteral("20")));
        TOrderDictionary received;
        for (const QString& number : c.received)
            received[number] = c.nulls.contains(number) ? nullptr : fnMakeOrder(number, QStringLiteral("01"), QStringLiteral("40"));
        FStore.SetOrderList(received);
        QStringList after;
        for (const auto& [number, order] : FStore.GetOrderList())
            after.append(number);
        after.sort();
        EXPECT_EQ(after, c.after);
        // Paired orders took the list's finish; an empty entry changed nothing.
        for (const QString& number : c.after)
            EXPECT_EQ(fnStored(number)->OrderLocation(), c.nulls.contains(number) ? olProgress : olFinish)
                << qPrintable(number);
    }
}

TEST_F(OrderStoreTest, ReservationReadingDecidesTheList)
{
    ASSERT_TRUE(fnPush(QStringLiteral("R"), QStringLiteral("01"), QStringLiteral("20"), [](TOrder& o) { o.FRsrvYN = true; }));
    EXPECT_EQ(fnStored(QStringLiteral("R"))->OrderLocation(), olReservation);
    ASSERT_TRUE(fnPush(QStringLiteral("R"), QStringLiteral("01"), QStringLiteral("20"), [](TOrder& o) { o.FRsrvYN = true; }));
    EXPECT_EQ(fnStored(QStringLiteral("R"))->OrderLocation(), olReservation);
    ASSERT_TRUE(fnPush(QStringLiteral("R"), QStringLiteral("01"), QStringLiteral("22"), [](TOrder& o) { o.FRsrvYN = true; }));
    EXPECT_EQ(fnStored(QStringLiteral("R"))->OrderLocation(), olProgress);
    EXPECT_EQ(FSounds.fnPlayCount(QStringLiteral("R"), stCookStart), 1);
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_WIDGETNOTIFYCOOKSTART, QStringLiteral("R")), 1);

    // A stored "21" takes no further code.
    ASSERT_TRUE(fnPush(QStringLiteral("X"), QStringLiteral("01"), QStringLiteral("21")));
    for (const char* code : {"22", "40", "90"}) {
        auto order = fnMakeOrder(QStringLiteral("X"), QStringLiteral("01"), QString::fromLatin1(code));
        EXPECT_FALSE(FStore.SetOrderModify(order));
        EXPECT_NE(order, nullptr);
    }
    EXPECT_EQ(fnStored(QStringLiteral("X"))->OrgOrdProgStatCd(), QStringLiteral("21"));
}

TEST_F(OrderStoreTest, GettersSortByOrderTimeAndFilterByType)
{
    const auto fnAt = [](const char* time) {
        return [time](TOrder& o) { o.SetSetlTm(QString::fromLatin1(time)); };
    };
    fnPush(QStringLiteral("W1"), QStringLiteral("01"), QStringLiteral("10"), fnAt("100005"));
    fnPush(QStringLiteral("W2"), QStringLiteral("04"), QStringLiteral("10"), fnAt("100010"));
    fnPush(QStringLiteral("W3"), QStringLiteral("05"), QStringLiteral("10"), fnAt("100020"));
    fnPush(QStringLiteral("P1"), QStringLiteral("02"), QStringLiteral("20"), fnAt("100010"));
    fnPush(QStringLiteral("P2"), QStringLiteral("02"), QStringLiteral("30"), fnAt("100005"));

    const auto fnNumbers = [](const TOrderCopyList& list) {
        QStringList numbers;
        for (const auto& [number, copy] : list) {
            EXPECT_EQ(number, copy->FOrdNo);
            numbers << number;
        }
        return numbers.join(QLatin1Char(','));
    };
    EXPECT_EQ(fnNumbers(FStore.GetReceptWaitOrderList({otDelv, otPack, otShop})), QStringLiteral("W2,W1"));
    EXPECT_EQ(FStore.GetReceptWaitOrderCount({otDelv, otPack, otShop}), 2);
    EXPECT_EQ(fnNumbers(FStore.GetReceptWaitOrderList({})), QString());
    EXPECT_EQ(fnNumbers(FStore.GetReceptWaitOrderList({otAll})), QString());
    EXPECT_EQ(fnNumbers(FStore.GetProgressOrderList(false, {otPack})), QStringLiteral("P2,P1"));
    EXPECT_EQ(fnNumbers(FStore.GetProgressOrderList(true, {otPack})), QStringLiteral("P1,P2"));
    // Newest first by order time alone.
    const auto all = FStore.GetOrderList();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all.front().first, QStringLiteral("W3"));
    EXPECT_EQ(all.back().second->SetlTm(), QStringLiteral("100005"));

    // A waiting order without a sound of its own is still announced.
    EXPECT_EQ(FSounds.fnPlays().size(), 2u);
    EXPECT_TRUE(fnStored(QStringLiteral("W3"))->FSoundYN);
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_WIDGETNOTIFYNEW, QStringLiteral("W3")), 1);
}

TEST_F(OrderStoreTest, NewOrderForAStoredNumberIsRefusedAndStaysWithTheCaller)
{
    auto first = fnMakeOrder(QStringLiteral("N"), QStringLiteral("01"), QStringLiteral("10"));
    ASSERT_TRUE(FStore.SetOrderNew(first));
    EXPECT_EQ(first, nullptr);
    auto second = fnMakeOrder(QStringLiteral("N"), QStringLiteral("01"), QStringLiteral("20"));
    EXPECT_FALSE(FStore.SetOrderNew(second));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(fnStored(QStringLiteral("N"))->OrgOrdProgStatCd(), QStringLiteral("10"));
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_WIDGETNEWONOFF), 2);
    EXPECT_EQ(FSounds.fnPlayCount(QStringLiteral("N"), stDelivery), 1);
}

TEST_F(OrderStoreTest, DetailMergeReportsTheMoveAndSilencesAnOwnFleetOrderOnItsWay)
{
    auto unknown = fnMakeOrder(QStringLiteral("D"), QStringLiteral("01"), QStringLiteral("20"));
    TOrderLocationChange change;
    EXPECT_FALSE(FStore.SetOrderDetail(unknown, change));
    EXPECT_NE(unknown, nullptr);

    const auto ownFleet = [](TOrder& o) { o.FDelvTpCd = QStringLiteral("02"); o.FDelvProgStatCd = QStringLiteral("10"); };
    fnPush(QStringLiteral("D"), QStringLiteral("01"), QStringLiteral("10"));
    auto detail = fnMakeOrder(QStringLiteral("D"), QStringLiteral("01"), QStringLiteral("20"));
    ownFleet(*detail);
    ASSERT_TRUE(FStore.SetOrderDetail(detail, change));
    EXPECT_EQ(detail, nullptr);
    EXPECT_EQ(change.FromLocation, olReceptWait);
    EXPECT_EQ(change.ToLocation, olProgress);

    const int stops = FSounds.fnStopCount(QStringLiteral("D"));
    detail = fnMakeOrder(QStringLiteral("D"), QStringLiteral("01"), QStringLiteral("20"));
    ownFleet(*detail);
    ASSERT_TRUE(FStore.SetOrderDetail(detail, change));
    EXPECT_EQ(change.FromLocation, olProgress);
    EXPECT_EQ(change.ToLocation, olProgress);
    EXPECT_EQ(FSounds.fnStopCount(QStringLiteral("D")), stops + 1);
    EXPECT_TRUE(FEnv.fnLog().contains(QStringLiteral("* 주문상태가 변경되지 않았습니다. (D | From : olProgress, To : olProgress)")));
    EXPECT_TRUE(FEnv.fnLog().contains(QStringLiteral(" uDMCommon.SetOrderDetail | 전역 데이터에서 현재 주문 데이터를 찾을 수 없습니다.")));
}

// Push, poll and local actions in turn: each receipt and each once-only
// alert is queued exactly once.
TEST_F(OrderStoreTest, PushPollAndLocalActionsQueueEachEffectOnce)
{
    const QString no = QStringLiteral("S1");
    auto order = fnMakeOrder(no, QStringLiteral("01"), QStringLiteral("10"));
    ASSERT_TRUE(FStore.SetOrderNew(order));
    auto polled = fnMakeOrder(no, QStringLiteral("01"), QStringLiteral("10"));
    std::vector<std::unique_ptr<TOrder>> list;
    list.push_back(std::move(polled));
    prPoll(list);
    EXPECT_EQ(FSounds.fnPlayCount(no, stDelivery), 1);
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_WIDGETNOTIFYNEW, no), 1);

    // Accepted by staff, then the service's notice and a poll of it.
    auto copy = FStore.GetOrder(no);
    copy->SetOrdProgStatCd(QStringLiteral("20"));
    ASSERT_TRUE(FStore.SetOrderStateByAccept(*copy));
    EXPECT_FALSE(FStore.SetOrderStateByAccept(*copy));
    ASSERT_TRUE(fnPush(no, QStringLiteral("01"), QStringLiteral("20")));
    list[0]->SetOrdProgStatCd(QStringLiteral("20"));
    prPoll(list);
    EXPECT_EQ(FReceipts.fnCount(no), 1);
    EXPECT_GE(FSounds.fnStopCount(no), 1);

    // Completed by staff, then pushed and polled.
    copy = FStore.GetOrder(no);
    copy->SetOrdProgStatCd(QStringLiteral("40"));
    ASSERT_TRUE(FStore.SetOrderStateByFinish(*copy));
    ASSERT_TRUE(fnPush(no, QStringLiteral("01"), QStringLiteral("40")));
    list[0]->SetOrdProgStatCd(QStringLiteral("40"));
    prPoll(list);
    EXPECT_EQ(FReceipts.fnCount(no), 2);

    // Cancelled after completion: one set of cancel receipts.
    ASSERT_TRUE(fnPush(no, QStringLiteral("01"), QStringLiteral("90")));
    ASSERT_TRUE(fnPush(no, QStringLiteral("01"), QStringLiteral("90")));
    EXPECT_EQ(FReceipts.fnCount(no), 3);
    EXPECT_EQ(FSounds.fnPlays().size(), 1u);
}

TEST_F(OrderStoreTest, AppChannelReceiptsFollowTheSettingButAreMarkedEitherWay)
{
    gPrintReceiptOrderReceptionApp.store(false);
    const auto app = [](TOrder& o) { o.FAcptChanDivCd = QStringLiteral("01"); };
    fnPush(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("10"), app);
    fnPush(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("20"), app);
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("A")), 0);
    EXPECT_TRUE(fnStored(QStringLiteral("A"))->FPrintYN);
    EXPECT_TRUE(FEnv.fnLog().contains(QStringLiteral("주문접수APP 영수증 출력 설정 비활성화로 프린터 출력 처리를 하지 않습니다. (A)")));
    gPrintReceiptOrderReceptionApp.store(true);
    fnPush(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("20"), app);
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("A")), 0);

    // An order that arrived accepted gets its receipts at its next merge.
    fnPush(QStringLiteral("B"), QStringLiteral("01"), QStringLiteral("20"), [](TOrder& o) { o.FAutoAcceptYN = true; });
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("B")), 0);
    fnPush(QStringLiteral("B"), QStringLiteral("01"), QStringLiteral("20"));
    fnPush(QStringLiteral("B"), QStringLiteral("01"), QStringLiteral("20"));
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("B")), 1);
    // A's third merge and B's two later merges found the order in progress.
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("#### 주문접수시 이미 진행 상태로 조회되었습니다. ####")), 3);
}

// The slips an order owes (accepted here, or a print that gave up) are
// printed by whatever news of it comes first, once: a merge of the service's
// notice, a full list, a detail, or the merge that files it.
TEST_F(OrderStoreTest, OwedSlipsArePrintedByTheNextNewsOfTheOrderOnce)
{
    const auto owed = [](TOrder& o) { o.FReceiptsOwedYN = true; };
    // Accepted on arrival: the insertion itself prints; the notices do not.
    ASSERT_TRUE(fnPush(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("20"), owed));
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("A")), 1);
    std::vector<std::unique_ptr<TOrder>> list;
    list.push_back(fnMakeOrder(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("20")));
    prPoll(list);
    ASSERT_TRUE(fnPush(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("20")));
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("A")), 1);

    // A print that gave up: the next full list prints it, nothing after that.
    FStore.SetReceiptsNotPrinted(QString(), QStringLiteral("A"), rsAccepted);
    EXPECT_FALSE(fnStored(QStringLiteral("A"))->FPrintYN);
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("A")), 1);
    prPoll(list);
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("A")), 2);
    prPoll(list);
    ASSERT_TRUE(fnPush(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("20")));
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("A")), 2);

    // The same after a detail merge, and for a finished order's slips.
    FStore.SetReceiptsNotPrinted(QString(), QStringLiteral("A"), rsAccepted);
    auto detail = fnMakeOrder(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("20"));
    TOrderLocationChange change;
    ASSERT_TRUE(FStore.SetOrderDetail(detail, change));
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("A")), 3);
    ASSERT_TRUE(fnPush(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("40")));
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("A")), 4);
    FStore.SetReceiptsNotPrinted(QString(), QStringLiteral("A"), rsFinished);
    EXPECT_FALSE(fnStored(QStringLiteral("A"))->FFinishPrintYN);
    ASSERT_TRUE(fnPush(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("40")));
    ASSERT_TRUE(fnPush(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("40")));
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("A")), 5);

    // An acceptance whose merge the store refuses (a list moved the order on
    // meanwhile) still owes its slips; a list alone never prints.
    list.clear();
    list.push_back(fnMakeOrder(QStringLiteral("B"), QStringLiteral("01"), QStringLiteral("30")));
    prPoll(list);
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("B")), 0);
    EXPECT_FALSE(fnPush(QStringLiteral("B"), QStringLiteral("01"), QStringLiteral("20"), owed));
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("B")), 1);
    prPoll(list);
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("B")), 1);

    // Nothing is owed by an order still waiting, nor by one the store lacks.
    list.push_back(fnMakeOrder(QStringLiteral("C"), QStringLiteral("01"), QStringLiteral("10")));
    prPoll(list);
    FStore.SetReceiptsNotPrinted(QString(), QStringLiteral("C"), rsAccepted);
    FStore.SetReceiptsNotPrinted(QString(), QStringLiteral("Z"), rsAccepted);
    EXPECT_FALSE(fnStored(QStringLiteral("C"))->FReceiptsOwedYN);
    EXPECT_EQ(FReceipts.fnTotal(), 6);
}

TEST_F(OrderStoreTest, ReservationAndOwnFleetAlerts)
{
    // Staff started the cooking first: the later push plays nothing.
    const auto rsrv = [](TOrder& o) { o.FRsrvYN = true; };
    fnPush(QStringLiteral("R"), QStringLiteral("01"), QStringLiteral("20"), rsrv);
    auto copy = FStore.GetOrder(QStringLiteral("R"));
    copy->SetOrdProgStatCd(QStringLiteral("22"));
    ASSERT_TRUE(FStore.SetOrderWatingToProgress(*copy));
    EXPECT_FALSE(FStore.SetOrderWatingToProgress(*copy));
    fnPush(QStringLiteral("R"), QStringLiteral("01"), QStringLiteral("22"), rsrv);
    EXPECT_EQ(FSounds.fnPlayCount(QStringLiteral("R"), stCookStart), 0);
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_WIDGETNOTIFYCOOKSTART, QStringLiteral("R")), 1);

    // A reservation the customer cancelled: alert at each notice, receipts once.
    const auto cancelled = [](TOrder& o) { o.FRsrvYN = true; o.FCustCancelYN = true; };
    fnPush(QStringLiteral("C"), QStringLiteral("01"), QStringLiteral("90"), cancelled);
    fnPush(QStringLiteral("C"), QStringLiteral("01"), QStringLiteral("90"), cancelled);
    EXPECT_EQ(FSounds.fnPlayCount(QStringLiteral("C"), stReserveCancel), 2);
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("C")), 1);

    // Own fleet: cook-start alert once at "02"; alerts stopped at every "10".
    const auto fleet = [](const char* delivery) {
        return [delivery](TOrder& o) { o.FDelvTpCd = QStringLiteral("02"); o.FDelvProgStatCd = QString::fromLatin1(delivery); };
    };
    fnPush(QStringLiteral("O"), QStringLiteral("01"), QStringLiteral("20"), fleet("02"));
    fnPush(QStringLiteral("O"), QStringLiteral("01"), QStringLiteral("22"), fleet("02"));
    EXPECT_EQ(FSounds.fnPlayCount(QStringLiteral("O"), stODCookStart), 1);
    const int stops = FSounds.fnStopCount(QStringLiteral("O"));
    fnPush(QStringLiteral("O"), QStringLiteral("01"), QStringLiteral("22"), fleet("10"));
    fnPush(QStringLiteral("O"), QStringLiteral("01"), QStringLiteral("22"), fleet("10"));
    EXPECT_EQ(FSounds.fnStopCount(QStringLiteral("O")), stops + 2);

    // Cancelled here: the service's cancel notice stays silent.
    copy = FStore.GetOrder(QStringLiteral("O"));
    copy->SetOrdProgStatCd(QStringLiteral("90"));
    ASSERT_TRUE(FStore.SetOrderState(*copy));
    EXPECT_FALSE(FStore.SetOrderState(*copy));
    fnPush(QStringLiteral("O"), QStringLiteral("01"), QStringLiteral("90"), fleet("10"));
    EXPECT_EQ(FSounds.fnPlayCount(QStringLiteral("O"), stODCancel), 0);
    EXPECT_EQ(FReceipts.fnCount(QStringLiteral("O")), 2);  // acceptance, cancel
}

TEST_F(OrderStoreTest, DeliveryStateAndCookTimeChangeValuesOnly)
{
    fnPush(QStringLiteral("D"), QStringLiteral("01"), QStringLiteral("30"));
    auto copy = FStore.GetOrder(QStringLiteral("D"));
    copy->FDelvProgStatCd = QStringLiteral("01");
    EXPECT_TRUE(FStore.SetDeliveryState(*copy));
    EXPECT_EQ(fnStored(QStringLiteral("D"))->FDelvProgStatCd, QStringLiteral("01"));
    copy->SetOrdProgStatCd(QStringLiteral("20"));
    copy->FDelvProgStatCd = QStringLiteral("02");
    EXPECT_FALSE(FStore.SetDeliveryState(*copy));
    EXPECT_EQ(fnStored(QStringLiteral("D"))->FDelvProgStatCd, QStringLiteral("01"));

    copy = FStore.GetOrder(QStringLiteral("D"));
    EXPECT_FALSE(FStore.AddOrderCookTime(*copy));
    copy->FCookCmptAddExptTm = QStringLiteral("5");
    EXPECT_TRUE(FStore.AddOrderCookTime(*copy));
    EXPECT_EQ(fnStored(QStringLiteral("D"))->FCookCmptAddExptTm, QStringLiteral("5"));
}

// A delivery update against the stored order: progress and delivery codes of
// the update, with an agency code for a rider call.
struct TDeliveryUpdateRow
{
    const char* Name;
    const char* StoredCode;
    const char* StoredDelivery;
    const char* Code;
    const char* Delivery;
    const char* Agency;
    bool Taken;
    const char* CodeAfter;
    const char* DeliveryAfter;
    const char* AgencyAfter;
};

void PrintTo(const TDeliveryUpdateRow& ARow, std::ostream* AOut)
{
    *AOut << ARow.Name;
}

class DeliveryUpdate : public OrderStoreTest, public ::testing::WithParamInterface<TDeliveryUpdateRow>
{
};

TEST_P(DeliveryUpdate, TakesTheCallButNeverMovesTheOrderBack)
{
    const TDeliveryUpdateRow& row = GetParam();
    fnPush(QStringLiteral("D"), QStringLiteral("01"), QString::fromLatin1(row.StoredCode),
           [&row](TOrder& AOrder) { AOrder.FDelvProgStatCd = QString::fromLatin1(row.StoredDelivery); });
    const TOrderLocation location = fnStored(QStringLiteral("D"))->OrderLocation();
    auto update = FStore.GetOrder(QStringLiteral("D"));
    update->SetOrdProgStatCd(QString::fromLatin1(row.Code));
    update->FDelvProgStatCd = QString::fromLatin1(row.Delivery);
    update->FDelvAgentCd = QString::fromLatin1(row.Agency);
    update->FDeliveryId = *row.Agency ? QStringLiteral("DD") : QString();

    EXPECT_EQ(FStore.SetDeliveryState(*update), row.Taken);
    const auto stored = fnStored(QStringLiteral("D"));
    EXPECT_EQ(stored->OrdProgStatCd(), QString::fromLatin1(row.CodeAfter));
    EXPECT_EQ(stored->FDelvProgStatCd, QString::fromLatin1(row.DeliveryAfter));
    EXPECT_EQ(stored->FDelvAgentCd, QString::fromLatin1(row.AgencyAfter));
    EXPECT_EQ(stored->FDeliveryId, *row.AgencyAfter ? QStringLiteral("DD") : QString());
    EXPECT_EQ(stored->OrderLocation(), location);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeliveryUpdate,
    ::testing::Values(
        TDeliveryUpdateRow{"call_while_cooking", "20", "00", "20", "01", "30001", true, "20", "01", "30001"},
        TDeliveryUpdateRow{"call_after_cooking_keeps_the_progress", "30", "00", "20", "01", "30001", true, "30", "01",
                           "30001"},
        TDeliveryUpdateRow{"call_after_a_cancelled_call", "30", "30", "20", "01", "30001", true, "30", "01", "30001"},
        TDeliveryUpdateRow{"direct_delivery_after_cooking", "30", "00", "30", "10", "", true, "30", "10", ""},
        TDeliveryUpdateRow{"update_without_agency_after_cooking", "30", "01", "20", "02", "", false, "30", "01", ""},
        TDeliveryUpdateRow{"call_on_a_finished_order", "40", "20", "20", "01", "30001", false, "40", "20", ""},
        TDeliveryUpdateRow{"call_on_a_cancelled_order", "90", "00", "20", "01", "30001", false, "90", "00", ""},
        TDeliveryUpdateRow{"direct_delivery_on_a_finished_order", "40", "20", "30", "10", "", false, "40", "20", ""}),
    [](const ::testing::TestParamInfo<TDeliveryUpdateRow>& AInfo) { return std::string(AInfo.param.Name); });

// A print that gives up hands back the state it was queued for. Each row
// brings an order to a state (its slips queued), moves it on or not, lets that
// job give up, and then lets the full list of a reconnection, a second one and
// a repeated notice come. A job prints the order as it is when it runs, so
// the slips of a state the order has left can no longer be printed: only the
// state it is still in may be owed again. That state's own job prints it, or,
// when the order moved on through a list, which queues none, the order owes
// that state's slips too.
struct TGiveUpRow
{
    const char* Name;
    std::vector<const char*> Codes;  // pushed in order; the last push queues the job that gives up
    const char* MovedTo;             // pushed after that job was queued, or null
    TReceiptState QueuedFor;
    std::array<int, 3> Printed;      // jobs that printed: accepted, finished, cancelled
    bool MovedByList = false;        // moved on by a full list rather than a push
};

void PrintTo(const TGiveUpRow& ARow, std::ostream* AOut)
{
    *AOut << ARow.Name;
}

class ReceiptGiveUp : public OrderStoreTest, public ::testing::WithParamInterface<TGiveUpRow>
{
};

TEST_P(ReceiptGiveUp, OnlyTheStateTheJobWasQueuedForIsOwedAgain)
{
    const TGiveUpRow& row = GetParam();
    const QString number = QStringLiteral("G");
    QString code;
    for (const char* pushed : row.Codes) {
        code = QString::fromLatin1(pushed);
        ASSERT_TRUE(fnPush(number, QStringLiteral("01"), code));
    }
    const std::vector<TReceiptState> queued = FReceipts.fnStates(number);
    ASSERT_FALSE(queued.empty());
    const TReceiptState givingUp = queued.back();
    EXPECT_EQ(givingUp, row.QueuedFor);
    std::vector<std::unique_ptr<TOrder>> list;
    if (row.MovedTo) {
        code = QString::fromLatin1(row.MovedTo);
        list.push_back(fnMakeOrder(number, QStringLiteral("01"), code));
        if (row.MovedByList)
            prPoll(list);
        else
            ASSERT_TRUE(fnPush(number, QStringLiteral("01"), code));
    }

    FStore.SetReceiptsNotPrinted(QString(), number, givingUp);
    list.clear();
    list.push_back(fnMakeOrder(number, QStringLiteral("01"), code));
    prPoll(list);
    prPoll(list);
    fnPush(number, QStringLiteral("01"), code);

    std::array<int, 3> printed{};
    for (const TReceiptState state : FReceipts.fnStates(number))
        ++printed.at(state - rsAccepted);
    --printed.at(givingUp - rsAccepted);
    EXPECT_EQ(printed, row.Printed);
    EXPECT_FALSE(fnStored(number)->FReceiptsOwedYN);
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral(
                  "uDMCommon.SetReceiptsNotPrinted | 주문상태가 변경되어 출력하지 못한 영수증을 다시 출력하지 않습니다. (G)")),
              row.MovedTo && !row.MovedByList ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReceiptGiveUp,
    ::testing::Values(
        TGiveUpRow{"accepted_same", {"10", "20"}, nullptr, rsAccepted, {1, 0, 0}},
        TGiveUpRow{"accepted_then_cancelled", {"10", "20"}, "90", rsAccepted, {0, 0, 1}},
        TGiveUpRow{"accepted_then_finished", {"10", "20"}, "40", rsAccepted, {0, 1, 0}},
        TGiveUpRow{"finished_same", {"10", "20", "40"}, nullptr, rsFinished, {1, 1, 0}},
        TGiveUpRow{"finished_then_cancelled", {"10", "20", "40"}, "90", rsFinished, {1, 0, 1}},
        TGiveUpRow{"cancelled_same", {"10", "20", "90"}, nullptr, rsCancelled, {1, 0, 1}},
        TGiveUpRow{"cancelled_while_waiting_same", {"10", "90"}, nullptr, rsCancelled, {0, 0, 1}},
        TGiveUpRow{"cancelled_then_cooking_again", {"10", "20", "90"}, "22", rsCancelled, {1, 0, 0}},
        TGiveUpRow{"accepted_then_cancelled_by_the_list", {"10", "20"}, "90", rsAccepted, {0, 0, 1}, true},
        TGiveUpRow{"accepted_then_finished_by_the_list", {"10", "20"}, "40", rsAccepted, {0, 1, 0}, true}),
    fnRowName<TGiveUpRow>);

// A full list of the current date leaves out an order of the day before,
// and the store drops it, while the service may still send news of it: a
// repeated notice, or the one its waiting print job was queued before. The
// order that comes back keeps the marks it left with, so that slips printed
// once are not printed again, and a print that gave up after the order left
// is still owed. An order without a date has only its number to go by:
// its marks are kept for the rest of the day only.
struct TDroppedRow
{
    const char* Name;
    std::vector<const char*> Codes;         // pushed before the list drops the order
    TReceiptState GivesUp;                  // a job that gives up after the drop, or none
    bool NextDay;                           // the news comes on the day after the drop
    const char* Pushed;                     // the news that brings the order back
    std::vector<TReceiptState> QueuedAgain; // jobs queued by that news
};

void PrintTo(const TDroppedRow& ARow, std::ostream* AOut)
{
    *AOut << ARow.Name;
}

class DroppedOrderMarks : public OrderStoreTest, public ::testing::WithParamInterface<TDroppedRow>
{
};

TEST_P(DroppedOrderMarks, TheOrderThatComesBackKeepsItsMarks)
{
    const TDroppedRow& row = GetParam();
    const QString number = QStringLiteral("D");
    for (const char* code : row.Codes)
        ASSERT_TRUE(fnPush(number, QStringLiteral("01"), QString::fromLatin1(code)));
    prPoll({});
    ASSERT_EQ(FStore.GetOrder(number), nullptr);
    if (row.GivesUp != rsNone)
        FStore.SetReceiptsNotPrinted(QString(), number, row.GivesUp);
    if (row.NextDay)
        FEnv.FClock.prAdvance(24LL * 60 * 60 * 1000);
    const size_t before = FReceipts.fnStates(number).size();

    ASSERT_TRUE(fnPush(number, QStringLiteral("01"), QString::fromLatin1(row.Pushed)));
    const std::vector<TReceiptState> all = FReceipts.fnStates(number);
    EXPECT_EQ(std::vector<TReceiptState>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              row.QueuedAgain);
    EXPECT_FALSE(fnStored(number)->FReceiptsOwedYN);
    // The marks went back into the order: a further notice queues nothing.
    ASSERT_TRUE(fnPush(number, QStringLiteral("01"), QString::fromLatin1(row.Pushed)));
    EXPECT_EQ(FReceipts.fnStates(number).size(), all.size());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DroppedOrderMarks,
    ::testing::Values(
        TDroppedRow{"cancelled_then_the_cancel_again", {"10", "20", "90"}, rsNone, false, "90", {}},
        TDroppedRow{"finished_then_the_completion_again", {"10", "20", "40"}, rsNone, false, "40", {}},
        TDroppedRow{"accepted_then_cancelled", {"10", "20"}, rsNone, false, "90", {rsCancelled}},
        TDroppedRow{"acceptance_gave_up_then_the_acceptance_again", {"10", "20"}, rsAccepted, false, "20",
                    {rsAccepted}},
        TDroppedRow{"cancel_gave_up_then_the_cancel_again", {"10", "20", "90"}, rsCancelled, false, "90",
                    {rsCancelled}},
        TDroppedRow{"cancelled_then_the_cancel_again_the_next_day", {"10", "20", "90"}, rsNone, true, "90",
                    {rsCancelled}}),
    fnRowName<TDroppedRow>);

// An order number names one order of one day: the once-only marks of an
// order that a full list dropped are kept by its date and number, from its
// own day through the day after, whatever the running clock does meanwhile
// (the service's midnight and the agent's differ, and a reply's present
// time may set the clock back), and they go back to that order alone.
enum TMarkStep : uint8_t {
    msPush,  // the order pushed at the code
    msDrop,  // a full list without it
    msClock, // the running clock set to the time ("yyyyMMddhhmmss")
    msOther, // another order pushed, which looks the records up
    msClaim, // an acceptance job of the order's date got a detail at the code
    msGiveUp // the job of the code's state, of the order's date, gave up
};

struct TMarkAct
{
    TMarkStep Step;
    const char* Value = "";
    const char* OrdDt = "20240105";
};

struct TMarksByDayRow
{
    const char* Name;
    std::vector<TMarkAct> Acts;
    TMarkAct News;                          // the push that brings the order (back)
    std::vector<TReceiptState> QueuedByNews;
};

void PrintTo(const TMarksByDayRow& ARow, std::ostream* AOut)
{
    *AOut << ARow.Name;
}

class DroppedMarksByDay : public OrderStoreTest, public ::testing::WithParamInterface<TMarksByDayRow>
{
protected:
    const QString FNumber = QStringLiteral("M");

    void prAct(const TMarkAct& AAct)
    {
        const QString value = QString::fromLatin1(AAct.Value);
        const auto dated = [&](TOrder& AOrder) { AOrder.FOrdDt = QString::fromLatin1(AAct.OrdDt); };
        switch (AAct.Step) {
        case msPush:
            ASSERT_TRUE(fnPush(FNumber, QStringLiteral("01"), value, dated));
            break;
        case msDrop:
            prPoll({});
            ASSERT_EQ(FStore.GetOrder(FNumber), nullptr);
            break;
        case msClock:
            FEnv.FClock.prSetNow(QDateTime::fromString(value, QStringLiteral("yyyyMMddhhmmss")));
            break;
        case msOther:
            ASSERT_TRUE(fnPush(QStringLiteral("X%1").arg(++FOthers), QStringLiteral("01"), QStringLiteral("10"), dated));
            break;
        case msClaim:
            FStore.fnClaimReceipts(QString::fromLatin1(AAct.OrdDt), FNumber, value, rsAccepted);
            break;
        case msGiveUp:
            FStore.SetReceiptsNotPrinted(QString::fromLatin1(AAct.OrdDt), FNumber,
                                         value == QLatin1String("90")   ? rsCancelled
                                         : value == QLatin1String("40") ? rsFinished
                                                                        : rsAccepted);
            break;
        }
    }

    int FOthers = 0;
};

TEST_P(DroppedMarksByDay, TheMarksGoBackToTheirOwnOrderOnly)
{
    const TMarksByDayRow& row = GetParam();
    for (const TMarkAct& act : row.Acts)
        ASSERT_NO_FATAL_FAILURE(prAct(act));
    const size_t before = FReceipts.fnStates(FNumber).size();

    ASSERT_NO_FATAL_FAILURE(prAct(row.News));
    const std::vector<TReceiptState> all = FReceipts.fnStates(FNumber);
    EXPECT_EQ(std::vector<TReceiptState>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              row.QueuedByNews);
    // A further notice of that state queues nothing more.
    ASSERT_NO_FATAL_FAILURE(prAct(row.News));
    EXPECT_EQ(FReceipts.fnStates(FNumber).size(), all.size());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DroppedMarksByDay,
    ::testing::Values(
        TMarksByDayRow{"cancelled_dropped_before_midnight_cancel_pushed_after",
                       {{msClock, "20240105235800"}, {msPush, "10"}, {msPush, "20"}, {msPush, "90"}, {msDrop},
                        {msClock, "20240106000020"}},
                       {msPush, "90"},
                       {}},
        TMarksByDayRow{"cancel_claimed_by_a_job_after_the_drop_then_pushed_after_midnight",
                       {{msClock, "20240105235800"}, {msPush, "10"}, {msPush, "20"}, {msDrop}, {msClaim, "90"},
                        {msClock, "20240106000020"}},
                       {msPush, "90"},
                       {}},
        TMarksByDayRow{"cancel_job_gave_up_after_the_drop_then_pushed_after_midnight",
                       {{msClock, "20240105235800"}, {msPush, "10"}, {msPush, "20"}, {msPush, "90"}, {msDrop},
                        {msGiveUp, "90"}, {msClock, "20240106000020"}},
                       {msPush, "90"},
                       {rsCancelled}},
        TMarksByDayRow{"finished_dropped_before_midnight_completion_pushed_after",
                       {{msClock, "20240105235800"}, {msPush, "10"}, {msPush, "20"}, {msPush, "40"}, {msDrop},
                        {msClock, "20240106000020"}},
                       {msPush, "40"},
                       {}},
        TMarksByDayRow{"clock_ahead_list_of_the_new_day_drops_it_reply_sets_the_clock_back",
                       {{msClock, "20240105235000"}, {msPush, "10"}, {msPush, "20"}, {msPush, "90"},
                        {msClock, "20240105235930"}, {msDrop}, {msClock, "20240106000020"}},
                       {msPush, "90"},
                       {}},
        TMarksByDayRow{"a_new_order_of_the_next_day_with_the_number",
                       {{msClock, "20240105220000"}, {msPush, "10"}, {msPush, "20"}, {msPush, "40"},
                        {msClock, "20240106000100"}, {msDrop}, {msPush, "10", "20240106"}},
                       {msPush, "20", "20240106"},
                       {rsAccepted}},
        TMarksByDayRow{"a_job_of_the_day_before_claims_while_a_new_order_has_the_number",
                       {{msClock, "20240105220000"}, {msPush, "10"}, {msPush, "20"}, {msClock, "20240106000100"},
                        {msDrop}, {msPush, "10", "20240106"}, {msPush, "20", "20240106"}, {msClaim, "90"}},
                       {msPush, "90", "20240106"},
                       {rsCancelled}},
        TMarksByDayRow{"clock_stepped_back_across_midnight_and_forward_again",
                       {{msClock, "20240105235800"}, {msPush, "10"}, {msPush, "20"}, {msPush, "90"}, {msDrop},
                        {msClock, "20240104235900"}, {msOther, "", "20240104"}, {msClock, "20240106235900"},
                        {msOther, "", "20240106"}},
                       {msPush, "90"},
                       {}},
        TMarksByDayRow{"kept_no_longer_than_the_day_after_the_orders_day",
                       {{msClock, "20240105235800"}, {msPush, "10"}, {msPush, "20"}, {msPush, "90"}, {msDrop},
                        {msClock, "20240107000001"}, {msOther, "", "20240107"}},
                       {msPush, "90"},
                       {rsCancelled}}),
    fnRowName<TMarksByDayRow>);

TEST_F(OrderStoreTest, CardHandleAndSeenMark)
{
    fnPush(QStringLiteral("T"), QStringLiteral("01"), QStringLiteral("10"));
    FStore.SetOrderTarget(QStringLiteral("T"), THandle(42));
    FStore.SetOrderTarget(QStringLiteral("missing"), THandle(43));
    EXPECT_EQ(fnStored(QStringLiteral("T"))->FTargetHandle, cNoHandle);  // copies never carry it
    auto copy = FStore.GetOrder(QStringLiteral("T"));
    EXPECT_FALSE(copy->FOrderRecognition);
    copy->FOrderRecognition = true;
    FStore.SetOrderRecognition(*copy);
    EXPECT_TRUE(fnStored(QStringLiteral("T"))->FOrderRecognition);
}

TEST_F(OrderStoreTest, ConcurrentMergesAndReads)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([this, t] {
            const char* codes[] = {"10", "20", "22", "30", "40"};
            for (int i = 0; i < 40; ++i) {
                const QString no = QStringLiteral("C%1").arg((i + t) % 6);
                auto order = fnMakeOrder(no, QStringLiteral("01"), QString::fromLatin1(codes[i % 5]));
                FStore.SetOrderModify(order);
                FStore.SetOrderTarget(no, THandle(i + 1));
            }
        });
    }
    threads.emplace_back([this] {
        for (int i = 0; i < 10; ++i) {
            TOrderDictionary received;
            for (int k = 0; k < 6; k += 2)
                received[QStringLiteral("C%1").arg(k)] = fnMakeOrder(QStringLiteral("C%1").arg(k), QStringLiteral("01"), QStringLiteral("20"));
            FStore.SetOrderList(received);
        }
    });
    threads.emplace_back([this, &stop] {
        while (!stop.load()) {
            FStore.GetProgressOrderList(true, {otDelv});
            FStore.GetReceptWaitOrderCount({otDelv});
            FStore.GetFinishOrderList(false, {otDelv});
            FStore.GetOrder(QStringLiteral("C1"));
        }
    });
    for (size_t i = 0; i + 1 < threads.size(); ++i)
        threads[i].join();
    stop.store(true);
    threads.back().join();

    // Every stored order sits in exactly the list its code names.
    size_t listed = FStore.GetReceptWaitOrderList({otDelv}).size() + FStore.GetProgressOrderList(true, {otDelv}).size()
                    + FStore.GetReservationOrderList(true, {otDelv}).size() + FStore.GetFinishOrderList(true, {otDelv}).size();
    EXPECT_EQ(listed, FStore.GetOrderList().size());
}

} // namespace
