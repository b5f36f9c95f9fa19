/*
 * Tests the simulator's order book. For each order kind, the codes, marks and dates of a made
 * order are checked in its baseInfo. Unknown kinds and empty numbers are refused. The book's
 * listing shows a customer cancellation as 90, with the order's device. SetUp loads the fixtures
 * and aborts the test if they fail to load. Dates are checked against the real current time,
 * bracketed by readings taken around the call, since no fake clock is used here.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include "tools/simulator/uSimOrderBook.h"

namespace {

// One order kind: its name for the book, the codes a made order must carry, and whether it must be
// reserved or marked as a test.
struct TKindCase
{
    const char* FKind;
    const char* FType;      // "ord_tp_cd"
    const char* FDelivery;  // "delv_tp_cd" of a delivery order; empty: as copied
    bool FReserved;
    bool FTest;
};

// gtest uses this overload to print a parameter in failure messages, showing the kind name instead
// of raw bytes.
void PrintTo(const TKindCase& value, std::ostream* out)
{
    *out << value.FKind;
}

class SimOrderKinds : public ::testing::TestWithParam<TKindCase>
{
protected:
    void SetUp() override
    {
        QString error;
        // An assertion failing in SetUp ends the test before its body runs.
        ASSERT_TRUE(FBook.fnLoadFixtures(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
            << error.toStdString();
    }

    QJsonObject fnBaseInfo(const QString& ordNo) const
    {
        // An unknown number gives an empty object, whose fields read as empty strings.
        return FBook.fnOrder(ordNo).value_or(QJsonObject()).value(QStringLiteral("baseInfo")).toObject();
    }

    TSimOrderBook FBook;
};

} // namespace

// A made order waits, is dated now, carries the kind's marks and an order id
// of its own (the slips name orders by it).
TEST_P(SimOrderKinds, AMadeOrderWaitsDatedNowWithTheKindsMarksAndAnIdOfItsOwn)
{
    const TKindCase& kind = GetParam();
    QString error;
    // Taken 999 ms early because setl_tm holds whole seconds. A settlement at 12:00:00.400 is
    // written as 120000, which would read back before an exact 12:00:00.300.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
    ASSERT_TRUE(FBook.fnAddOrderOfKind(QLatin1String(kind.FKind), QStringLiteral("K1"), error)) << error.toStdString();
    const QDateTime after = QDateTime::currentDateTime();
    // The second order exists only to show that ids differ between orders.
    ASSERT_TRUE(FBook.fnAddOrderOfKind(QLatin1String(kind.FKind), QStringLiteral("K2"), error)) << error.toStdString();
    const QJsonObject first = fnBaseInfo(QStringLiteral("K1"));
    EXPECT_EQ(first.value(QStringLiteral("ord_tp_cd")).toString(), QLatin1String(kind.FType));
    // Packaging and shop meal kinds leave the delivery code as copied from the fixture, so it is
    // not checked.
    if (*kind.FDelivery) {
        EXPECT_EQ(first.value(QStringLiteral("delv_tp_cd")).toString(), QLatin1String(kind.FDelivery));
    }
    EXPECT_EQ(first.value(QStringLiteral("ord_prog_stat_cd")).toString(), QStringLiteral("10"));
    EXPECT_TRUE(first.value(QStringLiteral("acpt_tm")).toString().isEmpty());
    EXPECT_EQ(first.value(QStringLiteral("ord_dt")).toString(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    // The reservation flag is stored as the text 1 or 0, and a reserved order must carry a
    // reservation date.
    EXPECT_EQ(first.value(QStringLiteral("rsrv_yn")).toString(), kind.FReserved ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(first.value(QStringLiteral("rsrv_dt")).toString().isEmpty(), !kind.FReserved);
    EXPECT_EQ(first.value(QStringLiteral("setl_dt")).toString() == QLatin1String("99991231"), kind.FTest);
    // The lists sort by the settlement moment: a made order is the newest.
    // A test order's date is its mark, so its time is read on the day of
    // the call (either day, should the call span midnight).
    const QString settleTime = first.value(QStringLiteral("setl_tm")).toString();
    const QStringList settleDates = kind.FTest ? QStringList{before.toString(QStringLiteral("yyyyMMdd")),
                                                             after.toString(QStringLiteral("yyyyMMdd"))}
                                               : QStringList{first.value(QStringLiteral("setl_dt")).toString()};
    EXPECT_TRUE(std::any_of(settleDates.begin(), settleDates.end(), [&](const QString& ADate) {
        const QDateTime settled = QDateTime::fromString(ADate + settleTime, QStringLiteral("yyyyMMddHHmmss"));
        return settled.isValid() && settled >= before && settled <= after;
    })) << (settleDates.join(u'/') + u' ' + settleTime).toStdString();
    // Compared as raw JSON values, so a missing id on both orders would read as equal.
    EXPECT_NE(first.value(QStringLiteral("ord_id")), fnBaseInfo(QStringLiteral("K2")).value(QStringLiteral("ord_id")));
}

// gtest names allow only letters, digits and underscores. Every kind name here is letters only, so
// it is used as it stands.
INSTANTIATE_TEST_SUITE_P(Kinds, SimOrderKinds,
                         ::testing::Values(TKindCase{"delivery", "01", "01", false, false},
                                           TKindCase{"ownFleet", "01", "02", false, false},
                                           TKindCase{"packaging", "02", "", false, false},
                                           TKindCase{"shopmeal", "04", "", false, false},
                                           TKindCase{"reservation", "01", "01", true, false},
                                           TKindCase{"test", "01", "01", false, true}),
                         [](const auto& info) { return std::string(info.param.FKind); });

TEST_F(SimOrderKinds, AnUnknownKindOrNoNumberMakesNoOrder)
{
    QString error;
    EXPECT_FALSE(FBook.fnAddOrderOfKind(QStringLiteral("drone"), QStringLiteral("K1"), error));
    EXPECT_FALSE(FBook.fnAddOrderOfKind(QStringLiteral("delivery"), QString(), error));
    // The book must hold no K1 after either refusal, so neither call left a partial order.
    EXPECT_FALSE(FBook.fnOrder(QStringLiteral("K1")));
}

// The book lists each order's state and the agency of every acceptance
// request; a customer's cancellation moves the order to "90".
TEST_F(SimOrderKinds, TheBookShowsStatesAndAcceptancesAndACustomerCancellation)
{
    QString error;
    ASSERT_TRUE(FBook.fnAddOrderOfKind(QStringLiteral("delivery"), QStringLiteral("K1"), error));
    FBook.prSetDevice(QStringLiteral("K1"), QStringLiteral("device-1"));
    ASSERT_TRUE(FBook.fnCancelByCustomer(QStringLiteral("K1")));
    // Cancelling an unknown number reports failure rather than creating an entry.
    EXPECT_FALSE(FBook.fnCancelByCustomer(QStringLiteral("none")));
    QJsonObject entry;
    // If K1 is missing from the listing, the entry stays empty and the checks below fail.
    for (const QJsonValue& value : FBook.fnBook())
        if (value.toObject().value(QStringLiteral("ord_no")).toString() == QLatin1String("K1"))
            entry = value.toObject();
    EXPECT_EQ(entry.value(QStringLiteral("ord_prog_stat_cd")).toString(), QStringLiteral("90"));
    EXPECT_EQ(entry.value(QStringLiteral("device")).toString(), QStringLiteral("device-1"));
    // No acceptance request was made for K1, so its list of agencies is empty.
    EXPECT_EQ(entry.value(QStringLiteral("accepts")).toArray(), QJsonArray());
    // The listing and the order itself must carry the same id.
    EXPECT_EQ(entry.value(QStringLiteral("ord_id")), fnBaseInfo(QStringLiteral("K1")).value(QStringLiteral("ord_id")));
}
