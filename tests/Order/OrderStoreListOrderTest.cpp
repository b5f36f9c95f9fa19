// The order of the store's location lists against a full rebuild: after each
// step of a change sequence, every getter hands the orders out in the order
// that sorting all stored orders afresh gives.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Agent/Order/uOrderStore.h"
#include "OrderTestSupport.h"

namespace {

// All three types, so the getters filter out nothing and can be compared with a rebuild that
// ignores type.
const QList<TOrderType> cTypes{otDelv, otPack, otShop};

// One step of a sequence: what it does to the store.
using TStep = std::function<void(TOrderStore&)>;

struct TSequenceRow
{
    std::string Name;
    std::vector<TStep> Steps;
};

// Every order is of type 01; only the number, progress code, settlement time and reservation flag
// vary, and the rows change the settlement time to reorder orders.
std::unique_ptr<TOrder> fnOrder(const QString& AOrdNo, const QString& ACode, const QString& ASetlTm,
                                bool AReservation = false)
{
    auto order = fnMakeOrder(AOrdNo, QStringLiteral("01"), ACode);
    order->SetSetlTm(ASetlTm);
    order->FRsrvYN = AReservation;
    return order;
}

// Latin-1 suffices, since every text passed in is a plain ASCII literal.
QString fnText(const char* AText)
{
    return QString::fromLatin1(AText);
}

TStep fnPush(const char* AOrdNo, const QString& ACode, const char* ASetlTm, bool AReservation = false)
{
    // Captures by value: the literals' pointers stay valid and the code string is copied, so the
    // step can run long after this call returns.
    return [=](TOrderStore& AStore) {
        auto order = fnOrder(fnText(AOrdNo), ACode, fnText(ASetlTm), AReservation);
        // The result is not checked; a refused merge must also leave the lists in rebuild order.
        AStore.SetOrderModify(order);
    };
}

TStep fnNew(const char* AOrdNo, const QString& ACode, const char* ASetlTm)
{
    return [=](TOrderStore& AStore) {
        auto order = fnOrder(fnText(AOrdNo), ACode, fnText(ASetlTm));
        // SetOrderNew refuses a number already stored, where SetOrderModify would merge into it.
        AStore.SetOrderNew(order);
    };
}

struct TPolled
{
    const char* OrdNo;
    QString Code;
    const char* SetlTm;
};

// A full list.
TStep fnPoll(std::vector<TPolled> AOrders)
{
    // The entries are copied into the step, and the dictionary is built anew on every run because
    // the store takes the orders out of it.
    return [AOrders](TOrderStore& AStore) {
        TOrderDictionary received;
        for (const TPolled& polled : AOrders)
            received[fnText(polled.OrdNo)] = fnOrder(fnText(polled.OrdNo), polled.Code, fnText(polled.SetlTm));
        AStore.SetOrderList(received);
    };
}

TStep fnDetail(const char* AOrdNo, const QString& ACode, const char* ASetlTm)
{
    return [=](TOrderStore& AStore) {
        auto order = fnOrder(fnText(AOrdNo), ACode, fnText(ASetlTm));
        TOrderLocationChange change;
        // The reported move is not looked at; only the resulting list order is.
        AStore.SetOrderDetail(order, change);
    };
}

// The location's orders sorted afresh from copies of every stored order.
std::vector<QString> fnRebuilt(TOrderStore& AStore, TOrderLocation ALocation, bool ADescending)
{
    std::vector<std::pair<QString, QString>> keyed;
    for (const auto& [number, copy] : AStore.GetOrderList()) {
        if (copy->OrderLocation() != ALocation)
            continue;
        // Reservations get an empty key, so only the number decides their order; other lists sort
        // by order time, then number. Two orders at 10:00:00 numbered B and A get keys ending in
        // 100000B and 100000A, so A comes first.
        const QString key = ALocation == olReservation
                                ? QString()
                                : copy->OrderTime().toString(QStringLiteral("yyyyMMddhhmmss")) + copy->FOrdNo;
        keyed.emplace_back(key, number);
    }
    // Pairs compare by key first and by number only on equal keys, which for reservations is every
    // pair.
    std::sort(keyed.begin(), keyed.end());
    // Newest first when descending, while reservations keep ascending number order under either
    // flag. A at 10:01:00 and B at 10:02:00 give A, B ascending and B, A descending.
    if (ADescending && ALocation != olReservation)
        std::reverse(keyed.begin(), keyed.end());
    std::vector<QString> numbers;
    for (const auto& [key, number] : keyed)
        numbers.push_back(number);
    return numbers;
}

// Both overloads reduce a getter's result to its numbers in the order given, so copies and
// listings are compared the same way.
std::vector<QString> fnNumbers(const TOrderCopyList& AList)
{
    std::vector<QString> numbers;
    for (const auto& [number, copy] : AList)
        numbers.push_back(number);
    return numbers;
}

std::vector<QString> fnNumbers(const TOrderListingList& AList)
{
    std::vector<QString> numbers;
    for (const TOrderListing& listing : AList)
        numbers.push_back(listing.OrdNo);
    return numbers;
}

class OrderStoreListOrderTest : public ::testing::TestWithParam<TSequenceRow>
{
protected:
    void prExpectAgreesWithRebuild(size_t AStep)
    {
        // Each getter is checked under both flags; the reception-wait getter takes no flag and is
        // always compared newest first.
        for (const bool sort : {true, false}) {
            SCOPED_TRACE(testing::Message() << "after step " << AStep + 1 << ", sort flag " << sort);
            EXPECT_EQ(fnNumbers(FStore.GetReceptWaitOrderList(cTypes)), fnRebuilt(FStore, olReceptWait, true));
            EXPECT_EQ(fnNumbers(FStore.GetProgressOrderList(sort, cTypes)), fnRebuilt(FStore, olProgress, sort));
            EXPECT_EQ(fnNumbers(FStore.GetReservationOrderList(sort, cTypes)),
                      fnRebuilt(FStore, olReservation, sort));
            EXPECT_EQ(fnNumbers(FStore.GetFinishOrderList(sort, cTypes)), fnRebuilt(FStore, olFinish, sort));
            for (TOrderLocation location : {olReceptWait, olProgress, olReservation, olFinish}) {
                // The reception-wait listing is also compared newest first whatever the flag says.
                EXPECT_EQ(fnNumbers(FStore.GetOrderListing(location, sort, cTypes)),
                          fnRebuilt(FStore, location, sort || location == olReceptWait))
                    << "listing of location " << location;
            }
        }
    }

    // Declared before the store, so the environment outlives it.
    TOrderEnvironment FEnv;
    // No sound or receipt recorder; only list order is checked.
    TOrderStore FStore{nullptr, nullptr};
};

TEST_P(OrderStoreListOrderTest, EveryStepAgreesWithAFullRebuild)
{
    const TSequenceRow& row = GetParam();
    for (size_t step = 0; step < row.Steps.size(); ++step) {
        // Checking after every step, not only at the end, points at the first step where the lists
        // stop agreeing with a rebuild.
        row.Steps[step](FStore);
        prExpectAgreesWithRebuild(step);
    }
}

const QString c10 = QStringLiteral("10");
const QString c20 = QStringLiteral("20");
const QString c22 = QStringLiteral("22");
const QString c30 = QStringLiteral("30");
const QString c40 = QStringLiteral("40");
const QString c90 = QStringLiteral("90");

// In the poll row the first poll changes B's and C's codes, brings D in and drops A, which it
// leaves out; the second poll drops B the same way.
INSTANTIATE_TEST_SUITE_P(
    Sequences, OrderStoreListOrderTest,
    ::testing::Values(
        TSequenceRow{"orders arrive out of time order",
                     {fnPush("C", c20, "100300"), fnPush("A", c20, "100500"), fnNew("B", c20, "100100"),
                      fnPush("D", c10, "100200"), fnNew("E", c10, "100400")}},
        TSequenceRow{"progress moves orders between lists",
                     {fnPush("A", c10, "100100"), fnPush("B", c10, "100200"), fnPush("A", c20, "100100"),
                      fnPush("B", c22, "100200"), fnPush("A", c40, "100100"), fnPush("B", c90, "100200")}},
        TSequenceRow{"a poll adds, moves and removes orders",
                     {fnPush("A", c20, "100100"), fnPush("B", c20, "100200"), fnPush("C", c10, "100300"),
                      fnPoll({{"B", c30, "100200"}, {"C", c20, "100300"}, {"D", c10, "100000"}}),
                      fnPoll({{"C", c40, "100300"}, {"D", c20, "100000"}})}},
        TSequenceRow{"a new settlement time reorders an order",
                     {fnPush("A", c20, "100100"), fnPush("B", c20, "100200"), fnPush("C", c20, "100300"),
                      fnPush("A", c20, "100400"), fnDetail("C", c22, "100000"),
                      fnPoll({{"A", c20, "100400"}, {"B", c20, "095900"}, {"C", c22, "100000"}})}},
        TSequenceRow{"equal times fall back to the number",
                     {fnPush("B", c20, "100000"), fnPush("A", c20, "100000"), fnPush("C", c20, "100000"),
                      fnPush("A", c30, "100000")}},
        TSequenceRow{"an order without a valid time",
                     {fnPush("A", c20, "100100"), fnPush("B", c20, "109999"), fnPush("C", c20, "100000"),
                      fnPush("B", c20, "100200")}},
        TSequenceRow{"reservations keep the order of their numbers",
                     {fnPush("R2", c20, "100100", true), fnPush("R1", c20, "100300", true),
                      fnPush("R3", c20, "100200", true), fnPush("R1", c22, "100300", true),
                      fnPush("R2", c40, "100100", true)}}),
    fnRowName<TSequenceRow>);

// A stored order whose settlement time is no time at all is reported once
// when it is filed, not again on every read of the lists that show it.
TEST(OrderStoreTimeKeyTest, AnOrderWithoutAValidTimeIsReportedOnceNotOnEveryRead)
{
    TOrderEnvironment env;
    TOrderStore store(nullptr, nullptr);
    // Code 40 files the order as finished, and 109999 is no valid time of day.
    auto order = fnOrder(QStringLiteral("A"), QStringLiteral("40"), QStringLiteral("109999"));
    ASSERT_TRUE(store.SetOrderModify(order));
    const QString error = QStringLiteral("주문시간 연산 중 오류가 발생했습니다.");
    // Counted after filing, so only the later reads are measured against it.
    const int afterFiling = env.fnLogCount(error);
    EXPECT_GE(afterFiling, 1);
    // Three reads of both getters that show the finished list.
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(store.GetFinishOrderList(true, cTypes).size(), 1u);
        EXPECT_EQ(store.GetOrderListing(olFinish, true, cTypes).size(), 1u);
    }
    // No read added an error line.
    EXPECT_EQ(env.fnLogCount(error), afterFiling);
}

} // namespace
